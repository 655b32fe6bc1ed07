/*
 * Links a container element to the instances its factory builds. Calls and reads go inward by
 * index through Current's Work and Vars, and outward through the owner's onEvent and Data. An
 * index out of range drops the call or yields kNoValue.
 */
#include "runtime/container.h"

#include "runtime/fire.h"
#include "runtime/read.h"
#include "runtime/startup.h"

THIMultiElementEx::THIMultiElementEx(platform::Window* parentWindow, TScheme* ownerScheme, std::uint8_t mode,
                                     std::size_t events, std::size_t data)
    : ParentWindow(parentWindow), Mode(mode), onEvent(events), Data(data), OwnerScheme(ownerScheme) {}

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
  // A nested build finds the flag cleared and skips this, so the outermost one runs the list after
  // its whole instance exists.
  if (wasStarted) RunStartupList();
  return face;
}

void THIMultiElementEx::doCall(TData& value, std::uint16_t i) {
  if (Current && i < Current->Work.size()) FireEvent(Current->Work[i], value);
}

void THIMultiElementEx::Value(TData& dest, std::uint16_t i) {
  if (Current && i < Current->Vars.size())
    ForwardRead(dest, Current->Vars[i]);
  else
    dest.Kind = kNoValue;
}

void THIEditMultiEx::doOut(TData& value, std::uint16_t i) {
  if (Owner && i < Owner->onEvent.size()) FireEvent(Owner->onEvent[i], value);
}

void THIEditMultiEx::Get(TData& dest, std::uint16_t i) {
  if (Owner && i < Owner->Data.size())
    ForwardRead(dest, Owner->Data[i]);
  else
    dest.Kind = kNoValue;
}

THIEditMultiEx* TClassMultiBase::makeFace(std::size_t works, std::size_t vars) {
  Face = make<THIEditMultiEx>(works, vars);
  Face->Owner = Container;
  // buildInstance hands this pointer to owned_, so it must be set before the factory returns the
  // face.
  Face->Instance = this;
  return Face;
}
