/*
 * Registers the input types and looks each one up by the name that scene data uses, checking that
 * it can be created and that the listed fields and methods are present. The lists are a minimum:
 * further registered members do not fail the test, so a member added to a type is checked only
 * once it is listed here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/controls/RegisterControlsTypes.h"
#include "input/hub/RegisterInputTypes.h"
#include "platform/core/TypeRegistry.h"

namespace ragdash {
namespace {

// Scene files name these types, fields and methods; a misspelt name would leave the data unread.
TEST(InputRegistrationTest, SceneDataNamesReachTheTypes) {
  // Both calls are needed, since the rows mix types of the hub with types of the controls and are
  // looked up in one global registry.
  RegisterInputTypes();
  RegisterControlsTypes();
  struct Case {
    const char* type;
    std::vector<std::string> fields;
    std::vector<std::string> methods;
  } cases[] = {
      {"MtInput", {"enabled", "inputType", "accelerometerSensitivity"}, {"SetHorizontalAxis", "SetKeyDown"}},
      {"MtButton", {"keyCode", "onClickEvent"}, {"OnClick"}},
      {"HorizontalAxisButton", {"positive"}, {"RegisterInput", "UnregisterInput"}},
      {"VerticalAxisButton", {"positive"}, {"RegisterInput", "UnregisterInput"}},
      {"ButtonControlsPanel", {"horizontalAxisButtons"}, {}},
      {"LookArea", {"lookSensitivity"}, {}},
      {"InputManager", {"selectControlsPanel"}, {}},
      {"SelectControlsPanel",
       {"accelerometerControlsPanel", "buttonControlsPanel"},
       {"ShowPanel", "HidePanel", "AccelerometerInputSelected", "ButtonsInputSelected", "ActivatePanels"}},
  };
  for (const auto& c : cases) {
    const platform::TypeInfo* info = platform::TypeRegistry::Global().FindByName(c.type);
    // An assertion, not an expectation, because info is dereferenced right after it.
    ASSERT_NE(info, nullptr) << c.type;
    EXPECT_TRUE(info->create) << c.type;
    for (const auto& field : c.fields) {
      bool found = false;
      for (const auto& f : info->fields) found = found || f.name == field;
      // The message names type and member, as the line number is the same for all rows.
      EXPECT_TRUE(found) << c.type << "." << field;
    }
    for (const auto& method : c.methods) {
      bool found = false;
      for (const auto& m : info->methods) found = found || m.name == method;
      EXPECT_TRUE(found) << c.type << "." << method;
    }
  }
}

}  // namespace
}  // namespace ragdash
