#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/scheme.h"

namespace platform {
class Window;
}
class THIWin;
class THIEditMultiEx;
class THIMultiElementEx;
class TClassMultiBase;

// Builds one instance of a container's sub-scheme and returns its inner face.
using TFactory = THIEditMultiEx* (*)(THIMultiElementEx* container, platform::Window* parent, TScheme* owner);

// A container element as its parent scheme sees it: numbered points that lead into the
// sub-scheme of its instance.
class THIMultiElementEx : public TElement {
 public:
  THIMultiElementEx(platform::Window* parentWindow, TScheme* ownerScheme, std::uint8_t mode, std::size_t events,
                    std::size_t data);
  ~THIMultiElementEx() override;

  // Work point i: the event value goes to inner work link i.
  void doCall(TData& value, std::uint16_t i);
  // Var point i: reads inner var link i ("no value" when it is unconnected).
  void Value(TData& dest, std::uint16_t i);

  // The finishing call of the parent's constructor; with Mode 0 the instance is built at once.
  void setFactory(TFactory factory);

  THIEditMultiEx* Current = nullptr;
  TFactory Factory = nullptr;
  std::vector<THIEditMultiEx*> Instances;
  platform::Window* ParentWindow = nullptr;
  std::uint8_t Mode = 0;
  TLinkArray onEvent;  // event point i, fired from inside through the face's doOut i
  TLinkArray Data;     // data point i, read from inside through the face's Get i
  TScheme* OwnerScheme = nullptr;

 private:
  THIEditMultiEx* buildInstance();
  std::vector<std::unique_ptr<TClassMultiBase>> owned_;
};

// The inner face of a container instance: the sub-scheme's side of the boundary.
class THIEditMultiEx : public TElement {
 public:
  THIEditMultiEx(std::size_t works, std::size_t vars) : Work(works), Vars(vars) {}

  // Fires the container's event point i.
  void doOut(TData& value, std::uint16_t i);
  // Reads the container's data point i ("no value" when it is unconnected outside).
  void Get(TData& dest, std::uint16_t i);

  THIMultiElementEx* Owner = nullptr;
  TClassMultiBase* Instance = nullptr;
  TLinkArray Work;  // where work point i of the container goes inside
  TLinkArray Vars;  // where var point i of the container reads inside
};

// The base of every container instance class.
class TClassMultiBase : public TScheme {
 public:
  TClassMultiBase(THIMultiElementEx* container, platform::Window* parent, TScheme* owner)
      : Container(container), ParentWindow(parent), OwnerScheme(owner) {}

  THIWin* Window = nullptr;  // the instance's form or panel element, when it has one
  THIEditMultiEx* Face = nullptr;

 protected:
  // Creates the inner face with its numbers of work and var points.
  THIEditMultiEx* makeFace(std::size_t works, std::size_t vars);

  THIMultiElementEx* Container;
  platform::Window* ParentWindow;
  TScheme* OwnerScheme;
};

// The factory of instance class T.
template <class T>
THIEditMultiEx* MultiFactory(THIMultiElementEx* container, platform::Window* parent, TScheme* owner) {
  return (new T(container, parent, owner))->Face;
}
