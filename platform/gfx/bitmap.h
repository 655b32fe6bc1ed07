#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The program's pixel buffer and the drawing operations on it. No Qt type appears here.
namespace platform {

// A colour as the program passes it: red in the low byte, then green, then blue (0x00BBGGRR).
// Every operation ignores the top byte of a colour it is given.
using Color = std::uint32_t;
// What a pixel read outside a picture gives: all 32 bits set.
constexpr Color kInvalidColor = 0xFFFFFFFFu;

constexpr Color MakeColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<Color>(red) | (static_cast<Color>(green) << 8) | (static_cast<Color>(blue) << 16);
}
constexpr std::uint8_t RedOf(Color c) { return static_cast<std::uint8_t>(c); }
constexpr std::uint8_t GreenOf(Color c) { return static_cast<std::uint8_t>(c >> 8); }
constexpr std::uint8_t BlueOf(Color c) { return static_cast<std::uint8_t>(c >> 16); }

// Pixel layouts. Rows are stored top row first; a pixel's bytes are blue, green, red (then the
// fourth byte for the 32-bit layouts).
enum class PixelFormat : std::uint8_t {
  // What new pictures are: 4 bytes B, G, R, X per pixel with X always 0xFF, so the bytes are
  // those of an opaque Bgra32 picture (and of Qt's RGB32).
  Device,
  // 3 bytes B, G, R per pixel; every row padded to a multiple of 4 bytes.
  Bgr24,
  // 4 bytes B, G, R, A per pixel. The drawing operations treat it as premultiplied alpha.
  Bgra32,
  // 1 byte per pixel, an index into a 256-entry palette of colours.
  Indexed8,
};

// The layouts without an alpha byte read as fully opaque (alpha 255) wherever alpha matters:
// in conversions to Bgra32, in raster operations and in blending. Writing into them drops alpha.
// Writing a colour into Indexed8 stores the index of the nearest palette entry (smallest sum of
// squared channel differences; the lowest index on a tie).

struct Point {
  int x = 0;
  int y = 0;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class Bitmap {
 public:
  Bitmap() = default;
  // A new picture of that size, every byte 0 except the X bytes of Device (black everywhere).
  Bitmap(int width, int height, PixelFormat format = PixelFormat::Device);

  // Copies are deep (copyFrom shares instead); a moved-from picture is empty.
  Bitmap(const Bitmap& other);
  Bitmap& operator=(const Bitmap& other);
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;

  // Replaces the picture by a new black one (see the constructor). Negative sides count as 0.
  // Returns false and leaves an empty picture when the size cannot be held (more than 1 GiB).
  // The pixel store is reused when it is large enough.
  bool create(int width, int height, PixelFormat format = PixelFormat::Device);
  // As create, but the pixels are left as they happen to be: for a caller that writes every
  // byte of every row next. Reuses the pixel store when it is large enough, so remaking a
  // picture of a size it had before allocates nothing.
  bool reshape(int width, int height, PixelFormat format);
  // Changes the size keeping the format: the overlapping top-left part keeps its pixels,
  // everything new is black. Same limits as create.
  bool resize(int width, int height);
  // Frees the pixels; the picture becomes 0 x 0.
  void clear();

  // Converts the pixels to another layout in place (see the notes on the formats above).
  // Converting to Indexed8 uses the grey ramp palette (entry i is grey i). Between the 3- and
  // 4-byte layouts the pixels are rewritten in their own store.
  void convert(PixelFormat format);
  // Converts to Indexed8 with the given palette (up to 256 colours; missing entries are black).
  void convertToIndexed(std::span<const Color> palette);
  Bitmap converted(PixelFormat format) const;

  int width() const { return width_; }
  int height() const { return height_; }
  PixelFormat format() const { return format_; }
  // Bytes from the start of one row to the start of the next; 0 when empty.
  int stride() const { return stride_; }
  int bytesPerPixel() const;
  // Empty when either side is 0; such a picture holds no pixels.
  bool empty() const { return width_ == 0 || height_ == 0; }

  // The first byte of row y (top row 0); nullptr when y is outside the picture.
  std::uint8_t* row(int y) {
    touch();
    own();
    return rowAt(y);
  }
  const std::uint8_t* row(int y) const { return rowAt(y); }
  std::uint8_t* bits() {
    touch();
    own();
    return data_.load(std::memory_order_relaxed);
  }
  const std::uint8_t* bits() const { return data_.load(std::memory_order_relaxed); }

  // A number naming the picture's contents as they are now: it changes after any change of its
  // pixels, size, layout or palette, and no other contents of any picture ever get the same
  // number. A change counts from the non-const call that allows it (row, bits, setPixel,
  // create ...): write through a pointer taken for the write, since a write through a pointer
  // taken before this call goes unnoticed. Contents moved to another picture (a move, a swap)
  // take their number along. Lets a user of a picture skip work it did before.
  std::uint64_t contentVersion() const;
  // Becomes a copy of `other`, as the copy assignment does, and remembers which contents it is a
  // copy of: see copiedFrom. The two share one pixel store instead of copying it, until either is
  // written: the first write through row, bits or any other change makes the writer's own copy
  // (in its own store when that is large enough). A pointer taken for reading before that may
  // go on showing the shared bytes. Pictures that share are used on one thread, but band workers
  // may write one of them at once: the first makes the copy, the others write into it.
  void copyFrom(Bitmap& other);
  // The contents number of the picture this one was last made a copy of by copyFrom, while its
  // own contents have not changed since; 0 otherwise. Two pictures that give the same number
  // hold the same bytes, so a user that has seen one can skip looking at the other.
  std::uint64_t copiedFrom() const;
  std::size_t sizeInBytes() const { return size_; }

  // The colour at (x, y) as 0x00BBGGRR (palette colour for Indexed8, alpha ignored);
  // kInvalidColor outside the picture.
  Color pixel(int x, int y) const;
  // Writes a colour (opaque: alpha 255 in Bgra32); ignored outside the picture.
  void setPixel(int x, int y, Color color);

  // The 256 palette entries of an Indexed8 picture; empty for the other layouts.
  std::span<const Color> palette() const { return palette_; }
  // Replaces the palette of an Indexed8 picture (up to 256 entries, the rest black); the
  // indices stay as they are. Ignored for the other layouts.
  void setPalette(std::span<const Color> colors);

 private:
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  // Growing the store leaves its new bytes unset: create writes them, reshape's caller does.
  template <class T>
  struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
      using other = UninitialisedAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <class U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  };

