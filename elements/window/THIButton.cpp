/*
 * Creates the button in setup rather than in the constructor, so button() is null until then;
 * visibility is decided last, once look and click handler are in place.
 */
#include "elements/window/THIButton.h"

THIButton::THIButton(platform::Window* parent) : THIWin(parent) {}

void THIButton::setup() {
  control_ = std::make_unique<platform::Button>(parent_);
  button()->setText(Caption.view());
  button()->setDefault(DefaultBtn != 0);
  applyBase(false);
  button()->setFlat(Flat != 0);
  button()->setText(Caption.view());  // wrapped again for its size and font
  button()->setOnClick([this] { FireValue(onClick, Data); });
  button()->setVisible(Visible != 0);
}
