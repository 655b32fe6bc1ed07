// Containers wired the way the program's scheme classes wire them: an outer scheme holds a
// container element; its instance class builds a sub-scheme behind an inner face.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "tests/runtime/probes.h"

namespace {

// Builds three levels of nested containers and checks that events, values and data reads cross
// their boundaries in both directions. The top scheme's Box holds the middle instance, whose own
// container holds the inner one; calls go down through doCall and the face's Work links and return
// through doOut and onEvent. This log is shared by the logging elements and start actions, so one
// list shows the order of building, starting and freeing. The fixture clears it before each test.
std::vector<std::string> g_log;  // construction and destruction, in order

// An element that logs its life and every call of its work point.
class Logged : public TElement {
 public:
  // The parameter has been moved from by now, so the log line uses the member.
  explicit Logged(std::string name) : name_(std::move(name)) { g_log.push_back("make " + name_); }
  ~Logged() override { g_log.push_back("free " + name_); }
  void doIn(TData& v, std::uint16_t) {
    g_log.push_back("call " + name_);
    ChainValue(v, onOut, v);
  }
  TEventLink onOut;

 private:
  std::string name_;
};

// The innermost instance: work 0 → Tail → event 0; var 0 ← Answer; data 0 read by Reader.
class TClassMultiElementEx_Inner : public TClassMultiBase {
 public:
  static constexpr TFaceCounts kFace{1, 1, 1, 1};

  TClassMultiElementEx_Inner(THIMultiElementEx* c, platform::Window* p, TScheme* o) : TClassMultiBase(c, p, o) {
    makeFace(kFace);
    Tail = make<Logged>("inner.Tail");
    Answer = make<probes::Source>(IntData(77));
    Reader = make<probes::TwoReads>();
    Face->Work[0] = to<&Logged::doIn>(Tail);
    Tail->onOut = to<&THIEditMultiEx::doOut>(Face, 0);
    Face->Vars[0] = to<&probes::Source::Value>(Answer);
    Reader->A = to<&THIEditMultiEx::Get>(Face, 0);
    Reader->fallbackA = 7;
  }
  Logged* Tail;
  probes::Source* Answer;
  probes::TwoReads* Reader;
};

// The middle instance holds a container of its own. Work 0 → Head → Inner work 0;
// Inner event 0 → event 0; work 2 is left unconnected; var 1 is unconnected inside.
class TClassMultiElementEx_Middle : public TClassMultiBase {
 public:
  static constexpr TFaceCounts kFace{3, 1, 2, 1};

  TClassMultiElementEx_Middle(THIMultiElementEx* c, platform::Window* p, TScheme* o) : TClassMultiBase(c, p, o) {
    makeFace(kFace);
    Head = make<Logged>("middle.Head");
    Inner = make<THIMultiElementEx>(ParentWindow, this, 0, TClassMultiElementEx_Inner::kFace);
    Last = make<Logged>("middle.Last");
    Face->Work[0] = to<&Logged::doIn>(Head);
    Head->onOut = to<&THIMultiElementEx::doCall>(Inner, 0);
    Inner->onEvent[0] = to<&THIEditMultiEx::doOut>(Face, 0);
    Face->Vars[0] = to<&THIMultiElementEx::Value>(Inner, 0);
    Inner->Data[0] = to<&THIEditMultiEx::Get>(Face, 0);  // passes the outer data point through
    Inner->setFactory(MultiFactory<TClassMultiElementEx_Inner>);
  }
  Logged* Head;
  THIMultiElementEx* Inner;
  Logged* Last;
};

class TClassTop : public TScheme {
 public:
  explicit TClassTop(bool linkData) {
    First = make<Logged>("top.First");
    Box = make<THIMultiElementEx>(nullptr, this, 0, TClassMultiElementEx_Middle::kFace);
    Sink = make<probes::Recorder>();
    Outside = make<probes::Source>(IntData(31));
    Box->onEvent[0] = to<&probes::Recorder::doRecord>(Sink);
    if (linkData) Box->Data[0] = to<&probes::Source::Value>(Outside);
    Box->setFactory(MultiFactory<TClassMultiElementEx_Middle>);
  }
  Logged* First;
  THIMultiElementEx* Box;
  probes::Recorder* Sink;
  probes::Source* Outside;

