// The background source selector driven through its boundary on a window the size of the control
// window, clicked as the user clicks; then wired to the source dispatch as the control window
// wires them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/form.h"
#include "runtime/runtime.h"
#include "schemes/source_dispatch.h"
#include "schemes/source_selector.h"
#include "tests/support/probes.h"

namespace {

using probes::Recorder;
using States = std::vector<std::int32_t>;  // picture, camera, video

using PanelScheme = TClassChildPanelEx_36C5A10;
using DispatchScheme = TClassMultiElementEx_1FD84D0;
// A button by the number its event and var point share.
enum Button : std::uint16_t {
  kPicture = PanelScheme::kPictureChosen,
  kCamera = PanelScheme::kCameraChosen,
  kVideo = PanelScheme::kVideoChosen
};

// The three var points read through the container, as the parent reads them.
States readStates(THIMultiElementEx& panel) {
  States s;
  for (std::uint16_t i = 0; i < PanelScheme::kVarCount; ++i) {
    TData d;
    panel.Value(d, i);
    EXPECT_EQ(d.Kind, kInteger) << "var " << i;
    s.push_back(d.Int);
  }
  return s;
}

class SelectorScheme : public TScheme {
 public:
  explicit SelectorScheme(platform::Window* host) {
    Panel = make<THIMultiElementEx>(host, this, 0, PanelScheme::kFace);
    Chosen = make<Recorder>("chosen");
    // Each event with the states read while it fires, as the dispatch reads them.
    Chosen->Action = [this](TData&, std::uint16_t) { StatesAtEvent.push_back(readStates(*Panel)); };
    for (std::uint16_t i = 0; i < PanelScheme::kEventCount; ++i) Panel->onEvent[i] = probes::toRecorder(Chosen, i);
    Panel->setFactory(MultiFactory<TClassChildPanelEx_36C5A10>);
  }
  TClassChildPanelEx_36C5A10& inner() const {
    return *static_cast<TClassChildPanelEx_36C5A10*>(Panel->Current->Instance);
  }
  THIRadioButton* button(Button b) const {
    return b == kPicture ? inner().PictureRadio : b == kCamera ? inner().CameraRadio : inner().VideoRadio;
  }
  void click(Button b) const { button(b)->radio()->click(); }

  THIMultiElementEx* Panel = nullptr;
  Recorder* Chosen = nullptr;
  std::vector<States> StatesAtEvent;
};

class SourceSelectorTest : public probes::GateTest {
 protected:
  void SetUp() override {
    GateTest::SetUp();
    host.setBounds(0, 0, 821, 616);
  }
  platform::Form host;
};

TEST_F(SourceSelectorTest, StartsWithVideoSelectedAndNothingFired) {
  SelectorScheme s(&host);
  EXPECT_EQ(readStates(*s.Panel), (States{0, 0, 1}));
  EXPECT_EQ(s.Chosen->count(), 0u);
}

TEST_F(SourceSelectorTest, PanelAndButtonsSitAtTheirPlaces) {
  SelectorScheme s(&host);
  const TClassChildPanelEx_36C5A10& in = s.inner();
  platform::Window* panel = in.SourceFrame->window();
  EXPECT_EQ(panel->parent(), &host);
  EXPECT_TRUE(panel->isVisible());
  // 575..805 by 345..381 on the control window: right of "загрузка AVI" and "загрузка JPG" (470..569).
  EXPECT_EQ(panel->left(), 575);
  EXPECT_EQ(panel->top(), 345);
  EXPECT_EQ(panel->width(), 231);
  EXPECT_EQ(panel->height(), 37);
  EXPECT_GE(panel->left(), 470 + 100);

  // Left to right "картинка", "видео", "Камера", each on the panel, visible and enabled.
  const struct {
    Button b;
    int left, width;
    const char* caption;
  } places[] = {{kPicture, 10, 70, "картинка"}, {kVideo, 90, 55, "видео"}, {kCamera, 155, 65, "Камера"}};
  for (const auto& p : places) {
    SCOPED_TRACE(p.caption);
    platform::Window* w = s.button(p.b)->window();
    EXPECT_EQ(w->parent(), panel);
    EXPECT_EQ(w->text(), p.caption);
    EXPECT_EQ(w->left(), p.left);
    EXPECT_EQ(w->top(), 10);
    EXPECT_EQ(w->width(), p.width);
    EXPECT_EQ(w->height(), 20);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->color(), 0x00C0C0C0u);
    EXPECT_EQ(w->font().name, "MS Sans Serif");
    EXPECT_EQ(w->font().pointSize, 8);
  }
  // The frame: a 1-pixel border in the panel colour, then a raised bevel (light upper and left
  // edges, dark lower and right edges), then the button face.
  const platform::Handle h = panel->handle();
  const platform::Color face = platform::resolveColor(platform::SystemColor(15));
  const platform::Color light = platform::resolveColor(platform::SystemColor(20));
  const platform::Color dark = platform::resolveColor(platform::SystemColor(16));
  ASSERT_NE(light, dark);
  EXPECT_EQ(platform::windowPixel(h, 0, 0), face);
  EXPECT_EQ(platform::windowPixel(h, 230, 36), face);
  EXPECT_EQ(platform::windowPixel(h, 1, 1), light);
  EXPECT_EQ(platform::windowPixel(h, 100, 1), light);
  EXPECT_EQ(platform::windowPixel(h, 1, 20), light);
  EXPECT_EQ(platform::windowPixel(h, 229, 35), dark);
  EXPECT_EQ(platform::windowPixel(h, 100, 35), dark);
  EXPECT_EQ(platform::windowPixel(h, 229, 20), dark);
  EXPECT_EQ(platform::windowPixel(h, 2, 2), face);
}

