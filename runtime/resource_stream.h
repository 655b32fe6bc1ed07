#pragma once
#include <memory>
#include <string_view>

namespace platform {
class MemoryStream;
}

// A new memory stream holding the data resource of that name, at position 0; empty when the
// program carries no such resource.
std::unique_ptr<platform::MemoryStream> LoadResourceStream(std::string_view name);
