#include "platform/gfx/jpeg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE

#include <jerror.h>
#include <jpeglib.h>

namespace platform {
namespace {

// Grey levels of a decoded greyscale picture.
constexpr int kGreyLevels = 236;
// Rows handed to libjpeg per call: enough to take whole groups of its output at once.
constexpr JDIMENSION kRowBatch = 16;

// libjpeg's default error handler ends the process; this one jumps back to decodeInto.
struct ErrorManager {
  jpeg_error_mgr pub;  // first, so libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf jump;
};

[[noreturn]] void errorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }

void emitMessage(j_common_ptr info, int level) {
  if (level >= 0) return;  // trace messages
  // Data that ends before the picture is complete (the file ends, or a marker comes where the
  // scan needed more data) would be shown with the missing part filled in: a truncated file is
  // refused, and a few bytes cannot make a huge picture of nothing.
  if (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER) errorExit(info);
  // Other warnings (corrupt but decodable data) leave the picture as the library makes it.
  ++info->err->num_warnings;
}

void outputMessage(j_common_ptr) {}  // the program keeps no log

std::uint8_t inkTimesInk(unsigned a, unsigned b) { return static_cast<std::uint8_t>((a * b + 127) / 255); }

// CMYK pixels as libjpeg gives them, turned in place into Device pixels (B, G, R, 255).
void cmykToDevice(std::uint8_t* row, int width, bool inverted) {
  for (int x = 0; x < width; ++x, row += 4) {
    unsigned c = row[0], m = row[1], y = row[2], k = row[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    row[0] = inkTimesInk(y, k);
    row[1] = inkTimesInk(m, k);
    row[2] = inkTimesInk(c, k);
    row[3] = 0xFF;
  }
}

// The decoding steps. They make no object with a destructor, so a jump from errorExit back to
// decodeInto skips nothing that needs cleaning.
bool decodeSteps(jpeg_decompress_struct& info, std::span<const std::uint8_t> data, Bitmap& out) {
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  if (static_cast<std::int64_t>(info.image_width) * info.image_height > kJpegMaxPixels) return false;

  PixelFormat format;
  switch (info.out_color_space) {  // the library's default for the file
    case JCS_GRAYSCALE:
      info.quantize_colors = TRUE;
      info.desired_number_of_colors = kGreyLevels;
      info.two_pass_quantize = FALSE;  // the one-pass quantiser; dither_mode stays the default
      format = PixelFormat::Indexed8;
      break;
    case JCS_RGB:
      info.out_color_space = JCS_EXT_BGR;  // the same RGB output, stored in the picture's byte order
      format = PixelFormat::Bgr24;
      break;
    case JCS_CMYK:
      format = PixelFormat::Device;
      break;
    default:
      return false;
  }
  info.scale_num = 1;
  info.scale_denom = 1;
  info.dct_method = JDCT_ISLOW;
  info.do_block_smoothing = TRUE;
  info.buffered_image = FALSE;

  jpeg_start_decompress(&info);
  const int width = static_cast<int>(info.output_width);
  const int height = static_cast<int>(info.output_height);
  if (!out.create(width, height, format) || out.empty()) return false;
  if (format == PixelFormat::Indexed8) {
    Color palette[256] = {};
    const int colors = std::min(info.actual_number_of_colors, 256);
    for (int i = 0; i < colors; ++i) {
      const std::uint8_t g = info.colormap[0][i];
      palette[i] = MakeColor(g, g, g);
    }
    out.setPalette(palette);
  }

  JSAMPROW rows[kRowBatch];
  while (info.output_scanline < info.output_height) {
    const JDIMENSION first = info.output_scanline;
    const JDIMENSION n = std::min(kRowBatch, info.output_height - first);
    for (JDIMENSION i = 0; i < n; ++i) rows[i] = out.row(static_cast<int>(first + i));
    const JDIMENSION got = jpeg_read_scanlines(&info, rows, n);
    if (format == PixelFormat::Device)
      for (JDIMENSION i = 0; i < got; ++i) cmykToDevice(rows[i], width, info.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&info);
  return true;
}

// Where libjpeg's errors come back to: false. The caller destroys `info` in every case.
bool decodeInto(jpeg_decompress_struct& info, ErrorManager& errors, std::span<const std::uint8_t> data,
                Bitmap& out) {
  if (setjmp(errors.jump) != 0) return false;
  return decodeSteps(info, data, out);
}

}  // namespace

bool decodeJpeg(std::span<const std::uint8_t> data, Bitmap& picture) {
  if (data.empty()) return false;
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = errorExit;
  errors.pub.emit_message = emitMessage;
  errors.pub.output_message = outputMessage;
  Bitmap decoded;
  const bool ok = decodeInto(info, errors, data, decoded);
  jpeg_destroy_decompress(&info);
  if (ok) picture = std::move(decoded);
  return ok;
}

std::optional<std::vector<std::uint8_t>> readJpegFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> bytes;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kJpegMaxFileBytes) {
    bytes.emplace(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes->size()) {
      const ssize_t got = ::read(fd, bytes->data() + done, bytes->size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        bytes.reset();
        break;
      }
      if (got == 0) break;  // the file shrank while being read: what is there
      done += static_cast<std::size_t>(got);
    }
    if (bytes) bytes->resize(done);
  }
  ::close(fd);
  return bytes;
}

}  // namespace platform
