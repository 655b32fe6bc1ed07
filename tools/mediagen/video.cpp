// The built-in video: a neon sunset. A striped sun sinks behind low-poly mountains, a grid
// rushes towards the viewer and flashes with the kick drum, stars twinkle with the hi-hats, every
// melody note rises from the horizon as a coloured orb, and in the chorus searchlights sweep the
// sky while shooting stars cross it. The picture is made of flat-coloured shapes over a still
// background, which MS Video 1 codes cheaply (unchanged blocks are skipped).
#include "video.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

#include "ffmpeg_util.h"
#include "msvideo1.h"
#include "random.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace mediagen {
namespace {

constexpr int W = VideoFormat::kWidth, H = VideoFormat::kHeight;
constexpr int kFps = VideoFormat::kFramesPerSecond;
constexpr int kFrames = kFps * VideoFormat::kSeconds;
constexpr double kPi = std::numbers::pi;
constexpr int kHorizon = 455;
constexpr int kSunX = 440, kSunY = 372, kSunR = 150;
constexpr int kGlowRows = 28;
// The brightest a channel may get: the program's video buffer looks for the video's first row
// that is not pure white, so nothing here is white.
constexpr int kMaxChannel = 240;

Rgb rgb(int r, int g, int b) {
  return {static_cast<std::uint8_t>(std::min(r, kMaxChannel)), static_cast<std::uint8_t>(std::min(g, kMaxChannel)),
          static_cast<std::uint8_t>(std::min(b, kMaxChannel))};
}
Rgb lerp(Rgb a, Rgb b, double t) {
  return rgb(static_cast<int>(a.r + (b.r - a.r) * t + 0.5), static_cast<int>(a.g + (b.g - a.g) * t + 0.5),
             static_cast<int>(a.b + (b.b - a.b) * t + 0.5));
}

void put(Image& img, int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
  std::uint8_t* p = img.at(x, y);
  p[0] = c.r, p[1] = c.g, p[2] = c.b;
}
Rgb get(const Image& img, int x, int y) {
  const std::uint8_t* p = img.at(x, y);
  return {p[0], p[1], p[2]};
}

void fillDisc(Image& img, double cx, double cy, double r, Rgb c) {
  const int y0 = std::max(0, static_cast<int>(std::floor(cy - r))), y1 = std::min(H - 1, static_cast<int>(std::ceil(cy + r)));
  for (int y = y0; y <= y1; ++y) {
    const double dy = y + 0.5 - cy;
    if (dy * dy > r * r) continue;
    const double half = std::sqrt(r * r - dy * dy);
    const int x0 = std::max(0, static_cast<int>(std::lround(cx - half))), x1 = std::min(W, static_cast<int>(std::lround(cx + half)));
    for (int x = x0; x < x1; ++x) put(img, x, y, c);
  }
}

// A straight band of the given width between two points.
void fillSegment(Image& img, double ax, double ay, double bx, double by, double width, Rgb c) {
  const int x0 = std::max(0, static_cast<int>(std::min(ax, bx) - width)), x1 = std::min(W - 1, static_cast<int>(std::max(ax, bx) + width));
  const int y0 = std::max(0, static_cast<int>(std::min(ay, by) - width)), y1 = std::min(H - 1, static_cast<int>(std::max(ay, by) + width));
  const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const double px = x + 0.5 - ax, py = y + 0.5 - ay;
      const double t = std::clamp((px * dx + py * dy) / len2, 0.0, 1.0);
      if (std::hypot(px - t * dx, py - t * dy) <= width / 2) put(img, x, y, c);
    }
}

// Sky colour of a row: flat bands from deep indigo through violet to a warm horizon.
Rgb skyColour(int y) {
  static const Rgb stops[] = {{22, 14, 58}, {48, 22, 96}, {104, 34, 128}, {178, 52, 128}, {232, 104, 108}, {240, 160, 96}};
  const int band = y / 26;                                    // flat bands 26 rows high
  const double t = std::clamp((band * 26 + 13.0) / kHorizon, 0.0, 1.0) * 5;
  const int i = std::min(4, static_cast<int>(t));
  return lerp(stops[i], stops[i + 1], t - i);
}

// The i-th of the song's events at or before time t (-1 when none): count and time of the last.
int lastEvent(const std::vector<double>& times, double t, double* when) {
  const auto it = std::upper_bound(times.begin(), times.end(), t + 1e-9);
  const int n = static_cast<int>(it - times.begin()) - 1;
  if (when) *when = n >= 0 ? times[static_cast<std::size_t>(n)] : -1e9;
  return n;
}

