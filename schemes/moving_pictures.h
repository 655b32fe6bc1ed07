#pragma once
#include "elements/flow/THICounter.h"
#include "elements/flow/THIHub.h"
#include "elements/flow/THIIf_else.h"
#include "elements/flow/THIMath.h"
#include "elements/flow/THIMemory.h"
#include "elements/flow/THIRandom.h"
#include "elements/image/THIAlphaShadow.h"
#include "elements/image/THIBitmap.h"
#include "elements/image/THIImg_AlphaBmp.h"
#include "elements/image/THIImg_GetPoint.h"
#include "elements/image/THIImg_Rotate.h"
#include "elements/image/THIResize.h"
#include "elements/index/THIChanelToIndex.h"
#include "elements/index/THIGetIndexData.h"
#include "elements/index/THIIndexToChanel.h"
#include "runtime/runtime.h"

// The two moving pictures drawn over every picture the display draws: the built-in bitmaps
// stretched to the set size, their background colour keyed out, optionally turning (the first
// anticlockwise, the second clockwise, 6 degrees per call), each taking one random step of
// PicturesStep pixels along one axis per call.
// The first picture starts at (0, 200) and keeps inside the area for its unturned size; the
// second starts at (200, 200) and keeps its corner within half the area's width on both axes.
class TClassMultiElementEx_1FDB0D0 : public TClassMultiBase {
 public:
  TClassMultiElementEx_1FDB0D0(THIMultiElementEx* container, platform::Window* parent, TScheme* owner);

  // The boundary, by point.
  enum Work : std::uint16_t { kDrawPictures, kWorkCount };
  enum Event : std::uint16_t { kPicturesDone, kEventCount };
  enum Var : std::uint16_t { kVarCount };
  enum Data : std::uint16_t {
    kPicturesOn,
    kPictureWidth,
    kPictureHeight,
    kPicturesStep,
    kTargetWindow,  // the handle drawn on
    kAreaWidth,
    kAreaHeight,
    kRotationOn,
    kDataCount,
  };
  static constexpr TFaceCounts kFace{kWorkCount, kEventCount, kVarCount, kDataCount};

  // The elements of one picture (its name in the scheme is First or Second before each).
  struct Picture {
    THIBitmap* Bitmap = nullptr;
    THIResize* Resize = nullptr;
    THIImg_GetPoint* KeyPoint = nullptr;
    THIImg_Rotate* Rotate = nullptr;
    THIGetIndexData* Choice = nullptr;
    THIAlphaShadow* Keying = nullptr;
    THIImg_AlphaBmp* Draw = nullptr;
    THIRandom* StepRandom = nullptr;
    THIRandom* AxisRandom = nullptr;
    THIIndexToChanel* AxisRouter = nullptr;
    THIIndexToChanel* BoundRouter = nullptr;
    THIChanelToIndex* AxisIndex = nullptr;
    THIGetIndexData* Coordinate = nullptr;
    THIMath* Step = nullptr;
    THIMath* NewCoordinate = nullptr;
    THIMath* FarX = nullptr;
    THIMath* FarY = nullptr;
    THIIf_else* RightTest = nullptr;
    THIIf_else* BottomTest = nullptr;
    THIIf_else* LeftTest = nullptr;
    THIIf_else* TopTest = nullptr;
    THIMemory* X = nullptr;
    THIMemory* Y = nullptr;
    THIHub* StoredHub = nullptr;
    THIHub* RejectHub = nullptr;
    THIHub* DrawHub = nullptr;
  };
  Picture First;
  Picture Second;

  THIIndexToChanel* OnOffRouter = nullptr;
  THIIndexToChanel* RotateRouter = nullptr;
  THIHub* DoneHub = nullptr;
  THIHub* StillHub = nullptr;
  THIHub* TurnHub = nullptr;
  THIHub* ChoiceHub = nullptr;
  THIHub* KeyingHub = nullptr;
  THIChanelToIndex* ChoiceIndex = nullptr;
  THICounter* TurnBackCounter = nullptr;
  THICounter* TurnOnCounter = nullptr;

 private:
  // Makes one picture's elements with their properties.
  void makePicture(Picture& p, const char* resource, std::int32_t x, std::int32_t y);
  // The links of one picture's motion. The first picture's far edges add the picture's size and
  // its bottom test reads AreaHeight; the second's far edges double the new coordinate (no second
  // operand) and both its tests read AreaWidth.
  void linkMotion(Picture& p, bool first);
};
