#pragma once
#include <cstdint>

#include "elements/window/THIWin.h"
#include "platform/gfx/bitmap.h"
#include "platform/gui/controls.h"

// A picture box holding one picture of its own (empty at creation). Its painting fills the client
// area with Color while the picture is empty, else stretches the picture over the whole client
// area, with halftone averaging when Smooth is set, plain pixel stretching otherwise.
class THIImage : public THIWin {
 public:
  explicit THIImage(platform::Window* parent);

  std::uint8_t Smooth = 0;
  std::uint8_t AutoSize = 0;  // 1: the box takes the size of each picture loaded
  platform::Bitmap FPicture;  // the picture held (property Picture)
  TEventLink Picture;         // data point: the picture doLoad reads when the event has none
  TEventLink onClick;

  // Copies the picture of the event value, else of Picture, and repaints; none: nothing changes.
  void doLoad(TData& value, std::uint16_t index);

  // Makes the picture box, then the base set-up.
  void setup() override;

  platform::PictureBox* box() const { return static_cast<platform::PictureBox*>(control_.get()); }

 private:
  void paint(platform::Bitmap& surface) const;
};