struct Star {
  int x, y, size;
};
const std::vector<Star>& stars() {
  static const std::vector<Star> s = [] {
    std::vector<Star> v;
    Random rng(0x53746172ull);
    for (int i = 0; i < 90; ++i) {
      const int x = rng.below(W), y = 6 + rng.below(250);
      const int size = rng.uniform() < 0.2 ? 3 : (rng.uniform() < 0.5 ? 2 : 1);
      v.push_back({x, y, size});
    }
    return v;
  }();
  return s;
}

Rgb hueColour(int pitchClass) {
  static const Rgb colours[12] = {{240, 80, 90},  {240, 140, 60}, {236, 200, 60}, {150, 220, 70},
                                  {70, 220, 120}, {60, 216, 200}, {70, 170, 240}, {100, 110, 240},
                                  {160, 90, 236}, {220, 80, 220}, {240, 90, 170}, {240, 110, 120}};
  return colours[((pitchClass % 12) + 12) % 12];
}

}  // namespace

VideoScene::VideoScene(const Song& song)
    : song_(song), background_(W, H, 3), mountainShade_(static_cast<std::size_t>(W) * H) {
  // The video starts with the verse, the song's second section; the chorus is the third.
  if (song.sectionStarts.size() < 4) throw std::invalid_argument("the song has too few sections");
  chorusStart_ = song.sectionStarts[2];
  chorusEnd_ = song.sectionStarts[3];

  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) put(background_, x, y, skyColour(y));

  // Low-poly mountains: triangles with a lit left face and a shaded right face, two rows deep.
  // Shade codes: 1 back lit, 2 back shaded, 3 front lit, 4 front shaded, 5 snow.
  struct Peak {
    double x, top, halfWidth;
    bool front;
  };
  std::vector<Peak> peaks;
  Random rng(0x4D6F756Eull);
  for (double x = -60; x < W + 60; x += 70 + rng.range(0, 50)) {
    const double fromSun = std::abs(x - kSunX) / 440.0;   // lower near the sun, so it shows
    peaks.push_back({x, kHorizon - 40 - 150 * std::pow(fromSun, 1.3) * rng.range(0.6, 1.0), rng.range(90, 150), false});
  }
  for (double x = -40; x < W + 40; x += 110 + rng.range(0, 60)) {
    const double fromSun = std::abs(x - kSunX) / 440.0;
    peaks.push_back({x, kHorizon - 15 - 90 * std::pow(fromSun, 1.5) * rng.range(0.5, 1.0), rng.range(70, 120), true});
  }
  for (const Peak& p : peaks) {
    for (int y = std::max(0, static_cast<int>(p.top)); y < kHorizon; ++y) {
      const double t = (y + 0.5 - p.top) / (kHorizon - p.top);   // 0 at the top, 1 at the base
      const double half = p.halfWidth * t;
      for (int x = std::max(0, static_cast<int>(p.x - half)); x < std::min(W, static_cast<int>(p.x + half) + 1); ++x) {
        const double dx = x + 0.5 - p.x;
        if (std::abs(dx) > half) continue;
        std::uint8_t code = p.front ? (dx < 0 ? 3 : 4) : (dx < 0 ? 1 : 2);
        if (!p.front && t < 0.16 && (kHorizon - p.top) > 120) code = 5;
        mountainShade_[static_cast<std::size_t>(y) * W + x] = code;
      }
    }
  }
}

