#pragma once
// The control window's part of the frame path, for tests, benchmarks and tools: the mosaic and the
// display window linked as the control window links them, every setting a value that can be
// changed between frames, the background a picture handed to the mosaic as it stands.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/loop.h"
#include "platform/core/resources.h"
#include "platform/gfx/bitmap.h"
#include "platform/gui/form.h"
#include "platform/gui/window.h"
#include "resources/embedded.h"
#include "runtime/runtime.h"
#include "schemes/display_window.h"
#include "schemes/mosaic.h"

namespace frame_path {

using MosaicScheme = TClassMultiElementEx_36C4200;
using DisplayScheme = TClassChildFormEx_1FD9970;

// The settings the control window gives the mosaic and the display window, each one of their data
// points (FramePath links them by name).
enum Point : int {
  kDivisions,
  kTileCount,
  kRandomSampling,
  kRandomPlacement,
  kBlurStrength,
  kGlowOn,
  kNegativeOn,
  kRandomFilters,
  kFiltersOn,
  kTagDelay,
  kPicturesOn,
  kPicturesHeight,
  kPicturesWidth,
  kPicturesStep,
  kRotationOn,
  kPointCount
};

// The control window's values at start.
inline constexpr std::array<std::int32_t, kPointCount> kDefaults = {6, 20, 1, 1, 5, 0, 0, 0, 0, 10000, 1, 200, 200, 10, 1};

// Answers every read with a set value.
class Setting : public TElement {
 public:
  void Value(TData& dest, std::uint16_t) { dest = Answer; }
  TData Answer;
};

class FramePath : public TScheme {
 public:
  // `beforeMosaic` runs after the display window's instance is made and before the mosaic's, the
  // order in which the control window makes them (what is made in between, such as a frame
  // timer, is made there too).
  explicit FramePath(const std::function<void()>& beforeMosaic = {}) {
    platform::installResources(resources::embeddedResources());
    Owner = std::make_unique<platform::Form>();
    Mosaic = make<THIMultiElementEx>(nullptr, this, 0, MosaicScheme::kFace);
    Display = make<THIMultiElementEx>(Owner.get(), this, 0, DisplayScheme::kFace);
    Frame = make<Setting>();
    Frame->Answer = BitmapData(&Background);
    for (int i = 0; i < kPointCount; ++i) {
      Settings[static_cast<std::size_t>(i)] = make<Setting>();
      set(static_cast<Point>(i), kDefaults[static_cast<std::size_t>(i)]);
    }
    Mosaic->Data[MosaicScheme::kAreaWidth] = to<&THIMultiElementEx::Value>(Display, DisplayScheme::kFormWidth);
    Mosaic->Data[MosaicScheme::kAreaHeight] = to<&THIMultiElementEx::Value>(Display, DisplayScheme::kFormHeight);
    Mosaic->Data[MosaicScheme::kDivisions] = link(kDivisions);
    Mosaic->Data[MosaicScheme::kBackground] = to<&Setting::Value>(Frame);
    Mosaic->Data[MosaicScheme::kTileCount] = link(kTileCount);
    Mosaic->Data[MosaicScheme::kRandomSampling] = link(kRandomSampling);
    Mosaic->Data[MosaicScheme::kRandomPlacement] = link(kRandomPlacement);
    Mosaic->onEvent[MosaicScheme::kPicture] = to<&THIMultiElementEx::doCall>(Display, DisplayScheme::kShowPicture);
    Display->Data[DisplayScheme::kPictureX] = to<&THIMultiElementEx::Value>(Mosaic, MosaicScheme::kTileX);
    Display->Data[DisplayScheme::kPictureY] = to<&THIMultiElementEx::Value>(Mosaic, MosaicScheme::kTileY);
    Display->Data[DisplayScheme::kBlurStrength] = link(kBlurStrength);
    Display->Data[DisplayScheme::kGlowOn] = link(kGlowOn);
    Display->Data[DisplayScheme::kNegativeOn] = link(kNegativeOn);
    Display->Data[DisplayScheme::kRandomFilters] = link(kRandomFilters);
    Display->Data[DisplayScheme::kFiltersOn] = link(kFiltersOn);
    Display->Data[DisplayScheme::kTagDelay] = link(kTagDelay);
    Display->Data[DisplayScheme::kPicturesOn] = link(kPicturesOn);
    Display->Data[DisplayScheme::kPicturesHeight] = link(kPicturesHeight);
    Display->Data[DisplayScheme::kPicturesWidth] = link(kPicturesWidth);
    Display->Data[DisplayScheme::kPicturesStep] = link(kPicturesStep);
    Display->Data[DisplayScheme::kRotationOn] = link(kRotationOn);
    Display->setFactory(MultiFactory<DisplayScheme>);
    if (beforeMosaic) beforeMosaic();
    Mosaic->setFactory(MultiFactory<MosaicScheme>);
  }

  void set(Point p, std::int32_t value) { Settings[static_cast<std::size_t>(p)]->Answer = IntData(value); }

  MosaicScheme& mosaic() { return *static_cast<MosaicScheme*>(Mosaic->Current->Instance); }
  TClassChildFormEx_1FD9970& display() { return *static_cast<TClassChildFormEx_1FD9970*>(Display->Current->Instance); }
  platform::Form& form() { return *display().DisplayForm->form(); }
  platform::Bitmap& screen() { return *platform::windowSurface(display().Screen->window()->handle()); }
  // Puts the shown display form at a size of its own, whatever the screen's size: restored
  // first (the window system answers a restore in its own time), then placed.
  void fitDisplay(int width, int height) {
    using namespace std::chrono_literals;
    form().showNormal();
    platform::runLoopUntil([&] { return form().state() == 0; }, 2000ms);
    platform::processEventsFor(50ms);
    form().setBounds(0, 0, width, height);
    platform::processEventsFor(50ms);
  }

  // One frame: the background goes to the mosaic's doFrame.
  void frame() {
    TData v = BitmapData(&Background);
    FireEvent(to<&THIMultiElementEx::doCall>(Mosaic, MosaicScheme::kFrame), v);
  }
  // The track's file name goes to the display's doStartTags.
  void startTags(const std::string& file) {
    TData v = TextData(file);
    FireEvent(to<&THIMultiElementEx::doCall>(Display, DisplayScheme::kStartTags), v);
  }

  platform::Bitmap Background;
  std::unique_ptr<platform::Form> Owner;
  THIMultiElementEx* Mosaic;
  THIMultiElementEx* Display;
  Setting* Frame;
  std::array<Setting*, kPointCount> Settings{};

 private:
  TEventLink link(Point p) { return to<&Setting::Value>(Settings[static_cast<std::size_t>(p)]); }
};

}  // namespace frame_path
