#pragma once
#include <cstdint>
#include <memory>

#include "platform/gui/window.h"
#include "runtime/runtime.h"

class THIHintManager;

// The base of every control kind and of the form: holds the properties the schemes set, applies
// them in its set-up and offers the points every window has. The platform control is made by the
// kind, either when the element is created or at the start of its set-up.
//
// Set-up order: background colour, position, size, edge (EdgeStyle 0 sunken, 1 none, 2 the
// kind's own), enabled, the kind's flat style, font (own or the parent's), alignment, handlers;
// then show or hide as Visible says. The transparent and cursor properties of the original kinds
// are not kept: every control of the program leaves them at their defaults.
class THIWin : public TElement {
 public:
  ~THIWin() override;

  // Properties.
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t FWidth = 0;   // the Width property (var point Width)
  std::int32_t FHeight = 0;  // the Height property (var point Height)
  std::uint8_t Align = 0;    // 0 none, 1 left, 2 top, 3 right, 4 bottom, 5 client
  std::uint32_t Color = platform::SystemColor(15);
  TFontRec Font = MakeFont("MS Sans Serif", 8, 0, 0, 1);
  std::uint8_t ParentFont = 0;
  std::uint8_t Visible = 1;
  std::uint8_t Enabled = 1;
  std::uint8_t EdgeStyle = 2;
  ByteString Hint;

  TEventLink onDoubleClick;  // 0 left, 1 right, 2 middle button

  // Shows the control unless the value is the integer 0.
  virtual void doSetVisible(TData& value, std::uint16_t index);
  // Moves the left edge, keeping the width.
  void doSetLeft(TData& value, std::uint16_t index);
  void doSetWidth(TData& value, std::uint16_t index);
  void doSetHeight(TData& value, std::uint16_t index);
  // The window handle (0 before the control exists).
  void Handle(TData& dest, std::uint16_t index);
  // The current outer size.
  void Width(TData& dest, std::uint16_t index);
  void Height(TData& dest, std::uint16_t index);

  // Applies the properties; called once, right after they are set.
  virtual void setup();
  // Tooltip set-up: with no manager, a non-empty Hint gets its tooltip from the shared manager.
  void setupHint(THIHintManager* manager);
  // Second window set-up. No window of this program has a second-window manager and no kind
  // here follows one, so there is nothing to keep.
  void setupSecondWindow(TElement* manager);

  platform::Window* window() const { return control_.get(); }
  platform::Window* parentWindow() const { return parent_; }

 protected:
  explicit THIWin(platform::Window* parent);
  // The base steps of the set-up; the control is shown or hidden as `visible` says.
  void applyBase(bool visible);
  platform::WindowFont windowFont() const;

  platform::Window* parent_ = nullptr;
  std::unique_ptr<platform::Window> control_;
};