  // Marks the contents as possibly changed. Any thread: workers writing rows of one picture only
  // read the flag once it is set.
  void touch() {
    if (!touched_.load(std::memory_order_relaxed)) touched_.store(true, std::memory_order_relaxed);
  }
  std::uint8_t* rowAt(int y) const;
  // Before a write: a shared store is copied into the picture's own first.
  void own() {
    if (sharing_.load(std::memory_order_acquire)) ownShared();
  }
  void ownShared();
  // Drops a shared store without copying it: for a change that writes every byte anew.
  void dropShared();
  // The picture's bytes are where data_ points: in pixels_, or in shared_ while sharing.
  void pointAtOwn() {
    data_.store(pixels_.data(), std::memory_order_relaxed);
    size_ = pixels_.size();
  }
  bool setShape(int width, int height, PixelFormat format);
  bool convertInPlace(PixelFormat format);

  PixelFormat format_ = PixelFormat::Device;
  using Store = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;
  Store pixels_;                  // the picture's own store (its capacity kept while sharing)
  std::shared_ptr<Store> shared_;  // the store shared with copyFrom's copies, while sharing
  // Read by band workers while another may be making its own copy (see ownShared).
  std::atomic<std::uint8_t*> data_{nullptr};
  std::atomic<bool> sharing_{false};
  std::size_t size_ = 0;
  std::vector<Color> palette_;
  mutable std::atomic<bool> touched_{true};
  mutable std::atomic<std::uint64_t> version_{0};
  // What copyFrom copied (its contents number) and this picture's own number right after it.
  std::uint64_t copiedFrom_ = 0;
  std::uint64_t versionAsCopied_ = 0;
};

// ---- Block operations -----------------------------------------------------------------------
// Every operation clips to both pictures: pixels whose source or destination place lies outside
// its picture are left alone. Rectangles with a side of 0 or less, and empty pictures, do nothing.
// The source and destination may be the same picture, also with overlapping rectangles.

// Raster operations, bitwise on each of the four bytes B, G, R, A of the pixels (the source
// first converted to what the destination layout stores): S source, D destination.
enum class RasterOp : std::uint8_t {
  SrcCopy,     // S
  NotSrcCopy,  // ~S
  SrcAnd,      // S & D
  SrcPaint,    // S | D
  SrcInvert,   // S ^ D
  SrcErase,    // S & ~D
  NotSrcErase, // ~(S | D)
  MergePaint,  // ~S | D
  DstInvert,   // ~D
  Blackness,   // 0
  Whiteness,   // all bits 1
};

// Applies op to the rectangle `to` of dst with the source pixels from `from` on in src.
void blockCopy(Bitmap& dst, Rect to, const Bitmap& src, Point from, RasterOp op = RasterOp::SrcCopy);
// The operations that need no source (DstInvert, Blackness, Whiteness) over a rectangle of dst;
// an operation that needs a source does nothing here.
void rasterFill(Bitmap& dst, Rect area, RasterOp op);
// Fills a rectangle with one colour (opaque).
void fillRect(Bitmap& dst, Rect area, Color color);