Image VideoScene::frame(int index) const {
  const double t = static_cast<double>(index) / kFps;
  const double ts = VideoFormat::kSongOffset + t;   // song time
  Image img = background_;

  double lastKick = 0;
  lastEvent(song_.kicks, ts, &lastKick);
  const int hats = lastEvent(song_.hats, ts, nullptr);
  const double sinceKick = ts - lastKick;
  const bool chorus = ts >= chorusStart_ && ts < chorusEnd_;
  // The large moving surfaces (grid, searchlights, sun stripes) move every other frame: the
  // program samples the video ten times a second, and holding them for two frames spares many
  // changed blocks.
  const double tSlow = std::floor(t * kFps / 2) * 2 / kFps, tsSlow = VideoFormat::kSongOffset + tSlow;

  // Searchlights in the chorus: two sweeping wedges that lighten the sky.
  if (chorus) {
    for (int k = 0; k < 2; ++k) {
      const double baseX = k ? 700 : 180;
      const double angle = -kPi / 2 + 0.55 * std::sin((tsSlow - chorusStart_) * 0.5 + k * 2.1);
      const double spread = 0.07;
      for (int y = 0; y < kHorizon; ++y) {
        // The wedge between the two edge rays, crossed by this row (angles grow with x).
        const double dy = y + 0.5 - kHorizon;
        const double left = baseX + dy / std::tan(angle - spread), right = baseX + dy / std::tan(angle + spread);
        const int x0 = std::max(0, static_cast<int>(std::ceil(left - 0.5))), x1 = std::min(W - 1, static_cast<int>(std::floor(right - 0.5)));
        for (int x = x0; x <= x1; ++x) put(img, x, y, lerp(get(img, x, y), rgb(240, 220, 200), 0.22));
      }
    }
  }

  // Stars: each hi-hat stroke picks which of them shine brightly.
  for (std::size_t i = 0; i < stars().size(); ++i) {
    const Star& s = stars()[i];
    const bool bright = hash01(static_cast<std::int64_t>(i), hats, 0x7477ull) < 0.45;
    const Rgb c = bright ? rgb(240, 236, 200) : rgb(150, 140, 200);
    for (int dy = 0; dy < s.size; ++dy)
      for (int dx = 0; dx < s.size; ++dx) put(img, s.x + dx, s.y + dy, c);
    if (bright && s.size == 3) {
      put(img, s.x + 1, s.y - 1, c), put(img, s.x + 1, s.y + 3, c);
      put(img, s.x - 1, s.y + 1, c), put(img, s.x + 3, s.y + 1, c);
    }
  }

  // Shooting stars at the start of each chorus bar.
  if (chorus) {
    const int bar = static_cast<int>(std::floor((ts - chorusStart_) / song_.barSeconds));
    const double age = ts - chorusStart_ - bar * song_.barSeconds;
    if (age < 0.7) {
      Random rng(0x5368ull + static_cast<std::uint64_t>(bar));
      const double x0 = rng.range(100, 780), y0 = rng.range(30, 150), dir = rng.uniform() < 0.5 ? -1 : 1;
      const double hx = x0 + dir * age * 700, hy = y0 + age * 260;
      fillSegment(img, hx - dir * 110, hy - 41, hx, hy, 2.5, rgb(230, 210, 240));
      fillDisc(img, hx, hy, 3, rgb(240, 240, 230));
    }
  }

  // The sun with its halo; the halo swells on every kick. The lower half is cut by gaps that
  // slide down.
  const double pulse = std::exp(-sinceKick * 9);
  const double halo = kSunR + 16 + 4 * std::round(3 * pulse);   // in steps: few changed frames
  for (int y = std::max(0, static_cast<int>(kSunY - halo)); y < kHorizon; ++y) {
    const double dy = y + 0.5 - kSunY;
    if (std::abs(dy) > halo) continue;
    const double haloHalf = std::sqrt(halo * halo - dy * dy);
    const double sunR = kSunR + 2 * std::round(2 * pulse);
    const double sunHalf = std::abs(dy) < sunR ? std::sqrt(sunR * sunR - dy * dy) : -1;
    bool gap = false;
    if (dy > -70) {
      const double period = 22, thickness = 2 + (dy + 70) / 14;
      gap = std::fmod(y + 0.5 - tSlow * 10 + 1000 * period, period) < thickness;
    }
    const int band = static_cast<int>((dy + kSunR) / 15);
    const Rgb sun = lerp(rgb(240, 226, 96), rgb(236, 60, 136), std::clamp(band / 19.0, 0.0, 1.0));
    for (int x = std::max(0, static_cast<int>(kSunX - haloHalf)); x < std::min(W, static_cast<int>(kSunX + haloHalf) + 1); ++x) {
      const double dx = std::abs(x + 0.5 - kSunX);
      if (dx > haloHalf) continue;
      if (dx <= sunHalf && !gap) put(img, x, y, sun);
      else put(img, x, y, lerp(get(img, x, y), rgb(240, 150, 120), 0.3));
    }
  }

  // Mountains over the sun.
  static const Rgb shades[6] = {{}, {92, 44, 118}, {62, 28, 92}, {54, 24, 84}, {34, 14, 60}, {200, 176, 214}};
  for (int y = 200; y < kHorizon; ++y)
    for (int x = 0; x < W; ++x)
      if (const std::uint8_t code = mountainShade_[static_cast<std::size_t>(y) * W + x]) put(img, x, y, shades[code]);

  // The ground: a grid that rushes towards the viewer and flashes with the kick.
  const Rgb ground = rgb(26, 10, 50);
  const Rgb line = rgb(204, 40, 172);
  const Rgb crossLine = sinceKick < 0.09 ? rgb(240, 150, 236) : line;   // the moving lines flash
  for (int y = kHorizon; y < H; ++y)
    for (int x = 0; x < W; ++x) put(img, x, y, ground);
  const double depth = H - kHorizon;
  // The grid runs faster in the chorus.
  const double verse = std::min(tsSlow, chorusStart_) - VideoFormat::kSongOffset;
  const double travelled = verse * 0.8 + std::max(0.0, tsSlow - chorusStart_) * 1.1;
  const double phase = travelled - std::floor(travelled);
  for (int k = 1; k < 60; ++k) {
    const double z = k - phase;
    if (z < 0.2) continue;
    const double yy = kHorizon + depth / z;
    if (yy >= H || yy - kHorizon < kGlowRows) continue;
    const int thick = std::clamp(static_cast<int>(3.5 / z), 1, 4);
    for (int dy = 0; dy < thick; ++dy)
      for (int x = 0; x < W; ++x) put(img, x, static_cast<int>(yy) + dy, crossLine);
  }
  // Lines towards the vanishing point; each row spans from its crossing to the next row's, so
  // that shallow lines stay unbroken.
  for (int i = -16; i <= 16; ++i) {
    for (int y = kHorizon; y < H; ++y) {
      const double f = (y - kHorizon) / depth, next = (y + 1 - kHorizon) / depth;
      const int a = static_cast<int>(std::floor(kSunX + i * 120 * f)), b = static_cast<int>(std::floor(kSunX + i * 120 * next));
      const int width = 1 + static_cast<int>(2 * f);
      for (int x = std::min(a, b); x < std::max(a, b) + width; ++x) put(img, x, y, line);
    }
  }
  // A glow along the horizon hides where the grid lines crowd together.
  for (int y = kHorizon; y < kHorizon + kGlowRows; ++y) {
    const Rgb glow = lerp(rgb(236, 96, 196), ground, (y - kHorizon) / 7 / 4.0);   // flat steps of 7 rows
    for (int x = 0; x < W; ++x) put(img, x, y, glow);
  }

  // Melody notes rise from the horizon as orbs and dwindle.
  for (const LeadNote& n : song_.lead) {
    const double age = ts - n.start;
    if (age < 0 || age > 3.2) continue;
    const double x = kSunX + (n.pitch - 72) * 34 + 28 * std::sin(age * 2 + n.pitch);
    const double y = kHorizon - 12 - age * 95;
    const double r = 3 + 20 * std::pow(1 - age / 3.2, 0.7);
    const Rgb c = hueColour(n.pitch);
    fillDisc(img, x, y, r, c);
    fillDisc(img, x - r / 3, y - r / 3, r / 3, lerp(c, rgb(240, 240, 240), 0.55));
  }
  return img;
}

