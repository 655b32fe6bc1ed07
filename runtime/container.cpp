#include "runtime/container.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/fire.h"
#include "runtime/read.h"
#include "runtime/startup.h"

THIMultiElementEx::THIMultiElementEx(platform::Window* parentWindow, TScheme* ownerScheme, std::uint8_t mode,
                                     const TFaceCounts& face)
    : Points(face), ParentWindow(parentWindow), Mode(mode), onEvent(face.Events), Data(face.Data),
      OwnerScheme(ownerScheme) {}

THIMultiElementEx::~THIMultiElementEx() {
  // Instances go from the last built to the first; none of their points is called.
  while (!owned_.empty()) owned_.pop_back();
  Current = nullptr;
  Instances.clear();
}

void THIMultiElementEx::setFactory(TFactory factory) {
  Factory = factory;
  // Mode 0 gets its instance at once; in other modes this only stores the factory.
  if (Mode == 0) {
    Current = buildInstance();
    Instances.push_back(Current);
  }
}

THIEditMultiEx* THIMultiElementEx::buildInstance() {
  const bool wasStarted = IsStarted();
  SetStarted(false);  // containers nested in the new instance must not run the start-up list
  THIEditMultiEx* face = Factory(this, ParentWindow, OwnerScheme);
  owned_.emplace_back(face->Instance);
  // An instance of another scheme than the one the container was declared for would be wired to
  // points that are not there.
  if (!(face->Points == Points)) {
    const TFaceCounts& got = face->Points;
    std::fprintf(stderr,
                 "container declared with %zu work, %zu event, %zu var and %zu data points got an instance with "
                 "%zu, %zu, %zu and %zu\n",
                 Points.Works, Points.Events, Points.Vars, Points.Data, got.Works, got.Events, got.Vars, got.Data);
    std::abort();
  }
  if (wasStarted) RunStartupList();
  return face;
}

void THIMultiElementEx::doCall(TData& value, std::uint16_t i) {
  if (i >= Points.Works) FailPointIndex(i, Points.Works);
  if (Current) FireEvent(Current->Work[i], value);
}

void THIMultiElementEx::Value(TData& dest, std::uint16_t i) {
  if (i >= Points.Vars) FailPointIndex(i, Points.Vars);
  if (Current)
    ForwardRead(dest, Current->Vars[i]);
  else
    dest.Kind = kNoValue;
}

void THIEditMultiEx::doOut(TData& value, std::uint16_t i) {
  if (Owner) FireEvent(Owner->onEvent[i], value);
}

void THIEditMultiEx::Get(TData& dest, std::uint16_t i) {
  if (Owner)
    ForwardRead(dest, Owner->Data[i]);
  else
    dest.Kind = kNoValue;
}

THIEditMultiEx* TClassMultiBase::makeFace(const TFaceCounts& face) {
  Face = make<THIEditMultiEx>(face);
  Face->Owner = Container;
  Face->Instance = this;
  return Face;
}
