#pragma once
#include "elements/flow/THIFor.h"
#include "elements/flow/THIHub.h"
#include "elements/flow/THIMath.h"
#include "elements/flow/THIMemory.h"
#include "elements/flow/THIRandom.h"
#include "elements/flow/THITimer.h"
#include "elements/image/THIImg_Copy.h"
#include "elements/index/THIGetIndexData.h"
#include "elements/index/THIIndexToChanel.h"
#include "runtime/runtime.h"

// The mosaic: passes each frame on whole, or cuts TileCount + 1 tiles from random cells of an
// N x N grid over the background and sends them one by one, each to be drawn where it was cut or,
// with random placement, at another random cell. The tile size is W / N by H / N rounded to the
// nearest whole number, halves to even. The placement choice is taken every 500 ms, not at once.
// N of 0 makes no tile (the division fails); sides that round to 0 or less make no tile either.
class TClassMultiElementEx_36C4200 : public TClassMultiBase {
 public:
  // The boundary, by point.
  enum Work : std::uint16_t {
    kFrame,  // doFrame: the frame, display-sized
    kWorkCount
  };
  enum Event : std::uint16_t {
    kPicture,  // onPicture: a tile or the whole frame
    kEventCount
  };
  // Where the picture being sent goes; read them during onPicture.
  enum Var : std::uint16_t { kTileX, kTileY, kVarCount };
  enum Data : std::uint16_t {
    kAreaWidth,
    kAreaHeight,
    kDivisions,  // N
    kBackground,
    kTileCount,
    kRandomSampling,
    kRandomPlacement,
    kDataCount
  };
  static constexpr TFaceCounts kFace{kWorkCount, kEventCount, kVarCount, kDataCount};

  TClassMultiElementEx_36C4200(THIMultiElementEx* container, platform::Window* parent, TScheme* owner);

  THIIndexToChanel* SamplingGate = nullptr;
  THIHub* WholeHub = nullptr;
  THIHub* TilesHub = nullptr;
  THIHub* RangeHub = nullptr;
  THIMemory* TileTotal = nullptr;
  THIFor* TileLoop = nullptr;
  THIMath* TileWidth = nullptr;
  THIMath* TileHeight = nullptr;
  THIRandom* ColumnDraw = nullptr;
  THIRandom* RowDraw = nullptr;
  THIRandom* PlaceColumnDraw = nullptr;
  THIRandom* PlaceRowDraw = nullptr;
  THIMath* ColumnIndex = nullptr;
  THIMath* RowIndex = nullptr;
  THIMath* PlaceColumnIndex = nullptr;
  THIMath* PlaceRowIndex = nullptr;
  THIMath* SourceX = nullptr;
  THIMath* SourceY = nullptr;
  THIMath* PlaceX = nullptr;
  THIMath* PlaceY = nullptr;
  THIImg_Copy* TileCut = nullptr;
  THIHub* OutHub = nullptr;
  THITimer* PlacementTimer = nullptr;
  THIMemory* PlacementMode = nullptr;
  THIHub* PlacementHub = nullptr;
  THIGetIndexData* XSelect = nullptr;
  THIGetIndexData* YSelect = nullptr;
};
