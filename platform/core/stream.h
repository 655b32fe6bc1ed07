#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// A byte stream with a position, as values of the stream kind carry it.
class Stream {
 public:
  virtual ~Stream() = default;
  // Reads up to n bytes at the position and moves past them; returns the count read.
  virtual std::size_t read(void* buffer, std::size_t n) = 0;
  // Writes n bytes at the position (growing the stream) and moves past them; returns the count written.
  virtual std::size_t write(const void* buffer, std::size_t n) = 0;
  virtual std::int64_t size() const = 0;
  virtual std::int64_t position() const = 0;
  // Moves the position, clamped to 0..size.
  virtual void seek(std::int64_t position) = 0;
};

class MemoryStream final : public Stream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::span<const std::uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {}

  std::size_t read(void* buffer, std::size_t n) override;
  std::size_t write(const void* buffer, std::size_t n) override;
  std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  std::int64_t position() const override { return static_cast<std::int64_t>(pos_); }
  void seek(std::int64_t position) override;

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace platform
