#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/core/stream.h"

// A read-only stream over bytes that somebody else keeps alive (the program's embedded media): no
// copy is made. Writing takes nothing. Embedded bytes read through are given back to the system
// (they come back from the program's file when read again), so a 20 MB video written once to a
// temporary file does not stay in the program's memory.
class ViewStream final : public platform::Stream {
 public:
  explicit ViewStream(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t read(void* buffer, std::size_t n) override;
  std::size_t write(const void*, std::size_t) override { return 0; }
  std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  std::int64_t position() const override { return static_cast<std::int64_t>(pos_); }
  void seek(std::int64_t position) override;

  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  std::size_t released_ = 0;  // the bytes before it have been read through and given back
};

// A stream over the data resource of that name as the program carries it, at position 0; empty
// when there is no such resource. The resource's bytes live as long as the program.
std::unique_ptr<ViewStream> ResourceViewStream(std::string_view name);