// ---- Stretching -----------------------------------------------------------------------------
enum class StretchMode : std::uint8_t {
  // Destination pixel i of a row (0 = left edge of `to`) takes source column
  // from.x + floor(i * from.width / to.width); rows likewise. Shrinking drops whole lines.
  ColorOnColor,
  // Each destination pixel is the area-weighted mean of the source area it covers, per byte
  // (alpha included), rounded to nearest with halves up. With source pixels of to.width units and
  // destination pixels of from.width units across, destination column i covers
  // [i * from.width, (i + 1) * from.width) and source column k covers [k * to.width,
  // (k + 1) * to.width); the weight of a source pixel is the product of its horizontal and
  // vertical overlaps. Source pixels outside the source picture do not count.
  Halftone,
};

// Stretches the `from` rectangle of src over the `to` rectangle of dst (plain copy).
void stretchCopy(Bitmap& dst, Rect to, const Bitmap& src, Rect from, StretchMode mode);
// Stretches the whole of src over the whole of dst.
void stretchCopy(Bitmap& dst, const Bitmap& src, StretchMode mode);

// ---- Transparent colour ---------------------------------------------------------------------
// Copies src onto dst leaving out the source pixels whose colour equals key (alpha ignored).
// When the rectangles differ in size the picture is stretched colour-on-colour.
void drawTransparent(Bitmap& dst, Rect to, const Bitmap& src, Rect from, Color key);
// The whole of src at (x, y), 1:1.
void drawTransparent(Bitmap& dst, Point at, const Bitmap& src, Color key);

// ---- Alpha blending -------------------------------------------------------------------------
enum class AlphaMode : std::uint8_t {
  // Only the constant alpha ca: each byte d := round(s * ca / 255) + round(d * (255 - ca) / 255).
  Constant,
  // Premultiplied per-pixel alpha: first s := round(s * ca / 255) for all four bytes, then each
  // byte d := min(255, s + round(d * (255 - s.alpha) / 255)) (alpha included).
  PerPixel,
};
// round(x / 255) above means (x + 127) / 255 in integers (exactly the nearest whole number).

// Blends the `from` rectangle of src onto the `to` rectangle of dst (stretched nearest like
// ColorOnColor when the sizes differ).
void alphaBlend(Bitmap& dst, Rect to, const Bitmap& src, Rect from, std::uint8_t constantAlpha,
                AlphaMode mode);
// The whole of src at (x, y), 1:1.
void alphaBlend(Bitmap& dst, Point at, const Bitmap& src, std::uint8_t constantAlpha, AlphaMode mode);

// ---- Gradient -------------------------------------------------------------------------------
enum class GradientDirection : std::uint8_t { Horizontal, Vertical };
// Fills a rectangle with a linear blend from `first` (left or top line) to `second` (right or
// bottom line), both ends exact. Along n = the rectangle's width (or height) the line at
// position i takes, per channel, (first * (n - 1 - i) + second * i + (n - 1) / 2) / (n - 1);
// a rectangle one line across takes `first`. Opaque (alpha 255 in Bgra32). Clipped to dst; the
// positions count from the rectangle's own edge, also where it sticks out of the picture.
void gradientFill(Bitmap& dst, Rect area, Color first, Color second, GradientDirection direction);

// ---- Text -----------------------------------------------------------------------------------
// A font for measuring and drawing text. Text is always drawn without antialiasing, so every
// pixel of a glyph (and of its underline or strike-out line) has exactly the text colour.
struct FontSpec {
  std::string family;       // a face name; the font system substitutes a close face
  int pixelHeight = 0;      // character height in pixels (the em height); used when above 0
  int pointSize = 0;        // otherwise points, at the screen's resolution
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
};

// Width (the advance of the whole line) and height (ascent plus descent) of one line of text.
struct TextSize {
  int width = 0;
  int height = 0;
};

enum class HAlign : std::uint8_t { Left, Right, Center };
enum class VAlign : std::uint8_t { Top, Bottom, Center };

// Measures one line of UTF-8 text in that font.
TextSize measureText(std::string_view utf8, const FontSpec& font);
// Draws one line of UTF-8 text in one colour with a transparent background, aligned inside box
// and clipped to it. Works on Device, Bgra32 (text pixels get alpha 255) and Bgr24; returns false
// and draws nothing on Indexed8 or an empty picture.
bool drawText(Bitmap& dst, Rect box, std::string_view utf8, const FontSpec& font, Color color,
              HAlign hAlign = HAlign::Left, VAlign vAlign = VAlign::Top);

}  // namespace platform
