#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/scheme.h"

namespace platform {
class Window;
}
class THIEditMultiEx;
class THIMultiElementEx;
class TClassMultiBase;

// How many points of each kind a container has. Each container scheme declares its own once, in
// its header, as kFace beside the enums that name the points:
//   enum Work : std::uint16_t { kStartVideo, kChooseVideo, kWorkCount };
//   ...
//   static constexpr TFaceCounts kFace{kWorkCount, kEventCount, kVarCount, kDataCount};
// The container element and the instance's inner face are both made from it.
struct TFaceCounts {
  std::size_t Works = 0;   // work points: the container's doCall i goes inside
  std::size_t Events = 0;  // event points: fired from inside
  std::size_t Vars = 0;    // var points: the container's Value i reads inside
  std::size_t Data = 0;    // data points: read from inside

  friend bool operator==(const TFaceCounts&, const TFaceCounts&) = default;
};

// Builds one instance of a container's sub-scheme and returns its inner face.
using TFactory = THIEditMultiEx* (*)(THIMultiElementEx* container, platform::Window* parent, TScheme* owner);

// A container element as its parent scheme sees it: numbered points that lead into the
// sub-scheme of its instance.
class THIMultiElementEx : public TElement {
 public:
  // A container of the scheme whose points `face` counts (that scheme's kFace).
  THIMultiElementEx(platform::Window* parentWindow, TScheme* ownerScheme, std::uint8_t mode, const TFaceCounts& face);
  ~THIMultiElementEx() override;

  // Work point i: the event value goes to inner work link i.
  void doCall(TData& value, std::uint16_t i);
  // Var point i: reads inner var link i ("no value" when it is unconnected).
  void Value(TData& dest, std::uint16_t i);
  // A point index past the declared points, on either side of the boundary, ends the program
  // (FailPointIndex).

  // The finishing call of the parent's constructor; with Mode 0 the instance is built at once.
  // An instance whose face counts other points than the container's ends the program.
  void setFactory(TFactory factory);

  const TFaceCounts Points;  // as the scheme it holds declares them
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
  explicit THIEditMultiEx(const TFaceCounts& face) : Points(face), Work(face.Works), Vars(face.Vars) {}

  // Fires the container's event point i.
  void doOut(TData& value, std::uint16_t i);
  // Reads the container's data point i ("no value" when it is unconnected outside).
  void Get(TData& dest, std::uint16_t i);

  const TFaceCounts Points;  // as the instance's scheme declares them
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

  THIEditMultiEx* Face = nullptr;

 protected:
  // Creates the inner face with the work and var points the scheme declares (its kFace).
  THIEditMultiEx* makeFace(const TFaceCounts& face);

  THIMultiElementEx* Container;
  platform::Window* ParentWindow;
  TScheme* OwnerScheme;
};

// The factory of instance class T.
template <class T>
THIEditMultiEx* MultiFactory(THIMultiElementEx* container, platform::Window* parent, TScheme* owner) {
  return (new T(container, parent, owner))->Face;
}
