#pragma once
#include "elements/flow/THIFor.h"
#include "elements/flow/THIHub.h"
#include "elements/flow/THIIf_else.h"
#include "elements/flow/THIMath.h"
#include "elements/flow/THIMemory.h"
#include "elements/flow/THISwitch.h"
#include "elements/flow/THITimer.h"
#include "elements/image/THIImg_Bmp.h"
#include "elements/image/THIImg_Copy.h"
#include "elements/image/THIImg_GetPoint.h"
#include "elements/image/THIResize.h"
#include "elements/window/THIMainForm.h"
#include "runtime/runtime.h"

// The video buffer: a hidden white 400 x 400 borderless form ("видео буфер") in which the video
// plays, and the copying of its picture onto the preview window. doStartCopying shows the form
// (its opacity stays as it is), and 100 ms later scans the column x = 10 from row 0 down to the
// row just below the form for the first pixel that is not white: that row is the top of the
// video band, and the band is taken to have as much white below it as above. Then every 10 ms the
// band (the form's full width, its height less twice the top row) is copied as the form shows
// with its child windows, stretched colour-on-colour to PreviewWidth x PreviewHeight and drawn
// 1:1 at (0, 0) on PreviewWindow, until doStopCopying, which also hides the form. A column white
// all the way down copies nothing; a form white down to its last row finds the row below it
// (which reads as the invalid colour), so the copies are empty and draw nothing.
class TClassChildFormEx_36C5F90 : public TClassMultiBase {
 public:
  TClassChildFormEx_36C5F90(THIMultiElementEx* container, platform::Window* parent, TScheme* owner);

  // The boundary, by point.
  enum Work : std::uint16_t { kStartCopying, kStopCopying, kSetOpacity, kWorkCount };
  enum Event : std::uint16_t { kEventCount };
  enum Var : std::uint16_t { kBufferWindow, kVarCount };
  enum Data : std::uint16_t { kPreviewWindow, kPreviewWidth, kPreviewHeight, kDataCount };
  static constexpr TFaceCounts kFace{kWorkCount, kEventCount, kVarCount, kDataCount};

  THIMainForm* BufferForm = nullptr;
  THISwitch* ShowSwitch = nullptr;
  THIHub* ShowHub = nullptr;
  THIHub* HideHub = nullptr;
  THIHub* EdgeHub = nullptr;
  THITimer* ScanTimer = nullptr;
  THIFor* RowLoop = nullptr;
  THIImg_GetPoint* EdgePoint = nullptr;
  THIIf_else* EdgeTest = nullptr;
  THIMemory* WhiteColor = nullptr;
  THIMemory* TopRow = nullptr;
  THIMath* DoubleTop = nullptr;
  THIMath* CropHeight = nullptr;
  THITimer* CopyTimer = nullptr;
  THIImg_Copy* FrameCopy = nullptr;
  THIResize* FrameStretch = nullptr;
  THIImg_Bmp* FrameDraw = nullptr;
};
