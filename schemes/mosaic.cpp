#include "schemes/mosaic.h"

#include "schemes/hub_outputs.h"

namespace {
// RealResult 0 keeps results whole, so sizes and corners are whole pixels. The second default
// serves the index elements, whose Second is never linked: it is the 1 they subtract.
THIMath* makeMath(THIMath* m, std::int32_t operation, double secondDefault) {
  m->Operation = operation;
  m->FirstDefault = 0.0;
  m->SecondDefault = secondDefault;
  m->RealResult = 0;
  m->setResetValue(0.0);
  return m;
}

// Draws start at 1, so N cells give 1 to N, and the index elements bring that down to 0 to N - 1.
THIRandom* makeDraw(THIRandom* r) {
  r->Low = 1;
  r->FHigh = 100;  // replaced by N before every frame's tiles
  return r;
}
}  // namespace

TClassMultiElementEx_36C4200::TClassMultiElementEx_36C4200(THIMultiElementEx* container, platform::Window* parent,
                                                           TScheme* owner)
    : TClassMultiBase(container, parent, owner) {
  makeFace(kFace);

  SamplingGate = make<THIIndexToChanel>();
  SamplingGate->setChannels(2);
  WholeHub = withOutputs(make<THIHub>(), 3);
  TilesHub = withOutputs(make<THIHub>(), 2);
  RangeHub = withOutputs(make<THIHub>(), 4);
  TileTotal = make<THIMemory>();
  TileTotal->setInitial(EmptyData());
  TileLoop = make<THIFor>();
  TileLoop->FFrom = 0;
  TileLoop->FTo = 0;
  TileLoop->Increment = 1;
  TileLoop->ToIncluded = 1;
  TileLoop->KeepValue = 0;
  TileLoop->ReportBreak = 0;
  TileWidth = makeMath(make<THIMath>(), THIMath::kDivide, 0.0);
  TileHeight = makeMath(make<THIMath>(), THIMath::kDivide, 0.0);
  ColumnDraw = makeDraw(make<THIRandom>());
  RowDraw = makeDraw(make<THIRandom>());
  PlaceColumnDraw = makeDraw(make<THIRandom>());
  PlaceRowDraw = makeDraw(make<THIRandom>());
  ColumnIndex = makeMath(make<THIMath>(), THIMath::kSubtract, 1.0);
  RowIndex = makeMath(make<THIMath>(), THIMath::kSubtract, 1.0);
  PlaceColumnIndex = makeMath(make<THIMath>(), THIMath::kSubtract, 1.0);
  PlaceRowIndex = makeMath(make<THIMath>(), THIMath::kSubtract, 1.0);
  SourceX = makeMath(make<THIMath>(), THIMath::kMultiply, 0.0);
  SourceY = makeMath(make<THIMath>(), THIMath::kMultiply, 0.0);
  PlaceX = makeMath(make<THIMath>(), THIMath::kMultiply, 0.0);
  PlaceY = makeMath(make<THIMath>(), THIMath::kMultiply, 0.0);
  TileCut = make<THIImg_Copy>();
  TileCut->FX = 0;
  TileCut->FY = 0;
  TileCut->FWidth = 0;
  TileCut->FHeight = 0;
  OutHub = withOutputs(make<THIHub>(), 1);
  PlacementTimer = make<THITimer>();
  PlacementTimer->setInterval(500);
  PlacementTimer->setRunning(true);
  PlacementTimer->setStopAfter(0);
  PlacementTimer->Queue = 0;
  PlacementMode = make<THIMemory>();
  PlacementMode->setInitial(IntData(1));
  PlacementHub = withOutputs(make<THIHub>(), 2);
  XSelect = make<THIGetIndexData>();
  XSelect->setSources(2);
  YSelect = make<THIGetIndexData>();
  YSelect->setSources(2);

  // Whole frame or tiles.
  Face->Work[kFrame] = to<&THIIndexToChanel::doRoute>(SamplingGate);
  SamplingGate->Index = to<&THIEditMultiEx::Get>(Face, kRandomSampling);
  SamplingGate->onChannel[0] = to<&THIHub::doFanOut>(WholeHub);
  SamplingGate->onChannel[1] = to<&THIHub::doFanOut>(TilesHub);
  WholeHub->onOut[0] = to<&THIMath::doReset>(PlaceX);
  WholeHub->onOut[1] = to<&THIMath::doReset>(PlaceY);
  WholeHub->onOut[2] = to<&THIHub::doFanOut>(OutHub, 1);
  TilesHub->onOut[0] = to<&THIHub::doFanOut>(RangeHub);
  TilesHub->onOut[1] = to<&THIMemory::doStore>(TileTotal);
  RangeHub->onOut[0] = to<&THIRandom::doSetHigh>(ColumnDraw);
  RangeHub->onOut[1] = to<&THIRandom::doSetHigh>(RowDraw);
  RangeHub->onOut[2] = to<&THIRandom::doSetHigh>(PlaceColumnDraw);
  RangeHub->onOut[3] = to<&THIRandom::doSetHigh>(PlaceRowDraw);
  for (THIRandom* draw : {ColumnDraw, RowDraw, PlaceColumnDraw, PlaceRowDraw})
    draw->High = to<&THIEditMultiEx::Get>(Face, kDivisions);
  TileTotal->Input = to<&THIEditMultiEx::Get>(Face, kTileCount);
  TileTotal->onStored = to<&THIFor::doLoop>(TileLoop);
  TileLoop->To = to<&THIMemory::Stored>(TileTotal);

  // One tile: its size, four cells drawn, the source and placement corners, the cut.
  TileLoop->onStep = to<&THIMath::doCompute>(TileWidth);
  TileWidth->First = to<&THIEditMultiEx::Get>(Face, kAreaWidth);
  TileWidth->Second = to<&THIEditMultiEx::Get>(Face, kDivisions);
  TileWidth->onResult = to<&THIMath::doCompute>(TileHeight);
  TileHeight->First = to<&THIEditMultiEx::Get>(Face, kAreaHeight);
  TileHeight->Second = to<&THIEditMultiEx::Get>(Face, kDivisions);
  TileHeight->onResult = to<&THIRandom::doNext>(ColumnDraw);
  ColumnDraw->onNumber = to<&THIRandom::doNext>(RowDraw);
  RowDraw->onNumber = to<&THIRandom::doNext>(PlaceColumnDraw);
  PlaceColumnDraw->onNumber = to<&THIRandom::doNext>(PlaceRowDraw);
  PlaceRowDraw->onNumber = to<&THIMath::doCompute>(ColumnIndex);
  ColumnIndex->First = to<&THIRandom::Number>(ColumnDraw);
  ColumnIndex->onResult = to<&THIMath::doCompute>(RowIndex);
  RowIndex->First = to<&THIRandom::Number>(RowDraw);
  RowIndex->onResult = to<&THIMath::doCompute>(PlaceColumnIndex);
  PlaceColumnIndex->First = to<&THIRandom::Number>(PlaceColumnDraw);
  PlaceColumnIndex->onResult = to<&THIMath::doCompute>(PlaceRowIndex);
  PlaceRowIndex->First = to<&THIRandom::Number>(PlaceRowDraw);
  PlaceRowIndex->onResult = to<&THIMath::doCompute>(SourceX);
  SourceX->First = to<&THIMath::Result>(ColumnIndex);
  SourceX->Second = to<&THIMath::Result>(TileWidth);
  SourceX->onResult = to<&THIMath::doCompute>(SourceY);
  SourceY->First = to<&THIMath::Result>(RowIndex);
  SourceY->Second = to<&THIMath::Result>(TileHeight);
  SourceY->onResult = to<&THIMath::doCompute>(PlaceX);
  PlaceX->First = to<&THIMath::Result>(PlaceColumnIndex);
  PlaceX->Second = to<&THIMath::Result>(TileWidth);
  PlaceX->onResult = to<&THIMath::doCompute>(PlaceY);
  PlaceY->First = to<&THIMath::Result>(PlaceRowIndex);
  PlaceY->Second = to<&THIMath::Result>(TileHeight);
  PlaceY->onResult = to<&THIImg_Copy::doCopy>(TileCut);
  TileCut->Source = to<&THIEditMultiEx::Get>(Face, kBackground);
  TileCut->X = to<&THIMath::Result>(SourceX);
  TileCut->Y = to<&THIMath::Result>(SourceY);
  TileCut->Width = to<&THIMath::Result>(TileWidth);
  TileCut->Height = to<&THIMath::Result>(TileHeight);
  TileCut->onResult = to<&THIHub::doFanOut>(OutHub, 0);
  OutHub->onOut[0] = to<&THIEditMultiEx::doOut>(Face, kPicture);

  // Placement: source or random cell, chosen every 500 ms.
  PlacementTimer->onTick = to<&THIMemory::doStore>(PlacementMode);
  PlacementMode->Input = to<&THIEditMultiEx::Get>(Face, kRandomPlacement);
  PlacementMode->onStored = to<&THIHub::doFanOut>(PlacementHub);
  PlacementHub->onOut[0] = to<&THIGetIndexData::doSelect>(YSelect);
  PlacementHub->onOut[1] = to<&THIGetIndexData::doSelect>(XSelect);
  XSelect->Source[0] = to<&THIMath::Result>(SourceX);
  XSelect->Source[1] = to<&THIMath::Result>(PlaceX);
  YSelect->Source[0] = to<&THIMath::Result>(SourceY);
  YSelect->Source[1] = to<&THIMath::Result>(PlaceY);
  Face->Vars[kTileX] = to<&THIGetIndexData::Selected>(XSelect);
  Face->Vars[kTileY] = to<&THIGetIndexData::Selected>(YSelect);
}
