#pragma once
// JPEG files made with libjpeg's compressor, and libjpeg's own decoding with the program's
// settings (full size, default output colour space, greyscale quantised to 236 levels by the
// one-pass quantiser with its default dithering, accurate integer DCT, block smoothing on), for
// comparing what the program decodes with what the library gives.
#include <cstdio>
#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace jpeg_fixtures {

using Bytes = std::vector<std::uint8_t>;

struct Spec {
  Spec(int w, int h, J_COLOR_SPACE samples = JCS_RGB) : width(w), height(h), input(samples) {}
  Spec& storedAs(J_COLOR_SPACE space) { stored = space; return *this; }
  Spec& progressiveScans() { progressive = true; return *this; }
  Spec& atQuality(int q) { quality = q; return *this; }
  Spec& withMarker(int marker, Bytes payload) { markers.emplace_back(marker, std::move(payload)); return *this; }
  Spec& arithmeticCoded() { arithmetic = true; return *this; }
  Spec& restartEvery(int rows) { restartRows = rows; return *this; }
  Spec& fullChroma() { subsampled = false; return *this; }

  int width;
  int height;
  J_COLOR_SPACE input;                 // JCS_GRAYSCALE, JCS_RGB or JCS_CMYK samples
  J_COLOR_SPACE stored = JCS_UNKNOWN;  // another colour space for the file (JCS_YCCK), else the default
  bool progressive = false;
  int quality = 90;
  bool arithmetic = false;
  int restartRows = 0;     // a restart marker every so many rows of blocks, 0 none
  bool subsampled = true;  // colour at half size both ways (the default), else full size
  std::vector<std::pair<int, Bytes>> markers;  // written right after the file's header
};

// Fills one pixel's samples (as many as the input colour space has).
using PixelFn = std::function<void(int x, int y, std::uint8_t* samples)>;

namespace detail {
[[noreturn]] inline void fail(j_common_ptr) { throw std::runtime_error("libjpeg error"); }
inline void quiet(j_common_ptr) {}
}  // namespace detail

inline Bytes encode(const Spec& spec, const PixelFn& pixel) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  errors.error_exit = detail::fail;
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(spec.width);
  info.image_height = static_cast<JDIMENSION>(spec.height);
  info.input_components = spec.input == JCS_GRAYSCALE ? 1 : spec.input == JCS_CMYK ? 4 : 3;
  info.in_color_space = spec.input;
  jpeg_set_defaults(&info);
  if (spec.stored != JCS_UNKNOWN) jpeg_set_colorspace(&info, spec.stored);
  jpeg_set_quality(&info, spec.quality, TRUE);
  if (spec.progressive) jpeg_simple_progression(&info);
  info.arith_code = spec.arithmetic ? TRUE : FALSE;
  info.restart_in_rows = spec.restartRows;
  if (!spec.subsampled) info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
  jpeg_start_compress(&info, TRUE);
  for (const auto& [marker, payload] : spec.markers)
    jpeg_write_marker(&info, marker, payload.data(), static_cast<unsigned>(payload.size()));
  std::vector<std::uint8_t> row(static_cast<std::size_t>(spec.width) * static_cast<std::size_t>(info.input_components));
  for (int y = 0; y < spec.height; ++y) {
    for (int x = 0; x < spec.width; ++x) pixel(x, y, &row[static_cast<std::size_t>(x * info.input_components)]);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes bytes(out, out + size);
  std::free(out);
  return bytes;
}

// An APP1 Exif marker payload whose one tag is the orientation (6: turn 90 degrees clockwise to show).
inline Bytes exifOrientation(std::uint16_t orientation) {
  return {'E', 'x', 'i', 'f', 0, 0,                     // Exif header
          'M', 'M', 0, 42, 0, 0, 0, 8,                  // big-endian TIFF header, first IFD at 8
          0, 1,                                         // one entry
          0x01, 0x12, 0, 3, 0, 0, 0, 1,                 // Orientation, SHORT, count 1
          static_cast<std::uint8_t>(orientation >> 8), static_cast<std::uint8_t>(orientation), 0, 0,
          0, 0, 0, 0};                                  // no next IFD
}

// A picture as libjpeg decodes it with the program's settings: samples row after row, without
// padding; for greyscale the colour-map indices and the map's grey levels.
struct Decoded {
  int width = 0;
  int height = 0;
  int components = 0;
  J_COLOR_SPACE space = JCS_UNKNOWN;
  bool adobe = false;
  std::vector<std::uint8_t> samples;
  std::vector<std::uint8_t> greys;
};

inline Decoded decode(std::span<const std::uint8_t> bytes) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  errors.error_exit = detail::fail;
  errors.output_message = detail::quiet;
  jpeg_create_decompress(&info);
  Decoded d;
  try {
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (info.out_color_space == JCS_GRAYSCALE) {
      info.quantize_colors = TRUE;
      info.desired_number_of_colors = 236;
      info.two_pass_quantize = FALSE;
    }
    info.dct_method = JDCT_ISLOW;
    info.do_block_smoothing = TRUE;
    jpeg_start_decompress(&info);
    d.width = static_cast<int>(info.output_width);
    d.height = static_cast<int>(info.output_height);
    d.components = info.output_components;
    d.space = info.out_color_space;
    d.adobe = info.saw_Adobe_marker;
    if (info.quantize_colors)
      for (int i = 0; i < info.actual_number_of_colors; ++i) d.greys.push_back(info.colormap[0][i]);
    const std::size_t rowBytes = static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.components);
    d.samples.resize(rowBytes * static_cast<std::size_t>(d.height));
    while (info.output_scanline < info.output_height) {
      JSAMPROW r = &d.samples[info.output_scanline * rowBytes];
      jpeg_read_scanlines(&info, &r, 1);
    }
    jpeg_finish_decompress(&info);
  } catch (...) {
    jpeg_destroy_decompress(&info);
    throw;
  }
  jpeg_destroy_decompress(&info);
  return d;
}

}  // namespace jpeg_fixtures
