/*
 * Creates the check box at construction and configures it in setup, attaching the click handler
 * only after the start state is in.
 */
#include "elements/window/THICheckBox.h"

THICheckBox::THICheckBox(platform::Window* parent) : THIWin(parent) {
  control_ = std::make_unique<platform::CheckBox>(parent);
}

void THICheckBox::setup() {
  applyBase(false);
  box()->setFlat(Flat != 0);
  box()->setText(Caption.view());
  box()->setChecked(StartChecked != 0);
  box()->setOnClick([this] {
    // Read once, so onClick and onCheck carry the same value even if an onClick handler changes
    // the box.
    const int state = box()->isChecked() ? 1 : 0;
    FireInteger(onClick, state);
    FireInteger(onCheck, state);
  });
  box()->setVisible(Visible != 0);
}

void THICheckBox::Checked(TData& dest, std::uint16_t) { dest = IntData(box()->isChecked() ? 1 : 0); }
