#pragma once
#include "elements/flow/THIHub.h"
#include "elements/flow/THIRandom.h"
#include "elements/flow/THISwitch.h"
#include "elements/image/THIGlow.h"
#include "elements/image/THIImg_Bmp.h"
#include "elements/image/THINegative.h"
#include "elements/image/THIPBlur.h"
#include "elements/image/ThiGLabel.h"
#include "elements/index/THIIndexToChanel.h"
#include "elements/window/THIImage.h"
#include "elements/window/THIMainForm.h"
#include "elements/window/THIWinTools.h"
#include "runtime/runtime.h"

// The display window: a borderless form ("Mirelvaxto"), centred and then shown maximised, whose
// black Screen is drawn on directly. Each picture that arrives may pass the filter stage (blur,
// then glow and negative as switched, or a coin toss per picture deciding whether it is filtered
// at all), is drawn 1:1 at (PictureX, PictureY), the two moving pictures are drawn over it and the
// tag display takes one step. Two gradient labels show the song's tags. A double click on the
// Screen switches the form between restored (300 x 300, centred) and maximised.
// What is drawn on the Screen stays until it is drawn over or the Screen paints itself again
// (a new size: restore, maximise), which shows black. An empty picture on the filter path draws
// nothing and steps nothing; one that reaches the draw directly is not drawn, yet the moving
// pictures and the tag step still run.
class TClassChildFormEx_1FD9970 : public TClassMultiBase {
 public:
  // The boundary, by point.
  enum Work : std::uint16_t {
    kShowPicture,  // doShowPicture: the picture
    kStartTags,    // doStartTags: the track's file name
    kWorkCount
  };
  enum Event : std::uint16_t { kEventCount };
  // The form's outer size, which is its client size.
  enum Var : std::uint16_t { kFormWidth, kFormHeight, kVarCount };
  enum Data : std::uint16_t {
    kPictureX,
    kPictureY,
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
    kDataCount
  };
  static constexpr TFaceCounts kFace{kWorkCount, kEventCount, kVarCount, kDataCount};

  TClassChildFormEx_1FD9970(THIMultiElementEx* container, platform::Window* parent, TScheme* owner);

  THIMainForm* DisplayForm = nullptr;
  THIImage* Screen = nullptr;
  THIWinTools* WindowSizer = nullptr;
  THISwitch* ZoomSwitch = nullptr;
  THIImg_Bmp* PictureDraw = nullptr;
  THIPBlur* Blur = nullptr;
  THINegative* Negative = nullptr;
  THIGlow* Glow = nullptr;
  THIIndexToChanel* FiltersGate = nullptr;
  THIIndexToChanel* RandomGate = nullptr;
  THIIndexToChanel* CoinGate = nullptr;
  THIIndexToChanel* GlowGate = nullptr;
  THIIndexToChanel* NegativeGate = nullptr;
  THIRandom* Coin = nullptr;
  THIHub* CoinHub = nullptr;
  THIHub* BlurHub = nullptr;
  THIHub* AfterGlowHub = nullptr;
  THIHub* AfterNegativeHub = nullptr;
  THIHub* DrawHub = nullptr;
  THIMultiElementEx* TagShow = nullptr;
  THIMultiElementEx* MovingPictures = nullptr;
  ThiGLabel* LowerTag = nullptr;
  ThiGLabel* UpperTag = nullptr;
  THIHub* TagMoveHub = nullptr;
  THIHub* TagVisibleHub = nullptr;
  THIHub* TagTextHub = nullptr;
};