// A click selects its button, clears the others and fires that button's event once, with the
// empty value; the parent reading in answer finds exactly the clicked button selected.
TEST_F(SourceSelectorTest, ClickFiresItsEventOnceAfterTheSelectionChanged) {
  const struct {
    Button b;
    States states;
  } cases[] = {{kCamera, {0, 1, 0}}, {kPicture, {1, 0, 0}}, {kVideo, {0, 0, 1}}};
  SelectorScheme s(&host);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.b);
    const std::size_t before = s.Chosen->count();
    s.click(c.b);
    ASSERT_EQ(s.Chosen->count(), before + 1);
    EXPECT_EQ(s.Chosen->Calls.back().index, static_cast<std::uint16_t>(c.b));
    EXPECT_EQ(s.Chosen->last().Kind, kNone);
    EXPECT_EQ(s.StatesAtEvent.back(), c.states);
    EXPECT_EQ(readStates(*s.Panel), c.states);
  }
}

TEST_F(SourceSelectorTest, ClickingTheSelectedButtonFiresAgainAndKeepsTheStates) {
  SelectorScheme s(&host);
  s.click(kVideo);  // selected from the start
  s.click(kCamera);
  s.click(kCamera);
  ASSERT_EQ(s.Chosen->count(), 3u);
  EXPECT_EQ(s.Chosen->Calls[0].index, kVideo);
  EXPECT_EQ(s.Chosen->Calls[1].index, kCamera);
  EXPECT_EQ(s.Chosen->Calls[2].index, kCamera);
  EXPECT_EQ(s.StatesAtEvent, (std::vector<States>{{0, 0, 1}, {0, 1, 0}, {0, 1, 0}}));
}

// --- Selector and dispatch together, as the control window wires them -------------------------

class SourceScheme : public TScheme {
 public:
  explicit SourceScheme(platform::Window* host) {
    Dispatch = make<THIMultiElementEx>(nullptr, this, 0, DispatchScheme::kFace);
    Panel = make<THIMultiElementEx>(host, this, 0, PanelScheme::kFace);
    Source = make<Recorder>("source");
    // As the control window links them: each button's number is its source's in the dispatch.
    for (std::uint16_t i = 0; i < PanelScheme::kEventCount; ++i) {
      Panel->onEvent[i] = to<&THIMultiElementEx::doCall>(Dispatch, DispatchScheme::kDispatch);
      Dispatch->Data[i] = to<&THIMultiElementEx::Value>(Panel, i);
      Dispatch->onEvent[i] = probes::toRecorder(Source, i);
    }
    Dispatch->setFactory(MultiFactory<TClassMultiElementEx_1FD84D0>);
    Panel->setFactory(MultiFactory<TClassChildPanelEx_36C5A10>);
  }
  void click(THIRadioButton* (TClassChildPanelEx_36C5A10::*button)) const {
    (static_cast<TClassChildPanelEx_36C5A10*>(Panel->Current->Instance)->*button)->radio()->click();
  }
  std::vector<std::uint16_t> sources() const {
    std::vector<std::uint16_t> out;
    for (const Recorder::Call& c : Source->Calls) out.push_back(c.index);
    return out;
  }

  THIMultiElementEx* Dispatch = nullptr;
  THIMultiElementEx* Panel = nullptr;
  Recorder* Source = nullptr;
};

TEST_F(SourceSelectorTest, ClicksDispatchTheChosenSource) {
  SourceScheme s(&host);
  probes::send<&THIMultiElementEx::doCall>(*s.Dispatch, EmptyData());  // the dispatch at start
  EXPECT_EQ(s.sources(), (std::vector<std::uint16_t>{kVideo}));
  s.click(&TClassChildPanelEx_36C5A10::CameraRadio);
  s.click(&TClassChildPanelEx_36C5A10::PictureRadio);
  s.click(&TClassChildPanelEx_36C5A10::PictureRadio);
  s.click(&TClassChildPanelEx_36C5A10::VideoRadio);
  EXPECT_EQ(s.sources(), (std::vector<std::uint16_t>{kVideo, kCamera, kPicture, kPicture, kVideo}));
}

}  // namespace
