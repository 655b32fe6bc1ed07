#pragma once
// The control window's face as a person sees it on the screen: the background of each control at a
// place away from its text, the window's own colour and the system button face.
#include "platform/gui/window.h"
#include "tests/app/running_program.h"

namespace xvfb {

// What the control window shows at its places: the background of each control (a part of its face
// away from its text), and the window's own colour.
struct Swatch {
  const char* name;
  int x, y;  // in the client area
  Rgb colour;
};
constexpr Rgb kSky{166, 202, 240}, kYellow{255, 255, 0}, kGreen{0, 255, 0}, kTeal{0, 128, 128}, kBlue{0, 0, 255},
    kAqua{0, 255, 255}, kBlack{0, 0, 0}, kFace{147, 183, 191};
// Labels at 1 pixel in from their top-left corner, edits 4 in (inside the sunken edge, left of
// the centred text), check boxes at the top right of their face.
const Swatch kSwatches[] = {
    {"CounterLabel", 551, 16, kSky},           {"CounterEdit", 699, 14, kBlack},
    {"DivisionLabel", 621, 46, kSky},          {"DivisionEdit", 769, 44, kBlue},
    {"SourceWidthLabel", 511, 76, kSky},       {"SourceWidthEdit", 609, 74, kTeal},
    {"SourceHeightLabel", 666, 76, kSky},      {"SourceHeightEdit", 764, 74, kTeal},
    {"TimerPeriodLabel", 571, 106, kSky},      {"TimerPeriodEdit", 744, 104, kSky},
    {"RandomIntensityLabel", 571, 136, kSky},  {"RandomIntensityEdit", 744, 134, kSky},
    {"BlurLabel", 681, 166, kSky},             {"BlurEdit", 744, 164, kGreen},
    {"RandomFiltersCheck", 723, 201, kGreen},  {"GlowCheck", 803, 201, kGreen},
    {"FiltersCheck", 723, 226, kGreen},        {"NegativeCheck", 803, 226, kGreen},
    {"FrameSourceCheck", 803, 261, kTeal},     {"RandomPlacementCheck", 648, 286, kTeal},
    {"RandomSamplingCheck", 803, 286, kTeal},  {"BackgroundSourceHeading", 601, 321, kYellow},
    {"PicturesHeading", 536, 406, kYellow},    {"TwoPicturesCheck", 613, 431, kTeal},
    {"RotationCheck", 688, 431, kTeal},        {"PictureStepLabel", 701, 431, kSky},
    {"PictureStepEdit", 739, 429, kBlue},      {"PictureWidthLabel", 541, 461, kSky},
    {"PictureWidthEdit", 599, 459, kGreen},    {"PictureHeightLabel", 686, 461, kSky},
    {"PictureHeightEdit", 739, 459, kGreen},   {"SoundControlHeading", 591, 501, kYellow},
    {"TagDelayLabel", 586, 556, kSky},         {"TagDelayEdit", 744, 554, kAqua},
    {"window", 300, 400, kFace},               {"window", 20, 580, kFace},
};
// Buttons at 4 in from their bottom-left corner (left of the centred caption, below the lighter
// top of the face), the source panel at its corners beside the radio buttons: the system button
// face.
const Swatch kButtonFaces[] = {
    {"LoadAviButton", 474, 350, {}},     {"LoadJpgButton", 474, 375, {}},      {"LoadMp3Button", 574, 540, {}},
    {"RestartAudioButton", 684, 540, {}}, {"StopAudioButton", 749, 540, {}},   {"SourcePanel", 578, 378, {}},
    {"SourcePanel", 800, 350, {}},
};

// Checks every swatch of the layout on a screenshot, the control window's client area at `origin`.
template <class Shot>
void expectControlWindowLayout(const Shot& shot, const Geometry& origin) {
  const auto at = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * shot.width + x) * 3;
    return Rgb{shot.rgb[i], shot.rgb[i + 1], shot.rgb[i + 2]};
  };
  const auto inShot = [&](int x, int y) { return x >= 0 && y >= 0 && x < shot.width && y < shot.height; };
  for (const Swatch& s : kSwatches) {
    const int x = origin.x + s.x, y = origin.y + s.y;
    ASSERT_TRUE(inShot(x, y)) << s.name << " lies outside the screenshot";
    const Rgb c = at(x, y);
    EXPECT_EQ(c, s.colour) << s.name << " at " << s.x << ", " << s.y << " shows (" << c.r << ", " << c.g << ", " << c.b
                           << ")";
  }
  const platform::Color face = platform::resolveColor(platform::SystemColor(15));
  const Rgb buttonFace{platform::RedOf(face), platform::GreenOf(face), platform::BlueOf(face)};
  for (const Swatch& s : kButtonFaces) {
    const int x = origin.x + s.x, y = origin.y + s.y;
    ASSERT_TRUE(inShot(x, y)) << s.name << " lies outside the screenshot";
    const Rgb c = at(x, y);
    EXPECT_EQ(c, buttonFace) << s.name << " at " << s.x << ", " << s.y << " shows (" << c.r << ", " << c.g << ", "
                             << c.b << ")";
  }
}

}  // namespace xvfb
