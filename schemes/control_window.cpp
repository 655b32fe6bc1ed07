/*
 * Builds the control window in a fixed sequence: root pointer, form, controls, elements, hubs and
 * containers, then the links, and last the finishing calls. Each stage uses pointers that the
 * earlier ones stored in the fields.
 */
#include "schemes/control_window.h"

TClassMainForm_1F68B90::TClassMainForm_1F68B90() {
  SchemeRoot = this;

  ControlWindow = make<THIMainForm>(nullptr);
  ControlWindow->setCaption("Окно контроля и отладки");
  ControlWindow->setBorderStyle(1);
  ControlWindow->setIcon("ASMA");
  ControlWindow->Left = 0;
  ControlWindow->Top = 0;
  ControlWindow->FWidth = 821;
  ControlWindow->FHeight = 616;
  ControlWindow->Color = 0x00BFB793;  // (147, 183, 191)
  ControlWindow->Font = MakeFont("MS Sans Serif", 8, 0, 0, 1);
  ControlWindow->Visible = 1;
  ControlWindow->Enabled = 1;
  ControlWindow->WindowState = 0;
  ControlWindow->Transparency = 0;
  ControlWindow->DragForm = 0;
  ControlWindow->CenterOnStart = 0;
  ControlWindow->setup();

  makeControls();
  makeElements();
  makeHubs();
  makeContainers();

  // Nothing fires while the links are made: the event gate opens at the form start.
  linkStart();
  linkFrames();
  linkSettings();
  linkSources();
  linkMusicAndKey();

  // Comes after the links because setFactory builds the container instances, which then find their
  // outer links in place.
  finish();
  ControlWindow->finishWindow();
}
