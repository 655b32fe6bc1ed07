// The background source dispatch driven through its boundary: selection states given by sources
// that log the order of their reads, the events it fires recorded.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "runtime/runtime.h"
#include "schemes/source_dispatch.h"
#include "tests/support/probes.h"

namespace {

using probes::Recorder;
using probes::Source;

// The values serve both as Data indexes and as onEvent indexes, so a state and its event share one
// number.
enum Event { kPicture = 0, kCamera = 1, kVideo = 2 };

class DispatchScheme : public TScheme {
 public:
  DispatchScheme() {
    Dispatch = make<THIMultiElementEx>(nullptr, this, 0, TClassMultiElementEx_1FD84D0::kFace);
    Picture = make<Source>(IntData(0), "picture", &Reads);
    Camera = make<Source>(IntData(0), "camera", &Reads);
    Video = make<Source>(IntData(0), "video", &Reads);
    Fired = make<Recorder>("fired");
    Dispatch->Data[TClassMultiElementEx_1FD84D0::kPictureSelected] = to<&Source::Value>(Picture);
    Dispatch->Data[TClassMultiElementEx_1FD84D0::kCameraSelected] = to<&Source::Value>(Camera);
    Dispatch->Data[TClassMultiElementEx_1FD84D0::kVideoSelected] = to<&Source::Value>(Video);
    for (std::uint16_t i = 0; i < TClassMultiElementEx_1FD84D0::kEventCount; ++i) Dispatch->onEvent[i] = probes::toRecorder(Fired, i);
    Dispatch->setFactory(MultiFactory<TClassMultiElementEx_1FD84D0>);
  }
  void dispatch() { probes::send<&THIMultiElementEx::doCall>(*Dispatch, EmptyData()); }

  THIMultiElementEx* Dispatch = nullptr;
  Source *Picture, *Camera, *Video;
  Recorder* Fired = nullptr;
  probes::Journal Reads;
};

using SourceDispatchTest = probes::GateTest;

// The first state equal to 1, in the order picture, camera, video, fires its event; the states
// after it are not read.
TEST_F(SourceDispatchTest, FiresTheFirstSelectedSourceReadingOnlyUpToIt) {
  // A state must equal 1, so 2 and -1 select nothing. Text is compared as text: "01" differs from
  // "1", the camera's 0 fails too, and the video's real 1.0 matches, which fires event 2 after
  // three reads.
  const struct {
    TData picture, camera, video;
    int fired;  // event index, -1 none
    probes::Journal reads;
  } cases[] = {
      {IntData(0), IntData(0), IntData(1), kVideo, {"picture", "camera", "video"}},
      {IntData(0), IntData(1), IntData(0), kCamera, {"picture", "camera"}},
      {IntData(1), IntData(0), IntData(0), kPicture, {"picture"}},
      {IntData(1), IntData(1), IntData(1), kPicture, {"picture"}},
      {IntData(0), IntData(1), IntData(1), kCamera, {"picture", "camera"}},
      {IntData(0), IntData(0), IntData(0), -1, {"picture", "camera", "video"}},
      {IntData(2), IntData(-1), IntData(0), -1, {"picture", "camera", "video"}},
      // Compared with the key 1 in the kind of the value read.
      {TextData("1"), IntData(1), IntData(0), kPicture, {"picture"}},
      {TextData("01"), IntData(0), RealData(1.0), kVideo, {"picture", "camera", "video"}},
      {RealData(1.5), EmptyData(), IntData(0), -1, {"picture", "camera", "video"}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    const auto& c = cases[i];
    // A new scheme for each case starts with an empty journal and no recorded calls.
    DispatchScheme s;
    s.Picture->Answer = c.picture;
    s.Camera->Answer = c.camera;
    s.Video->Answer = c.video;
    s.dispatch();
    EXPECT_EQ(s.Reads, c.reads);
    // -1 has no event index and would turn into 65535 in the cast below, so these cases end here.
    if (c.fired < 0) {
      EXPECT_EQ(s.Fired->count(), 0u);
      continue;
    }
    // Stops the test before Calls[0] is touched if nothing was recorded.
    ASSERT_EQ(s.Fired->count(), 1u);
    EXPECT_EQ(s.Fired->Calls[0].index, static_cast<std::uint16_t>(c.fired));
    EXPECT_EQ(s.Fired->last().Kind, kNone);
  }
}

TEST_F(SourceDispatchTest, UnlinkedStatesFireNothing) {
  DispatchScheme s;
  for (std::uint16_t i = 0; i < TClassMultiElementEx_1FD84D0::kDataCount; ++i) s.Dispatch->Data[i] = TEventLink{};
  s.dispatch();
  EXPECT_EQ(s.Fired->count(), 0u);
}

TEST_F(SourceDispatchTest, NothingFiresWhileTheGateIsClosed) {
  DispatchScheme s;
  // With the gate open this state would fire the video event, so the silence below is due to the
  // gate.
  s.Video->Answer = IntData(1);
  CloseGate();
  s.dispatch();
  // Opened again before the checks, so that the scheme is destroyed with the gate open.
  OpenGate();
  EXPECT_EQ(s.Fired->count(), 0u);
  // The closed gate stops the dispatch before its first read, not just before its event.
  EXPECT_TRUE(s.Reads.empty());
}

}  // namespace