  // The cast is unchecked and holds because the constructor set the factory for exactly this
  // class; inner() relies on the same for the level below.
  TClassMultiElementEx_Middle* middle() { return static_cast<TClassMultiElementEx_Middle*>(Box->Current->Instance); }
  TClassMultiElementEx_Inner* inner() {
    return static_cast<TClassMultiElementEx_Inner*>(middle()->Inner->Current->Instance);
  }
};

class Containers : public probes::GateTest {
 protected:
  void SetUp() override {
    g_log.clear();
    // The startup list and its flag outlive a test, so they are reset before the next one builds
    // anything.
    ResetStartup();
    GateTest::SetUp();
  }
};

TEST_F(Containers, CallGoesInThroughTwoLevelsAndComesBackOut) {
  TClassTop top(true);
  TData v = TextData("hello");
  // The path is middle.Head, inner.Tail, the inner container's event 0, the Box's event 0 and then
  // Sink, with the text unchanged.
  FireEvent(to<&THIMultiElementEx::doCall>(top.Box, 0), v);
  ASSERT_EQ(top.Sink->Calls.size(), 1u);
  EXPECT_EQ(top.Sink->Calls[0].value.Text.str(), "hello");
  EXPECT_EQ(top.Box->Instances.size(), 1u);
  EXPECT_EQ(top.Box->Current, top.Box->Instances[0]);
  EXPECT_EQ(top.Box->Current->Owner, top.Box);
}

TEST_F(Containers, ValueReadsThroughNestedBoundaries) {
  TClassTop top(true);
  TData ev;
  // The empty event makes the read follow the link through both faces to Answer; a result of 5
  // would mean the link gave nothing.
  EXPECT_EQ(ReadInteger(ev, to<&THIMultiElementEx::Value>(top.Box, 0), 5), 77);
}

TEST_F(Containers, UnconnectedInnerWorkPointLeavesCallerValueAlone) {
  TClassTop top(true);
  TData v = IntData(9);
  FireEvent(to<&THIMultiElementEx::doCall>(top.Box, 2), v);
  EXPECT_EQ(v.Kind, kInteger);
  EXPECT_EQ(v.Int, 9);
  EXPECT_TRUE(top.Sink->Calls.empty());
}

TEST_F(Containers, UnconnectedInnerVarFallsBackToTheOuterEventValue) {
  TClassTop top(true);
  TData ev = IntData(4);
  // The result is the event's own 4, not the fallback 0, and reading takes the value out of the
  // event, which is left empty.
  EXPECT_EQ(ReadInteger(ev, to<&THIMultiElementEx::Value>(top.Box, 1), 0), 4);
  EXPECT_EQ(ev.Kind, kNone);
}

TEST_F(Containers, InnerReadOfUnlinkedOuterDataPointUsesItsOwnFallback) {
  TClassTop unlinked(false);
  // The read climbs from the inner face through the middle one to the Box's data point, finds no
  // link there and returns Reader's 7. With the link it returns 31.
  FireEmpty(to<&probes::TwoReads::doRead>(unlinked.inner()->Reader));
  EXPECT_EQ(unlinked.inner()->Reader->first, 7);

  TClassTop linked(true);
  FireEmpty(to<&probes::TwoReads::doRead>(linked.inner()->Reader));
  EXPECT_EQ(linked.inner()->Reader->first, 31);
}

TEST_F(Containers, BuildOrderAndReverseDestructionWithoutCalls) {
  {
    TClassTop top(true);
    // An instance is built at its container's finishing call, after every element of its scheme.
    EXPECT_EQ(g_log, (std::vector<std::string>{"make top.First", "make middle.Head", "make middle.Last",
                                               "make inner.Tail"}));
    g_log.clear();
    // The scheme is destroyed at the closing brace below, with the gate already closed.
    CloseGate();  // as at the end of the run
  }
  // Elements go in reverse order of making. The inner container was made between Head and Last, so
  // its instance's Tail is freed between them, although it was built after both.
  EXPECT_EQ(g_log, (std::vector<std::string>{"free middle.Last", "free inner.Tail", "free middle.Head",
                                             "free top.First"}));
}

// A link to a point past those declared is a wiring fault: it ends the program at once, naming
// the index, in every build, whichever side of the boundary it is made or used on.
using ContainersDeathTest = Containers;

TEST_F(ContainersDeathTest, APointPastTheDeclaredOnesEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TClassTop top(true);  // Middle: 3 work, 1 event, 2 var, 1 data points
  THIEditMultiEx* face = top.Box->Current;
  const struct {
    const char* name;
    std::function<void()> fault;
    const char* message;
  } rows[] = {
      {"outer data link", [&] { top.Box->Data[1] = TEventLink{}; }, "point index 1 out of range"},
      {"outer event link", [&] { top.Box->onEvent[1] = TEventLink{}; }, "point index 1 out of range"},
      {"inner work link", [&] { face->Work[3] = TEventLink{}; }, "point index 3 out of range"},
      {"inner var link", [&] { face->Vars[2] = TEventLink{}; }, "point index 2 out of range"},
      {"call", [&] { FireEmpty(to<&THIMultiElementEx::doCall>(top.Box, 3)); }, "point index 3 out of range"},
      {"read", [&] { TData v; ReadData(to<&THIMultiElementEx::Value>(top.Box, 2), v); }, "point index 2 out of range"},
      {"fire from inside", [&] { FireEmpty(to<&THIEditMultiEx::doOut>(face, 1)); }, "point index 1 out of range"},
      {"read from inside", [&] { TData v; ReadData(to<&THIEditMultiEx::Get>(face, 7), v); }, "point index 7 out of range"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_DEATH(r.fault(), r.message);
  }
  // The last point of each kind is there.
  top.Box->Data[0] = TEventLink{};
  face->Work[2] = TEventLink{};
  FireEmpty(to<&THIMultiElementEx::doCall>(top.Box, 2));
}

// A container declared for one scheme and handed another scheme's factory.
class TClassMismatchedTop : public TScheme {
 public:
  TClassMismatchedTop() {
    Box = make<THIMultiElementEx>(nullptr, this, 0, TClassMultiElementEx_Inner::kFace);
    Box->setFactory(MultiFactory<TClassMultiElementEx_Middle>);
  }
  THIMultiElementEx* Box;
};

TEST_F(ContainersDeathTest, AnInstanceOfAnotherSchemeEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(TClassMismatchedTop(),
               "container declared with 1 work, 1 event, 1 var and 1 data points got an instance with 3, 1, 2 and 1");
}

// A form-like element that registers a start action, as window forms do.
class Starter : public TElement {
 public:
  explicit Starter(std::string name) : name_(std::move(name)) {
    // The list keeps a bare pointer to this element, so the element must still exist when the list
    // runs. The lambda captures nothing and gets the object through the void pointer.
    AddStartupAction([](void* self) { static_cast<Starter*>(self)->start(); }, this);
  }
  void start() { g_log.push_back("start " + name_); }

 private:
  std::string name_;
};

class TClassStarterInstance : public TClassMultiBase {
 public:
  static constexpr TFaceCounts kFace{};

  TClassStarterInstance(THIMultiElementEx* c, platform::Window* p, TScheme* o) : TClassMultiBase(c, p, o) {
    makeFace(kFace);
    make<Starter>("instance");
    g_log.push_back(IsStarted() ? "built started" : "built not started");
  }
};

class TClassStarterTop : public TScheme {
 public:
  TClassStarterTop() {
    make<Starter>("top");
    Box = make<THIMultiElementEx>(nullptr, this, 0, TClassStarterInstance::kFace);
    Box->setFactory(MultiFactory<TClassStarterInstance>);
  }
  THIMultiElementEx* Box;
};

TEST_F(Containers, StartActionsWaitForTheProgramStartWhenBuiltDuringConstruction) {
  TClassStarterTop top;
  EXPECT_EQ(g_log, (std::vector<std::string>{"built not started"}));
  RunStartupList();
  EXPECT_TRUE(IsStarted());
  EXPECT_EQ(g_log, (std::vector<std::string>{"built not started", "start top", "start instance"}));
}

TEST_F(Containers, InstanceBuiltAfterStartRunsTheListAtOnceWithTheFlagCleared) {
  // Nothing is registered yet, so this run only sets the started flag.
  RunStartupList();
  ASSERT_TRUE(IsStarted());
  TClassStarterTop top;  // built while the program runs
  // The flag reads as cleared while the instance is built; afterwards both waiting actions run
  // without another RunStartupList call here, and the flag is set again.
  EXPECT_EQ(g_log, (std::vector<std::string>{"built not started", "start top", "start instance"}));
  EXPECT_TRUE(IsStarted());
}

TEST_F(Containers, StartupListRunsActionsAddedWhileRunning) {
  struct Adder {
    static void first(void*) {
      g_log.push_back("first");
      AddStartupAction([](void*) { g_log.push_back("added"); }, nullptr);
    }
  };
  // The first action adds a second while the list is running, and the same run must reach it.
  AddStartupAction(&Adder::first, nullptr);
  RunStartupList();
  EXPECT_EQ(g_log, (std::vector<std::string>{"first", "added"}));
  RunStartupList();
  EXPECT_EQ(g_log.size(), 2u);  // the list was emptied
}

TEST(Scheme, RootIsClearedWithItsScheme) {
  {
    struct Root : TScheme {
      Root() { SchemeRoot = this; }
    } root;
    EXPECT_EQ(SchemeRoot, &root);
  }
  // The scheme's destruction resets the global pointer, so it does not point at a dead object.
  EXPECT_EQ(SchemeRoot, nullptr);
}

}  // namespace
