/*
 * Ray-traces a greyscale lake scene and, separately, packs a grey image into a JPEG in memory. The
 * renderer first builds the height grid, then sends four rays through each pixel; a ray ends on
 * terrain, sky or water, and water sends one reflected ray onwards. Raw brightness is kept for the
 * whole picture before any pixel is written, because the black and white points come from its
 * overall distribution. The noise seeds are fixed, so the scene does not vary between runs.
 */
#include "photo.h"

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "noise.h"

namespace mediagen {
namespace {

struct Vec {
  double x = 0, y = 0, z = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The vector must not be zero, since its length is the divisor.
Vec normalize(Vec a) { return a * (1 / std::sqrt(dot(a, a))); }

// The edges may be given in falling order: smoothstep(0.8, 0.4, x) is 1 up to x = 0.4 and 0 from
// 0.8. Equal edges would divide by zero.
double smoothstep(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

constexpr int kWidth = 640, kHeight = 800;
const Vec kSun = normalize({-0.62, 0.38, -0.42});   // low evening sun from behind the viewer's left

// The terrain as a height grid over the area in view, sampled bilinearly.
class Terrain {
 public:
  static constexpr double kMinX = -2600, kMaxX = 2600, kMinZ = 0, kMaxZ = 4200, kCell = 2.5;

  // The grid has 2081 × 1681 points, both borders included, stored row by row along x.
  Terrain() : nx_(static_cast<int>((kMaxX - kMinX) / kCell) + 1), nz_(static_cast<int>((kMaxZ - kMinZ) / kCell) + 1) {
    heights_.resize(static_cast<std::size_t>(nx_) * nz_);
    for (int j = 0; j < nz_; ++j)
      for (int i = 0; i < nx_; ++i) heights_[static_cast<std::size_t>(j) * nx_ + i] = shape(kMinX + i * kCell, kMinZ + j * kCell);
  }

  double height(double x, double z) const {
    // Stopping just short of the last index leaves a right and a lower neighbour to read: in x,
    // 2079.999 gives cell 2079 and neighbour 2080. Points outside the area take the height at its
    // border.
    const double fx = std::clamp((x - kMinX) / kCell, 0.0, nx_ - 1.001), fz = std::clamp((z - kMinZ) / kCell, 0.0, nz_ - 1.001);
    const int i = static_cast<int>(fx), j = static_cast<int>(fz);
    const double tx = fx - i, tz = fz - j;
    const float* r0 = &heights_[static_cast<std::size_t>(j) * nx_ + i];
    const float* r1 = r0 + nx_;
    return (r0[0] * (1 - tx) + r0[1] * tx) * (1 - tz) + (r1[0] * (1 - tx) + r1[1] * tx) * tz;
  }

  Vec normal(double x, double z) const {
    const double e = kCell;
    // Central differences: this is (-dh/dx, 1, -dh/dz) scaled by 2e, which spares a division
    // before normalising.
    return normalize({height(x - e, z) - height(x + e, z), 2 * e, height(x, z - e) - height(x, z + e)});
  }

 private:
  // Ridged mountains rising behind the lake, a low wooded shore and a bank in the left foreground.
  static double shape(double x, double z) {
    double ridged = 0, amplitude = 1, frequency = 0.0009, weight = 1;
    for (int o = 0; o < 10; ++o) {
      // Folding the noise at 0.5 turns its middle value into a sharp crest. Squaring narrows the
      // crest, and the weight from the previous octave puts fine detail on ridges while valleys
      // stay smooth.
      double n = 1 - std::abs(2 * valueNoise(x * frequency, z * frequency, 0x5EEDull + static_cast<std::uint64_t>(o)) - 1);
      n *= n * weight;
      weight = std::clamp(n * 1.6, 0.0, 1.0);
      ridged += n * amplitude;
      amplitude *= 0.5;
      frequency *= 2.02;
    }
    const double mountains = 700 * std::pow(ridged / 1.7, 1.25) * smoothstep(1100, 2600, z) + 60 * smoothstep(800, 1400, z);
    const double hills = 95 * fractalNoise(x * 0.004, z * 0.004, 6, 0.5, 0xB111ull) * smoothstep(600, 1000, z);
    const double bank = 40 * smoothstep(0, 90, x - 70 - 0.5 * z) * (1 - smoothstep(120, 380, z)) *
                        (0.7 + 0.6 * fractalNoise(x * 0.02, z * 0.02, 4, 0.5, 0xBA4Cull));
    // Before z = 600 the mountains and hills are both zero, so away from the bank the ground lies
    // at -18, under the water plane.
    return mountains + hills + bank - 18;   // the lake is where the ground stays below 0
  }

  int nx_, nz_;
  std::vector<float> heights_;
};

// Marches a ray over the terrain; the distance of the first hit, or -1.
double march(const Terrain& terrain, Vec origin, Vec dir, double maxDistance) {
  double t = 1;
  double prevT = t, prevGap = origin.y - terrain.height(origin.x, origin.z);
  while (t < maxDistance) {
    const Vec p = origin + dir * t;
    const double gap = p.y - terrain.height(p.x, p.z);
    // The gap is taken as linear between the two samples: 2 above at t = 100 and 1 below at t =
    // 103 give a hit at 102.
    if (gap < 0) {
      // Refine between the last point above and this one below.
      return prevT + (t - prevT) * prevGap / (prevGap - gap);
    }
    prevT = t, prevGap = gap;
    // A quarter of the gap lets the ray stride through open air and slow down near the ground. The
    // lower limit grows with distance, 1.4 at t = 1000, so grazing rays still advance.
    t += std::clamp(gap * 0.25, 0.4 + t * 0.001, 40.0);
    // The height formula stays below 1000, so a rising ray above 1200 can no longer hit anything.
    if (p.y > 1200 && dir.y > 0) break;
  }
  return -1;
}

// How much sunlight reaches a point (soft shadows from the terrain).
double sunlight(const Terrain& terrain, Vec p) {
  double light = 1, t = 4;
  for (int i = 0; i < 48 && t < 2500; ++i) {
    const Vec q = p + kSun * t;
    const double gap = q.y - terrain.height(q.x, q.z);
    // The narrowest clearance relative to distance sets the shadow's softness: a gap of 5 at t =
    // 120 leaves half the light, and a gap of t / 12 or more leaves it all.
    light = std::min(light, 12 * gap / t);
    if (light < 0) return 0;
    t += std::max(4.0, gap * 0.5);
  }
  return std::clamp(light, 0.0, 1.0);
}

double skyLight(Vec dir) {
  const double up = std::max(0.0, dir.y);
  double sky = 0.62 - 0.42 * std::pow(up, 0.5);
  const double sunAmount = std::max(0.0, dot(dir, kSun));
  // The low power spreads a wide glow around the sun; the high one adds a small bright core.
  sky += 0.22 * std::pow(sunAmount, 6) + 0.5 * std::pow(sunAmount, 180);
  // Clouds on a layer high above.
  if (dir.y > 0.01) {
    // The ray is carried up to a flat layer at height 2600. The test above keeps the division away
    // from zero.
    const double t = 2600 / dir.y;
    const double cx = dir.x * t, cz = dir.z * t;
    const double n = fractalNoise(cx * 0.00045, cz * 0.0009, 7, 0.55, 0xC10Dull);
    const double cover = smoothstep(0.47, 0.72, n);
    if (cover > 0) {
      // Lit edges towards the sun, greyer bellies.
      const double shade = fractalNoise(cx * 0.00045 - kSun.x * 0.08, cz * 0.0009 - kSun.z * 0.08, 5, 0.55, 0xC10Dull);
      const double lit = std::clamp(0.95 - 1.6 * (shade - n), 0.45, 1.05);
      // Clouds fade in above the cut-off at 0.01, so the layer does not end in a hard line over
      // the horizon.
      const double fade = smoothstep(0.01, 0.12, dir.y);
      sky = sky * (1 - cover * fade) + (lit * (0.72 + 0.2 * sunAmount)) * cover * fade;
    }
  }
  return sky;
}

// Brightness of the terrain at a hit point seen along dir at distance t.
double terrainLight(const Terrain& terrain, Vec p, Vec dir, double t) {
  Vec n = terrain.normal(p.x, p.z);
  // Fine rock and forest detail that the grid does not hold.
  const double detail = fractalNoise(p.x * 0.08, p.z * 0.08, 4, 0.55, 0xDE7Aull);
  n = normalize(n + Vec{(detail - 0.5) * 0.5, 0, (fractalNoise(p.z * 0.08, p.x * 0.08, 4, 0.55, 0xDE7Bull) - 0.5) * 0.5});
  const double slope = n.y;
  const double snowLine = 330 + 90 * fractalNoise(p.x * 0.01, p.z * 0.01, 3, 0.5, 0x5A0Bull);
  double albedo;
  if (p.y > snowLine && slope > 0.55) albedo = 0.9;                         // snow
  else if (p.y < 70 && slope > 0.6) albedo = 0.12 + 0.1 * detail;           // forest on the shore
  else albedo = 0.28 + 0.18 * detail - 0.08 * smoothstep(0.8, 0.4, slope);   // rock
  // This test comes last so that it overrides the snow, forest or rock value chosen above.
  if (p.y < 40 && p.z < 700) albedo = 0.2 + 0.25 * fractalNoise(p.x * 0.3, p.z * 0.3, 3, 0.6, 0x64A5ull);   // grass on the bank
  // The shadow ray starts 1.5 off the surface, so the ground at the point itself does not darken
  // it.
  const double sun = std::max(0.0, dot(n, kSun)) * sunlight(terrain, p + n * 1.5);
  const double ambient = 0.22 + 0.18 * n.y;
  const double lit = albedo * (1.15 * sun + ambient);
  // Haze over distance, towards the sky's colour near the horizon.
  const double haze = 1 - std::exp(-t * 0.00024);
  return lit * (1 - haze) + skyLight({dir.x, 0.02, dir.z}) * 0.85 * haze;
}

// Depth 0 is a camera ray and 1 a reflection. Water is handled at depth 0 alone, which bounds the
// recursion to one bounce.
double trace(const Terrain& terrain, Vec origin, Vec dir, int depth) {
  const double far = 6000;
  double tTerrain = march(terrain, origin, dir, far);
  // The lake surface at height 0.
  double tWater = dir.y < 0 ? -origin.y / dir.y : -1;
  if (tWater > 0 && (tTerrain < 0 || tWater < tTerrain) && depth == 0) {
    const Vec p = origin + dir * tWater;
    // Ripples: a normal tilted by small noise, stretched across the view.
    const double rx = fractalNoise(p.x * 0.09, p.z * 0.035, 4, 0.55, 0xA7E1ull) - 0.5;
    const double rz = fractalNoise(p.x * 0.09 + 17, p.z * 0.035, 4, 0.55, 0xA7E2ull) - 0.5;
    // Ripples weaken with distance, to half strength at 250, so far water stays a calmer mirror.
    const double strength = 0.028 / (1 + tWater * 0.004);
    const Vec n = normalize({rx * strength, 1, rz * strength * 2});
    Vec r = dir - n * (2 * dot(dir, n));
    // At grazing angles a tilted normal can send the reflection below the surface; it is forced
    // slightly upwards.
    if (r.y < 0.001) r.y = 0.001;
    const double cosine = std::max(0.0, -dot(dir, n));
    // Schlick's approximation: 0.05 looking straight down, rising to 1 at a grazing view, so
    // distant water mirrors more.
    const double fresnel = 0.05 + 0.95 * std::pow(1 - cosine, 5);
    const double reflected = trace(terrain, p + Vec{0, 0.05, 0}, normalize(r), 1);
    const double haze = 1 - std::exp(-tWater * 0.0003);
    const double water = 0.05 * (1 - haze) + 0.4 * haze;
    return water * (1 - fresnel) + reflected * (0.38 + 0.55 * fresnel);
  }
  if (tTerrain > 0) return terrainLight(terrain, origin + dir * tTerrain, dir, tTerrain);
  return skyLight(dir);
}

}  // namespace

Image renderLandscape() {
  const Terrain terrain;
  std::vector<double> light(static_cast<std::size_t>(kWidth) * kHeight);
  const Vec eye{40, 26, 0};
  const double pitch = 0.06, focal = 1.05;   // slightly upwards; vertical field of about 72 degrees
  const Vec forward = normalize({0.08, std::sin(pitch), std::cos(pitch)});
  // A right vector without a y part keeps the horizon level.
  const Vec right = normalize({forward.z, 0, -forward.x});
  const Vec up = {forward.y * right.z - forward.z * right.y, forward.z * right.x - forward.x * right.z,
                  forward.x * right.y - forward.y * right.x};   // forward × right
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      double sum = 0;
      for (int s = 0; s < 4; ++s) {   // 2 × 2 samples per pixel
        // Both axes are divided by half the height, which keeps pixels square: py spans -1 to 1
        // and px -0.8 to 0.8.
        const double px = (x + 0.25 + 0.5 * (s & 1) - kWidth / 2.0) / (kHeight / 2.0);
        const double py = (kHeight / 2.0 - (y + 0.25 + 0.5 * (s >> 1))) / (kHeight / 2.0);
        const Vec dir = normalize(forward * focal + right * px + up * py);
        sum += trace(terrain, eye, dir, 0);
      }
      light[static_cast<std::size_t>(y) * kWidth + x] = sum / 4;
    }
  }
  // Exposure as a photographer would print it: the darkest and brightest fractions set the
  // black and white points, then an S-shaped curve, a light vignette and fine grain.
  std::vector<double> sorted = light;
  std::sort(sorted.begin(), sorted.end());
  // Of 512000 values, index 2560 becomes black and index 510719 white, so a few extreme pixels
  // cannot flatten the contrast.
  const double black = sorted[sorted.size() / 200], white = sorted[sorted.size() - sorted.size() / 400 - 1];
  Image out(kWidth, kHeight, 1);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      double v = std::clamp((light[static_cast<std::size_t>(y) * kWidth + x] - black) / (white - black), 0.0, 1.0);
      v = std::pow(v, 0.85);
      v = v * v * (3 - 2 * v) * 0.6 + v * 0.4;
      const double cx = (x - kWidth / 2.0) / kWidth, cy = (y - kHeight / 2.0) / kHeight;
      v *= 1 - 0.4 * (cx * cx + cy * cy);
      // The curve lands in 0.02 to 0.98, leaving room for grain of ±0.01 without clipping. The
      // grain is hashed from the pixel position, so it repeats exactly.
      v = 0.02 + 0.96 * v + (hash01(x, y, 0x6A41ull) - 0.5) * 0.02;
      out.at(x, y)[0] = clampByte(v * 255);
    }
  }
  return out;
}

std::vector<std::uint8_t> encodeJpegGrey(const Image& grey, int quality) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  // libjpeg requires that this handler does not return, and its default one ends the process.
  // Throwing leads to the cleanup below instead.
  jerr.error_exit = [](j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    throw std::runtime_error(std::string("JPEG: ") + text);
  };
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_create_compress(&cinfo);
  try {
    // Starting from a null buffer, libjpeg allocates the output with malloc and enlarges it as
    // needed. Pointer and size are final after jpeg_finish_compress, and the caller must free the
    // memory.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(grey.width);
    cinfo.image_height = static_cast<JDIMENSION>(grey.height);
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    // The defaults depend on the input colour space set above and would overwrite the settings
    // below, so the call belongs between them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.optimize_coding = TRUE;
    cinfo.write_JFIF_header = TRUE;
    cinfo.density_unit = 1;   // 72 dots per inch
    cinfo.X_density = cinfo.Y_density = 72;
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline itself, which ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
      JSAMPROW row = const_cast<JSAMPROW>(grey.at(0, static_cast<int>(cinfo.next_scanline)));
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
  } catch (...) {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    throw;
  }
  jpeg_destroy_compress(&cinfo);
  std::vector<std::uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

}  // namespace mediagen
