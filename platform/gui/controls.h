#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/gui/window.h"

// The controls: real Qt widgets with absolute geometry (label, push button, one-line edit, check
// box, radio button) and the surface windows that are not forms (panel, picture box, plain child
// window). Each is created hidden as a child of its parent window.
namespace platform {

// Sizes itself to its text (keeping its position); the text is left-aligned.
class Label : public Window {
 public:
  explicit Label(Window* parent);
  void setText(std::string_view utf8) override;
  void setAutoSize(bool autoSize);
  void setSunkenEdge(bool sunken) override;

 protected:
  void applyColors() override;

 private:
  bool autoSize_ = true;
};

// A push button whose caption wraps over several lines when it does not fit its width.
class Button : public Window {
 public:
  explicit Button(Window* parent);
  void setText(std::string_view utf8) override;
  // The caption as shown, with the line breaks the wrapping put in.
  std::string shownText() const;
  // A default button is pressed by Enter in its form.
  void setDefault(bool isDefault);
  void setFlat(bool flat);
  // Presses the button as a click would.
  void click();

 protected:
  // A new width wraps the caption anew.
  void clientResized() override;
  void applyColors() override;
};

enum class TextAlign : std::uint8_t { Left = 0, Right = 1, Center = 2 };

// A one-line edit box. Every change of its text (typing, pasting, setText) calls the change
// handler after the change, except changes made with setTextSilently.
class Edit : public Window {
 public:
  explicit Edit(Window* parent);
  void setText(std::string_view utf8) override;
  std::string text() const override;
  void setTextSilently(std::string_view utf8);
  // Caret position in characters.
  int caretPosition() const;
  void setCaretPosition(int position);
  void setTextAlign(TextAlign align);
  // 0: the platform's limit.
  void setMaxLength(int length);
  void setPassword(bool password);
  void setReadOnly(bool readOnly);
  void setOnChange(std::function<void()> handler);
  // A key pressed in the box, as a virtual-key code; returning true consumes it.
  void setOnKey(std::function<bool(int vk)> handler);
  void setSunkenEdge(bool sunken) override;

 protected:
  void applyColors() override;

 private:
  std::function<void()> onChange_;
  std::function<bool(int)> onKey_;
  bool silent_ = false;
};

// What check boxes and radio buttons share: a caption beside a mark the user toggles; the click
// handler runs after a click changed the state.
class CheckButton : public Window {
 public:
  void setText(std::string_view utf8) override;
  void setChecked(bool checked);
  bool isChecked() const;
  // Clicks the button as the user does.
  void click();

 protected:
  explicit CheckButton(Window* parent);
  void applyColors() override;
};

class CheckBox : public CheckButton {
 public:
  explicit CheckBox(Window* parent);
  void setFlat(bool flat);
};

// A radio button. All radio buttons with the same parent window form one group: selecting one
// clears the others.
class RadioButton : public CheckButton {
 public:
  explicit RadioButton(Window* parent);
};

// A bevel of a panel's frame.
enum class Bevel : std::uint8_t { None = 0, Lowered = 1, Raised = 2 };

// A panel other windows can be placed on. It paints, from the outside in: the outer bevel, a
// border of borderWidth pixels in the panel colour, the inner bevel (both bevels bevelWidth
// pixels wide), then fills the rest with the panel colour and centres the caption. A lowered
// bevel has dark (button shadow) upper and left edges and light (button highlight) lower and
// right edges, a raised one the reverse; on each ring the right column and the bottom row,
// corners included, take the lower-right colour.
class Panel : public SurfaceWindow {
 public:
  explicit Panel(Window* parent);
  void setBevels(Bevel outer, int borderWidth, Bevel inner, int bevelWidth);
  void setText(std::string_view utf8) override;

 protected:
  void paintBackground(Bitmap& surface) override;

 private:
  Bevel outer_ = Bevel::None;
  int borderWidth_ = 0;
  Bevel inner_ = Bevel::None;
  int bevelWidth_ = 1;
};

// A window that shows its surface; its own painting is the element's callback (setPainter).
class PictureBox : public SurfaceWindow {
 public:
  explicit PictureBox(Window* parent);
};

// A plain child surface window (the video player's and the camera's windows).
class ChildWindow : public SurfaceWindow {
 public:
  explicit ChildWindow(Window* parent);
};

}  // namespace platform
