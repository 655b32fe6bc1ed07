#pragma once
#include <cstdint>

#include "elements/window/THIWin.h"
#include "platform/gui/form.h"

// A form. Created with no parent it is the program's main window: it registers the form start the
// program entry calls, and closing it ends the program. Created with a parent window it belongs
// to that window's form, which asks it to close when it closes itself; closing it only hides it.
//
// Every form registers its start action when it is created: fire onStart, then show the form if
// Visible is set (the first showing applies WindowState). Its set-up keeps it hidden, applies
// Transparency as doSetTransparency does and centres it when CenterOnStart is set.
class THIMainForm : public THIWin {
 public:
  explicit THIMainForm(platform::Window* parent);
  ~THIMainForm() override;

  // Properties; caption, border style and icon take effect as soon as they are set.
  ByteString Caption;
  ByteString Icon;
  std::uint8_t BorderStyle = 1;    // 0 no caption and frame, 1 fixed frame with caption
  std::uint8_t WindowState = 0;    // 0 normal, 1 minimised, 2 maximised; at the first showing
  std::uint8_t Transparency = 255; // opacity applied at set-up
  std::uint8_t DragForm = 0;       // 1: the mouse moves the window from anywhere in its client area
  std::uint8_t ClientSizing = 0;   // 1: FWidth and FHeight are the client size
  std::uint8_t CenterOnStart = 0;
  // 1: the person closing this form (its close button, the window manager's close) ends the
  // program through the main form's close; a form the audience sees fill the screen is not left
  // hidden behind a program nobody can reach any more.
  std::uint8_t CloseEndsProgram = 0;

  void setCaption(const ByteString& caption);
  void setBorderStyle(std::uint8_t style);
  void setIcon(const ByteString& name);

  TEventLink onStart;
  TEventLink onClose;
  TEventLink CloseQuery;  // a non-zero value refuses a close

  // Opacity 0..255 (clamped); the same value as the current opacity changes nothing.
  void doSetTransparency(TData& value, std::uint16_t index);
  // Not the integer 0: remember the active window, show the form and bring it to the front.
  // The integer 0: hide it and give the remembered window back its activation.
  void doSetVisible(TData& value, std::uint16_t index) override;

  void setup() override;
  // Clears the window attachments: a form of this program follows no other window, so none is
  // ever kept and there is nothing to clear.
  void clearAttachments();
  // Makes the form's native window exist (the last step of a scheme with a form).
  void finishWindow();

  // The start of the run: the application has no window of its own to show or hide here, so
  // this opens the event gate and runs the start-up list.
  void formStart();

  platform::Form* form() const { return static_cast<platform::Form*>(control_.get()); }
  bool isMain() const { return main_; }

 private:
  static void startAction(void* self);
  static void formStartAction(void* self);
  bool closeQuery();

  bool main_ = false;
  platform::Handle remembered_ = 0;
};
