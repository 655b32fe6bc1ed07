/*
 * Creates the radio button at construction; setup configures it and attaches the click handler
 * after the start selection.
 */
#include "elements/window/THIRadioButton.h"

THIRadioButton::THIRadioButton(platform::Window* parent) : THIWin(parent) {
  control_ = std::make_unique<platform::RadioButton>(parent);
}

void THIRadioButton::setup() {
  applyBase(false);
  radio()->setText(Caption.view());
  // Called only to select; an unset StartChecked leaves the button's state as it is.
  if (StartChecked) radio()->setChecked(true);
  radio()->setOnClick([this] { FireEmpty(onClick); });
  radio()->setVisible(Visible != 0);
}

void THIRadioButton::Checked(TData& dest, std::uint16_t) { dest = IntData(radio()->isChecked() ? 1 : 0); }
