/*
 * Creates the label at construction; setup applies the base properties and auto-sizing before the
 * caption, and visibility last.
 */
#include "elements/window/THILabel.h"

THILabel::THILabel(platform::Window* parent) : THIWin(parent) {
  control_ = std::make_unique<platform::Label>(parent);
}

void THILabel::setup() {
  applyBase(false);
  label()->setAutoSize(AutoSize != 0);
  label()->setText(Caption.view());
  label()->setOnClick([this] { FireEmpty(onClick); });
  label()->setVisible(Visible != 0);
}
