#pragma once
// Small elements for tests: they record what reaches them and answer reads with set values,
// so that a test scheme can be wired exactly like a program scheme.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace probes {

// Opens the event gate for every test of the fixture and closes it afterwards.
class GateTest : public ::testing::Test {
 protected:
  void SetUp() override { OpenGate(); }
  void TearDown() override { CloseGate(); }
};

// A value as readable text: "empty", "int 5", "str abc", "real 2.5", "stream", "bitmap",
// "array", "novalue"; a chained value gets a "chained " prefix.
inline std::string Show(const TData& v) {
  std::string prefix = v.isChained() ? "chained " : "";
  switch (v.Kind & ~kChained) {
    case kNone: return prefix + "empty";
    case kInteger: return prefix + "int " + std::to_string(v.Int);
    case kString: return prefix + "str " + v.Text.str();
    case kReal: return prefix + "real " + RealToText(v.Real).str();
    case kStream: return prefix + "stream";
    case kBitmap: return prefix + "bitmap";
    case kArray: return prefix + "array";
    case kNoValue: return prefix + "novalue";
    default: return prefix + "kind " + std::to_string(v.Kind);
  }
}

// The order in which probes were reached, by name, across several probes.
using Journal = std::vector<std::string>;

// Records every value its work point receives. Address tells whether the value was the caller's
// own record (a chained result arrives in it) or a fresh value (a plain fire); gateOpen is the
// event gate's state when the value came.
class Recorder : public TElement {
 public:
  struct Call {
    TData value;
    std::uint16_t index;
    const TData* address;
    bool gateOpen;
  };

  explicit Recorder(std::string name = "rec", Journal* journal = nullptr)
      : Name(std::move(name)), Log(journal) {}

  void doRecord(TData& v, std::uint16_t index) {
    Calls.push_back({CopyData(v), index, &v, IsGateOpen()});
    if (Log) Log->push_back(Name);
    if (Action) Action(v, index);
  }

  std::size_t count() const { return Calls.size(); }
  const TData& last() const { return Calls.back().value; }
  // Every received value shown, in order.
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (const Call& c : Calls) out.push_back(Show(c.value));
    return out;
  }
  // The integer field of every received value, in order.
  std::vector<std::int32_t> ints() const {
    std::vector<std::int32_t> out;
    for (const Call& c : Calls) out.push_back(c.value.Int);
    return out;
  }
  // The gate's state at every received value, in order.
  std::vector<bool> gates() const {
    std::vector<bool> out;
    for (const Call& c : Calls) out.push_back(c.gateOpen);
    return out;
  }

  std::string Name;
  Journal* Log;
  std::vector<Call> Calls;
  std::function<void(TData&, std::uint16_t)> Action;  // runs after recording, may change the value
};

// Answers every read with a set value and counts the reads.
class Source : public TElement {
 public:
  explicit Source(TData answer = TData{}, std::string name = "src", Journal* journal = nullptr)
      : Answer(std::move(answer)), Name(std::move(name)), Log(journal) {}

  void Value(TData& dest, std::uint16_t) {
    ++Reads;
    if (Log) Log->push_back(Name);
    dest = Answer;
  }

  TData Answer;
  std::string Name;
  Journal* Log;
  int Reads = 0;
};

// Owns a list of values and offers it as an array value (Get item and Count).
class ArraySource : public TElement {
 public:
  explicit ArraySource(std::vector<TData> items = {}) : Items(std::move(items)) {
    Access.Element = this;
    Access.GetItem = [](void* e, TData& index, TData& item) {
      auto* self = static_cast<ArraySource*>(e);
      const std::int32_t i = ToIndex(index);
      if (i < 0 || static_cast<std::size_t>(i) >= self->Items.size()) return false;
      item = self->Items[static_cast<std::size_t>(i)];
      return true;
    };
    Access.Count = [](void* e) { return static_cast<std::int32_t>(static_cast<ArraySource*>(e)->Items.size()); };
  }

  void Array(TData& dest, std::uint16_t) { dest = ArrayData(&Access); }

  std::vector<TData> Items;
  TArrayAccess Access;
};

// Sends a value to a work point through the fire routine, as a linked event would.
template <auto Op, class E>
void send(E& element, TData value) {
  FireEvent(to<Op>(&element), value);
}

// A link to a recorder's work point, for brevity in test schemes.
inline TEventLink toRecorder(Recorder* r, std::uint16_t index = 0) { return to<&Recorder::doRecord>(r, index); }

}  // namespace probes
