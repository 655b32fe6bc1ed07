#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace mediagen {

// Builds a file in memory, little- or big-endian fields as the format asks.
class ByteWriter {
 public:
  void u8(std::uint8_t v) { out_.push_back(v); }
  void u16le(std::uint16_t v) { u8(v & 0xFF), u8(v >> 8); }
  void u32le(std::uint32_t v) { u16le(v & 0xFFFF), u16le(v >> 16); }
  void u32be(std::uint32_t v) { u8(v >> 24), u8((v >> 16) & 0xFF), u8((v >> 8) & 0xFF), u8(v & 0xFF); }
  void bytes(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }
  void append(const std::vector<std::uint8_t>& v) { out_.insert(out_.end(), v.begin(), v.end()); }
  std::size_t size() const { return out_.size(); }
  std::vector<std::uint8_t> take() { return std::move(out_); }

 private:
  std::vector<std::uint8_t> out_;
};

}  // namespace mediagen