namespace {

// Decodes one coded frame with FFmpeg's MS Video 1 decoder, the way a player shows it.
Image decodeFirstFrame(const std::vector<std::uint8_t>& coded) {
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MSVIDEO1);
  CodecContextPtr ctx(avcodec_alloc_context3(codec));
  ctx->width = W, ctx->height = H, ctx->bits_per_coded_sample = 16;
  check(avcodec_open2(ctx.get(), codec, nullptr), "open the MS Video 1 decoder");
  PacketPtr packet(av_packet_alloc());
  check(av_new_packet(packet.get(), static_cast<int>(coded.size())), "allocate a packet");
  std::memcpy(packet->data, coded.data(), coded.size());
  packet->flags |= AV_PKT_FLAG_KEY;
  check(avcodec_send_packet(ctx.get(), packet.get()), "decode the first frame");
  FramePtr f(av_frame_alloc());
  check(avcodec_receive_frame(ctx.get(), f.get()), "decode the first frame");
  Image img(W, H, 3);
  for (int y = 0; y < H; ++y) {
    const auto* row = reinterpret_cast<const std::uint16_t*>(f->data[0] + static_cast<std::ptrdiff_t>(y) * f->linesize[0]);
    for (int x = 0; x < W; ++x) {
      const int v = row[x];
      const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
      std::uint8_t* p = img.at(x, y);
      p[0] = static_cast<std::uint8_t>((r << 3) | (r >> 2));
      p[1] = static_cast<std::uint8_t>((g << 3) | (g >> 2));
      p[2] = static_cast<std::uint8_t>((b << 3) | (b >> 2));
    }
  }
  return img;
}

}  // namespace

