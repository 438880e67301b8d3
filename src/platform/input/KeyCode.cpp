/*
 * Builds the list of key codes on the first call of All and returns that same list from then on.
 */
#include "platform/input/KeyCode.h"

namespace ragdash::platform {

namespace {

std::vector<int> BuildList() {
  // Return and Enter are both 13, so 13 is listed twice in a row; a caller that needs distinct
  // codes must drop the repeat.
  std::vector<int> codes = {KeyCode::None,  KeyCode::Backspace, KeyCode::Tab,        KeyCode::Return,
                            KeyCode::Enter, KeyCode::Escape,    KeyCode::Space,      KeyCode::Quote,
                            KeyCode::Comma, KeyCode::Minus,     KeyCode::Period,     KeyCode::Slash};
  for (int c = KeyCode::Alpha0; c <= KeyCode::Alpha0 + 9; ++c) codes.push_back(c);
  for (int c : {KeyCode::Semicolon, KeyCode::Equals, KeyCode::LeftBracket, KeyCode::Backslash,
                KeyCode::RightBracket, KeyCode::BackQuote})
    codes.push_back(c);
  for (int c = KeyCode::A; c <= KeyCode::Z; ++c) codes.push_back(c);
  codes.push_back(KeyCode::Delete);
  // The range loops rely on unbroken numbering, here 273 to 281. A constant added outside the
  // ranges needs its own entry, placed so that the list stays in ascending order.
  for (int c = KeyCode::UpArrow; c <= KeyCode::PageDown; ++c) codes.push_back(c);
  for (int c = KeyCode::F1; c <= KeyCode::F12; ++c) codes.push_back(c);
  for (int c = KeyCode::RightShift; c <= KeyCode::LeftAlt; ++c) codes.push_back(c);
  for (int c = KeyCode::Mouse0; c <= KeyCode::Mouse0 + 2; ++c) codes.push_back(c);
  for (int c = KeyCode::JoystickButton0; c <= KeyCode::JoystickButton0 + 9; ++c) codes.push_back(c);
  return codes;
}

}  // namespace

const std::vector<int>& KeyCode::All() {
  static const std::vector<int> codes = BuildList();
  return codes;
}

}  // namespace ragdash::platform
