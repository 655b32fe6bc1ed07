#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/fonts.h"

// The program's window model: every window and control has a non-zero integer handle from one
// registry (0 names the screen). No Qt type appears here; the widgets live behind Window::Impl.
//
// Window is the core every kind shares (handle, place, visibility, colours, font, text, clicks);
// the kinds (forms, controls, surface windows) add their own state and fill in the hooks below
// where they differ. Windows with a client surface derive from SurfaceWindow.
//
// Read-back (copyWindowRect, windowPixel) composes a window's content with its visible child
// windows at their places, whatever the form's opacity and whether it is on screen.
namespace platform {

using Handle = std::int32_t;

struct Size {
  int width = 0;
  int height = 0;
};

// Docking to a side of the parent's client area; the numbers are the program's property values.
enum class Align : std::uint8_t { None = 0, Left = 1, Top = 2, Right = 3, Bottom = 4, Client = 5 };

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
  // Shows the window; a form in its normal or its maximised state.
  virtual void showNormal();
  virtual void showMaximized();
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
  // Sunken 3D edge (true) or none; kinds without such an edge ignore it.
  virtual void setSunkenEdge(bool sunken);

  // A mouse double click in the window: 0 left, 1 right, 2 middle button.
  void setOnDoubleClick(std::function<void(int button)> handler);
  // A click (a press and release of the left button; buttons and check boxes: their activation).
  void setOnClick(std::function<void()> handler);

  // The client surface; nullptr for windows without one (the Qt controls).
  virtual Bitmap* surface();
  // Runs the window's own painting into its surface, if it has one, and shows the window anew.
  virtual void repaint();
  // Shows what the surface holds now (after drawing on it): all of it, or one rectangle of it.
  void update();
  void update(Rect area);

  struct Impl;
  Impl* impl() const { return d_.get(); }

 protected:
  explicit Window(Window* parent);

  // The frame around the client area that the outer size counts; none unless a kind has one.
  struct Frame {
    int left = 0, top = 0, right = 0, bottom = 0;
  };
  virtual Frame frame() const;
  // Puts the client area at (x, y) with the given size (setBounds has taken the frame off).
  virtual void placeClient(int x, int y, int width, int height);
  // The client area has a new size: docked children are placed again.
  virtual void clientResized();
  // Gives the widget the background and font colours in the roles its kind paints with
  // (the default: window background, window text and button text).
  virtual void applyColors();

  std::unique_ptr<Impl> d_;
};

// A window that owns a client surface: a Device picture the size of its client area (forms,
// panels, picture boxes and plain child windows). Its own painting (the painter, if one is set;
// otherwise the kind's background, by default the background colour) renders into it, drawing on
// the window draws into it, and the widget shows it when Qt asks it to paint. The own painting
// runs again only when the client size changes or repaint() is called, so what was drawn
// directly stays until then.
class SurfaceWindow : public Window {
 public:
  Bitmap* surface() override;
  // The window's own painting, in place of the kind's background.
  void setPainter(std::function<void(Bitmap& surface)> painter);
  void repaint() override;

 protected:
  explicit SurfaceWindow(Window* parent);
  // The kind's own painting when no painter is set; the default fills the background colour.
  virtual void paintBackground(Bitmap& surface);
  void clientResized() override;

 private:
  // Makes the surface the client size; a new surface gets the own painting.
  void fitSurface();
  void paintOwn();

  Bitmap surface_;
  std::function<void(Bitmap&)> painter_;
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

// What a read-back of a window depends on: the window and its visible children, each with its
// place, size and surface contents. A reader that copies the same window again compares the stamp
// it kept with the window as it is now: unchanged, the copy would give the same pixels.
struct WindowStamp {
  std::vector<std::uint64_t> parts;  // empty: nothing known (no copy yet, or a part without a surface)
};
// Brings `stamp` up to the window as it is now and tells whether it was that already. Always false
// for the screen (handle 0), an unknown handle, and a window with a Qt control among its parts,
// whose rendering has no contents number.
bool windowUnchanged(Handle handle, WindowStamp& stamp);
// The surface to draw on for a handle; nullptr when the window has none (controls, the screen,
// unknown handles).
Bitmap* windowSurface(Handle handle);
// Shows what was drawn on a window's surface: all of it, or the rectangle drawn on.
void updateWindow(Handle handle);
void updateWindow(Handle handle, Rect area);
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