void writeAvi(const Song& song, const std::string& path, Image* firstFrame) {
  AVFormatContext* fmtRaw = nullptr;
  check(avformat_alloc_output_context2(&fmtRaw, nullptr, "avi", nullptr), "create the AVI muxer");
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> fmt(fmtRaw, [](AVFormatContext* f) {
    if (f->pb) avio_closep(&f->pb);
    avformat_free_context(f);
  });
  fmt->flags |= AVFMT_FLAG_BITEXACT;   // no muxer name or other varying metadata

  // Video: MS Video 1 from our own encoder, a key frame every 5 s.
  AVStream* vs = avformat_new_stream(fmt.get(), nullptr);
  vs->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
  vs->codecpar->codec_id = AV_CODEC_ID_MSVIDEO1;
  vs->codecpar->width = W;
  vs->codecpar->height = H;
  vs->codecpar->format = AV_PIX_FMT_RGB555LE;
  vs->codecpar->bits_per_coded_sample = 16;
  vs->time_base = {1, kFps};
  vs->avg_frame_rate = vs->r_frame_rate = {kFps, 1};

  // Sound: the song from the verse on, 16-bit stereo PCM.
  AVStream* as = avformat_new_stream(fmt.get(), nullptr);
  as->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
  as->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
  as->codecpar->sample_rate = Song::kSampleRate;
  av_channel_layout_default(&as->codecpar->ch_layout, 2);
  as->codecpar->bits_per_coded_sample = 16;
  as->codecpar->block_align = 4;
  as->codecpar->bit_rate = static_cast<std::int64_t>(Song::kSampleRate) * 4 * 8;
  as->time_base = {1, Song::kSampleRate};

  // Straight to the file: the muxer goes back to fill in lengths and indexes when it ends.
  check(avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE), "create the AVI file");
  check(avformat_write_header(fmt.get(), nullptr), "write the AVI header");

  const int samplesPerFrame = Song::kSampleRate / kFps;
  const auto first = static_cast<std::size_t>(VideoFormat::kSongOffset * Song::kSampleRate);
  const std::vector<std::int16_t> pcm = toPcm16(song, first, static_cast<std::size_t>(samplesPerFrame) * kFrames, 0.6);

  VideoScene scene(song);
  MsVideo1Encoder encoder(W, H);
  PacketPtr packet(av_packet_alloc());
  auto write = [&](AVStream* st, const std::uint8_t* data, std::size_t size, std::int64_t pts, std::int64_t duration,
                   bool key) {
    av_packet_unref(packet.get());
    check(av_new_packet(packet.get(), static_cast<int>(size)), "allocate a packet");
    std::memcpy(packet->data, data, size);
    packet->pts = packet->dts = pts;
    packet->duration = duration;
    packet->stream_index = st->index;
    if (key) packet->flags |= AV_PKT_FLAG_KEY;
    check(av_interleaved_write_frame(fmt.get(), packet.get()), "write a packet");
  };

  for (int i = 0; i < kFrames; ++i) {
    const auto* sound = reinterpret_cast<const std::uint8_t*>(pcm.data() + static_cast<std::size_t>(i) * samplesPerFrame * 2);
    write(as, sound, static_cast<std::size_t>(samplesPerFrame) * 4, static_cast<std::int64_t>(i) * samplesPerFrame,
          samplesPerFrame, true);
    const bool key = i % (5 * kFps) == 0;
    const std::vector<std::uint8_t> coded = encoder.encode(scene.frame(i), key);
    if (i == 0 && firstFrame) *firstFrame = decodeFirstFrame(coded);
    write(vs, coded.data(), coded.size(), i, 1, key);
  }
  check(av_write_trailer(fmt.get()), "write the AVI index");
  check(avio_closep(&fmt->pb), "close the AVI file");
}

}  // namespace mediagen
