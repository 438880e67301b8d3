#include "race/PositionsPanel.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/time/Engine.h"
#include "platform/core/scene/RectTransform.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/log/TextFormat.h"

namespace ragdash {

void PositionsPanel::Describe(platform::TypeBuilder<PositionsPanel>& t) {
  t.Field("positionDisplayBarTemplate", &PositionsPanel::positionDisplayBarTemplate);
}

using platform::Format;
using platform::Vector2;
using platform::Vector3;

void PositionsPanel::AddCarPanel(const std::string& /*name*/) {
  if (!positionDisplayBarTemplate) throw std::logic_error("the standings list has no row template");
  platform::SceneObject* row = positionDisplayBarTemplate->Instantiate(Object().GetScene(), nullptr);
  if (!row) throw std::runtime_error(Format("the row template \"{0}\" built nothing", positionDisplayBarTemplate->Name()));
  auto* bar = row->GetBehaviour<PositionDisplayBar>();
  platform::RectTransform* rowRect = row->GetRectTransform();
  if (!bar || !rowRect) {
    row->Destroy();
    throw std::logic_error(
        Format("the row template \"{0}\" lacks a PositionDisplayBar or rectangle transform", positionDisplayBarTemplate->Name()));
  }
  row->SetParent(&Object(), true);
  rowRect->SetAnchorMin({1, 1});
  rowRect->SetAnchorMax({1, 1});
  rowRect->SetPivot({1, 1});
  row->GetTransform().SetLocalScale(Vector3::One());

  const float k = static_cast<float>(bars.size());
  const Vector3 panel = Object().GetRectTransform() ? Object().GetRectTransform()->WorldPosition()
                                                    : GetTransform().Position();
  const float screenHeight = static_cast<float>(GetEngine().ScreenHeight());
  float down = screenHeight / 19.0f, across = 10.0f;
  // On a tall screen a nineteenth of its height spreads the rows down the whole side: there
  // they stand a little more than a row's own height apart, the step right scaled alike.
  if (GetEngine().ScreenHeight() > GetEngine().ScreenWidth()) {
    const float scale = std::abs(row->GetTransform().LossyScale().y);
    down = rowRect->Size().y * scale * 1.15f;
    across = 10.0f * scale;
  }
  rowRect->SetWorldPosition({panel.x + across * k, panel.y - down * k, 0.0f});
  bars.emplace_back(bar);
}

namespace {

// Most reports change no row, or one or two: a label is written only when its text changes.
void ShowText(platform::TextLabel& label, std::string_view text) {
  if (label.Text() != text) label.SetText(std::string(text));
}

// "3." for the third row, in a buffer of the caller's.
std::string_view PlaceText(std::size_t place, char (&buffer)[24]) {
  // One byte is held back from the conversion so that the dot always fits.
  char* end = std::to_chars(buffer, buffer + sizeof buffer - 1, place).ptr;
  *end++ = '.';
  return {buffer, static_cast<std::size_t>(end - buffer)};
}

}  // namespace

void PositionsPanel::ShowResults(const ScoreTable& scores) {
  if (scores.empty()) return;
  if (scores.size() > bars.size())
    throw std::logic_error(Format("{0} cars to show but only {1} standings rows", scores.size(), bars.size()));
  // `order_[i]` is the index in `scores` of the car in place i + 1: with 2, 0, 1 the first row
  // shows "1." and the name of entry 2.
  OrderStandings(scores, order_);
  for (std::size_t i = 0; i < order_.size(); ++i) {
    PositionDisplayBar& bar = *bars[i];
    char place[24];
    ShowText(*bar.positionText, PlaceText(i + 1, place));
    ShowText(*bar.nameText, scores[order_[i]].first);
  }
}

}  // namespace ragdash
