#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"

// The program's window model: every window and control has a non-zero integer handle from one
// registry (0 names the screen). No Qt type appears here; the widgets live behind Window::Impl.
//
// Surfaces: forms, panels, picture boxes and plain child windows own a client surface, a Device
// bitmap the size of their client area. The window's own painting (a callback; by default the
// background colour) renders into it, drawing on the window draws into it, and the widget shows it
// when Qt asks it to paint. The own painting runs again only when the client size changes or
// repaint() is called, so what was drawn directly stays until then.
//
// Read-back (copyWindowRect, windowPixel) composes a window's content with its visible child
// windows at their places, whatever the form's opacity and whether it is on screen.
namespace platform {

using Handle = std::int32_t;

enum class WindowKind : std::uint8_t { Form, Label, Button, Edit, CheckBox, RadioButton, Panel, PictureBox, Child };

// Docking to a side of the parent's client area; the numbers are the program's property values.
enum class Align : std::uint8_t { None = 0, Left = 1, Top = 2, Right = 3, Bottom = 4, Client = 5 };

// Font style bits.
enum : std::uint8_t { kFontBold = 1, kFontItalic = 2, kFontUnderline = 4, kFontStrikeOut = 8 };

// A font as the window kinds take it. The face goes through mapFontFamily; the character set
// is kept for the record only (every text here is Unicode).
struct WindowFont {
  std::string name = "MS Sans Serif";
  int pointSize = 8;
  std::uint8_t style = 0;
  Color color = 0;
  std::uint8_t charSet = 1;
};

// The face asked of fontconfig for a face name of the program:
//   "MS Sans Serif", "Arial" -> "Liberation Sans"; "Impact" -> "Liberation Sans Narrow" (bold,
//   the closest condensed heavy sans on the system); "Courier New" -> "Liberation Mono";
//   "Tahoma" -> "DejaVu Sans"; "Times New Roman" -> "Liberation Serif"; any other name as it is.
std::string mapFontFamily(std::string_view name);
// True when the face stands in for a face that is heavier than its regular style (Impact).
bool mappedFontIsBold(std::string_view name);

// The program's colour convention (0x00BBGGRR; top bit set: a system colour by the index in the
// low byte) resolved to a plain colour. System colours come from the application palette:
// 15 button face, 16 button shadow, 20 button highlight, 5 window, 8 window text, 18 button text,
// 23 tooltip text, 24 tooltip background, 13/14 selection, 255 black; other indices give the
// palette's window colour.
Color resolveColor(std::uint32_t programColor);
constexpr std::uint32_t kSystemColorFlag = 0x80000000u;
constexpr std::uint32_t SystemColor(int index) { return kSystemColorFlag | static_cast<std::uint32_t>(index & 0xFF); }

class Window {
 public:
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Handle handle() const;
  WindowKind kind() const;
  Window* parent() const;
  // Registered child windows, bottom of the stack first.
  std::vector<Window*> children() const;

  // Position in the parent's client area (a form: on the screen) and outer size.
  void setBounds(int left, int top, int width, int height);
  void setPosition(int left, int top);
  void setSize(int width, int height);
  int left() const;
  int top() const;
  int width() const;
  int height() const;
  int clientWidth() const;
  int clientHeight() const;
  void setAlign(Align align);
  Align align() const;

  // The window's own visibility flag (a child of a hidden form keeps its own flag).
  virtual void setVisible(bool visible);
  bool isVisible() const;
  void setEnabled(bool enabled);
  bool isEnabled() const;

  // Background colour in the program's convention.
  void setColor(std::uint32_t color);
  std::uint32_t color() const;
  void setFont(const WindowFont& font);
  const WindowFont& font() const;
  // Caption or text, UTF-8.
  virtual void setText(std::string_view utf8);
  virtual std::string text() const;
  // Sunken 3D edge (true) or none.
  void setSunkenEdge(bool sunken);

  // A mouse double click in the window: 0 left, 1 right, 2 middle button.
  void setOnDoubleClick(std::function<void(int button)> handler);
  // A click (a press and release of the left button; buttons and check boxes: their activation).
  void setOnClick(std::function<void()> handler);

  // The id of the native window (created on demand); 0 when there is none.
  std::uintptr_t nativeId();

  // The client surface; nullptr for windows without one (the Qt controls).
  Bitmap* surface();
  // The window's own painting; the default fills the background colour.
  void setPainter(std::function<void(Bitmap& surface)> painter);
  // Runs the own painting into the surface now and shows it.
  void repaint();
  // Shows what the surface holds now (after drawing on it).
  void update();

  struct Impl;
  Impl* impl() const { return d_.get(); }

 protected:
  Window(WindowKind kind, Window* parent);
  std::unique_ptr<Impl> d_;
};

// The window of a handle; nullptr for 0, unknown or stale handles.
Window* findWindow(Handle handle);

// Copies the w x h rectangle at (x, y) of a window's client area to (dx, dy) of dest, composing
// the window's surface (or a control's rendering) with its visible child windows. Pixels of the
// rectangle outside the window are left as they are in dest. Handle 0 is the screen: every
// visible form with an opacity above 0, at its screen place, in creation order, over black.
// Returns false (nothing copied) for an unknown handle.
bool copyWindowRect(Handle handle, int x, int y, int w, int h, Bitmap& dest, int dx, int dy);
// One pixel of a window's client area, composed the same way; kInvalidColor outside it or for an
// unknown handle.
Color windowPixel(Handle handle, int x, int y);
// The surface to draw on for a handle; nullptr when the window has none (controls, the screen,
// unknown handles).
Bitmap* windowSurface(Handle handle);
// Shows what was drawn on a window's surface.
void updateWindow(Handle handle);
// The window's client size; 0 x 0 for an unknown handle.
int windowClientWidth(Handle handle);
int windowClientHeight(Handle handle);

// The program's active form (0 when none of its forms is active) and activating one.
Handle activeWindow();
// The first form made that still exists (0 when there is none).
Handle firstForm();
void activateWindow(Handle handle);
// Shows a window in its normal or maximised state (forms; other windows are just shown).
void showWindowNormal(Handle handle);
void showWindowMaximized(Handle handle);

// The primary screen's size in pixels.
int screenWidth();
int screenHeight();

}  // namespace platform
