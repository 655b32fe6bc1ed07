/*
 * Runs a form from creation to close. The constructor makes the platform form and queues
 * startAction; a main form also registers formStartAction, which opens the gate and runs the
 * start-up list, so each queued form fires onStart and may then appear. Closing goes through
 * closeQuery, which can refuse it. Showing, hiding and closing share remembered_, the window that
 * gets the activation back.
 */
#include "elements/window/THIMainForm.h"

#include <algorithm>

#include "runtime/program.h"

THIMainForm::THIMainForm(platform::Window* parent) : THIWin(parent), main_(parent == nullptr) {
  Visible = 1;
  control_ = std::make_unique<platform::Form>(platform::formOf(parent));
  form()->setMainForm(main_);
  form()->setCloseHandler([this] { return closeQuery(); });
  AddStartupAction(&THIMainForm::startAction, this);
  if (main_) SetFormStart(&THIMainForm::formStartAction, this);
}

THIMainForm::~THIMainForm() {
  // Unregisters only if the registration still belongs to this form, so that of another form
  // survives.
  if (HasFormStart(this)) SetFormStart(nullptr, nullptr);
  // The handler captures this, and control_ outlives this destructor body, so it must be detached
  // here.
  form()->setCloseHandler(nullptr);
}

void THIMainForm::setCaption(const ByteString& caption) {
  Caption = caption;
  form()->setCaption(caption.view());
}

void THIMainForm::setBorderStyle(std::uint8_t style) {
  BorderStyle = style;
  form()->setBorderStyle(style);
}

void THIMainForm::setIcon(const ByteString& name) {
  Icon = name;
  form()->setIcon(name.view());
}

void THIMainForm::setup() {
  platform::Form* f = form();
  if (ClientSizing) {
    // The properties give the client size; the form adds its frame.
    const platform::Size outer = f->outerSize({FWidth, FHeight});
    FWidth = outer.width;
    FHeight = outer.height;
    ClientSizing = 0;
  }
  applyBase(false);
  f->setInitialState(WindowState);
  f->setDragByClient(DragForm != 0);
  f->setClosesProgram(CloseEndsProgram != 0);
  TData t = IntData(Transparency);
  doSetTransparency(t, 0);
  if (CenterOnStart) f->centerOnScreen();
}

void THIMainForm::clearAttachments() {}

void THIMainForm::finishWindow() { form()->createNative(); }

void THIMainForm::doSetTransparency(TData& value, std::uint16_t) {
  // Out-of-range values are clamped: 300 becomes 255 and -5 becomes 0.
  const int t = std::clamp(ToInteger(value), 0, 255);
  if (t == form()->opacity()) return;
  form()->setOpacity(t);
}

void THIMainForm::doSetVisible(TData& value, std::uint16_t) {
  platform::Form* f = form();
  if (IsTrue(value)) {
    const platform::Handle active = platform::activeWindow();
    // When this form is already active the earlier remembered window is kept; otherwise hiding
    // would hand the activation back to the form itself.
    if (active != f->handle()) remembered_ = active;
    f->setVisible(true);
    f->raiseAndActivate();
    return;
  }
  f->setVisible(false);
  if (remembered_) {
    platform::activateWindow(remembered_);
    remembered_ = 0;
  }
}

bool THIMainForm::closeQuery() {
  TData none;
  // An unlinked CloseQuery allows the close. A refusal returns before owned forms, activation or
  // gate are touched.
  if (CloseQuery.connected() && ReadInteger(none, CloseQuery, 0) != 0) return false;
  for (platform::Form* owned : form()->ownedForms()) owned->close();
  if (remembered_) {
    platform::activateWindow(remembered_);
    remembered_ = 0;
  }
  if (main_) {
    // Fired before CloseGate, while the event gate is still open.
    FireEmpty(onClose);
    CloseGate();
  }
  return true;
}

void THIMainForm::startAction(void* self) {
  auto* form = static_cast<THIMainForm*>(self);
  FireEmpty(form->onStart);
  if (form->Visible) form->form()->setVisible(true);
}

void THIMainForm::formStartAction(void* self) { static_cast<THIMainForm*>(self)->formStart(); }

void THIMainForm::formStart() {
  // The gate opens first because the start-up list fires onStart events.
  OpenGate();
  RunStartupList();
}
