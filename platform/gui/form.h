#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "platform/gui/window.h"

// A form: a top-level window over a Qt top-level widget. A form owned by another form (given as
// owner) stays on top of it and is asked to close when its owner closes.
//
// Border style 0: no caption and no frame. Border style 1: caption with close and minimise
// buttons, fixed frame, no maximise and no resizing. The outer size counts a frame of fixed
// width for border style 1 (kFrameSide on the left, right and bottom, kFrameTop above), so the
// client size and place do not depend on the window manager in use: the client area is put at
// (left + kFrameSide, top + kFrameTop).
//
// Opacity 0..255 (starts at 255): 255 is an ordinary window, below 255 the window manager blends
// it, and 0 leaves the window existing, mapped and in the task bar, but with an empty shape, so
// nothing of it reaches the screen even where no compositor applies opacity. A form at opacity 0
// never takes the keyboard focus: the person cannot see where their keys would go.
//
// A form the person comes to see (shown, or made visible from opacity 0) comes in front and takes
// the keyboard focus; an owned form that appears while its owner is in view leaves the focus with
// the owner. A form that goes to opacity 0 while it has the focus hands it to the form that had it
// before, when that one is still in view.
//
// Placement: a form's frame is kept inside the work area of its screen (below a top panel, beside
// a side panel) as far as it fits. A borderless form in its maximised state covers the whole
// screen it is on, panels included: the full-screen state a window manager honours, and the same
// place where no window manager runs.
//
// Closing (by the user, the window manager or close()): the close handler decides; a refusal keeps
// the form. Accepted, the main form hides and then the main-form-closed action runs (the program
// entry makes it end the loop); every other form is hidden instead of destroyed. A form set to end
// the program when closed asks the main form to close when the person closes it.
namespace platform {

class Form : public SurfaceWindow {
 public:
  static constexpr int kFrameSide = 3;
  static constexpr int kFrameTop = 22;

  // owner: the form this one belongs to, or nullptr.
  explicit Form(Form* owner = nullptr);
  ~Form() override;

  Form* owner() const;
  std::vector<Form*> ownedForms() const;

  void setMainForm(bool main);
  bool isMainForm() const;

  void setCaption(std::string_view utf8);
  std::string caption() const;
  void setBorderStyle(int style);
  int borderStyle() const;
  // The outer size of the form for a client area of the given size: the frame of its border
  // style added.
  Size outerSize(Size client) const;
  // Loads the icon group resource of that name (an ICO file); a missing name leaves no icon.
  void setIcon(std::string_view resourceName);
  bool hasIcon() const;

  // Window state 0 normal, 1 minimised, 2 maximised: applied the first time the form is shown.
  void setInitialState(int state);
  // The state the form is in now (0, 1, 2).
  int state() const;

  // Opacity 0..255 (values outside are clamped).
  void setOpacity(int opacity);
  int opacity() const;
  // Shown and not fully transparent: the person can see it.
  bool inView() const;

  // Moves the form to the middle of the screen (integer division, by its outer size).
  void centerOnScreen();
  // Pressing the mouse on the form itself (not on a control) moves the window.
  void setDragByClient(bool drag);
  bool dragByClient() const;

  // Shows (the first time with the initial state applied) or hides the form. A form that comes
  // into view takes the keyboard focus, as a newly opened window does on a desktop.
  void setVisible(bool visible) override;
  // Brings the form in front and gives it the keyboard focus (not at opacity 0).
  void raiseAndActivate();
  // Maximised, a borderless form covers its whole screen and a framed one the screen's work area,
  // also where no window manager acts on the request (a bare X server); restored, it goes back to
  // where it was before.
  void showNormal() override;
  void showMaximized() override;

  // The close handler: true lets the close go on. Without one every close is accepted.
  void setCloseHandler(std::function<bool()> handler);
  // Asks the form to close, as the user's close button does.
  void close();
  // Closes the form as a close from outside the program (the window manager's) does.
  void closeByPerson();
  // A close by the person (the window manager's close) ends the program through the main form's
  // close, instead of only hiding this form. Off by default.
  void setClosesProgram(bool closes);
  bool closesProgram() const;

  // Makes the native windows of the form and its controls exist (hidden while not shown).
  void createNative();

  // The form's text is its caption.
  void setText(std::string_view utf8) override { setCaption(utf8); }
  std::string text() const override { return caption(); }

 protected:
  Frame frame() const override;
  // Border style 1 fixes the client size: the frame cannot be dragged.
  void placeClient(int x, int y, int width, int height) override;

 private:
  // A close asked for by the user, the window manager or close(); true when the window goes.
  // byPerson: the close came from outside the program.
  bool closeRequested(bool byPerson);
  // Maximises the shown widget (a borderless one to full screen); keeps the normal place first.
  void maximizeShown();
  // The window system's focus hint follows the opacity: no focus at 0.
  void applyFocusHint();
  // Gives the focus back to the form that had it before this one, when that one is in view.
  void handFocusBack();

  struct Place {
    int x = 0, y = 0, width = 0, height = 0;
  };

  Form* owner_ = nullptr;
  bool main_ = false;
  int borderStyle_ = 1;
  int initialState_ = 0;
  bool shownOnce_ = false;
  int opacity_ = 255;
  bool dragByClient_ = false;
  bool closesProgram_ = false;
  std::function<bool()> closeHandler_;
  bool hasIcon_ = false;
  Place normalPlace_;
  bool hasNormalPlace_ = false;
};

// The form a window lies on: the window itself when it is a form, else the form its widget sits
// in; nullptr for none.
Form* formOf(Window* window);

// What happens after the main form has accepted its close; nothing unless set.
void setMainFormClosedAction(std::function<void()> action);
// Closes the main form as the user's close button does (its close handler runs); nothing when
// there is none.
void closeMainForm();

}  // namespace platform
