/*
 * Creates the panel in setup with its frame and caption first, then the base properties and click
 * handler, and decides visibility last.
 */
#include "elements/window/THIPanel.h"

namespace {
// Values other than 1 and 2 give no bevel.
platform::Bevel bevelOf(std::uint8_t v) {
  return v == 1 ? platform::Bevel::Lowered : v == 2 ? platform::Bevel::Raised : platform::Bevel::None;
}
}  // namespace

THIPanel::THIPanel(platform::Window* parent) : THIWin(parent) {}

void THIPanel::setup() {
  control_ = std::make_unique<platform::Panel>(parent_);
  panel()->setBevels(bevelOf(BevelOuter), BorderWidth, bevelOf(BevelInner), BevelWidth);
  panel()->setText(Caption.view());
  applyBase(false);
  panel()->setOnClick([this] { FireEmpty(onClick); });
  panel()->setVisible(Visible != 0);
}
