#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class MemoryStream;
}

// Font height for a size in points at the screen's vertical resolution (negative: a character
// height). The resolution is asked once and remembered.
int FontHeight(int points);
// Replaces "%windir%", "%tmpdir%" and "%sysdir%" with those folders, each with a trailing separator.
std::string ExpandPath(std::string_view path);
// ExpandPath; a bare file name is put in the folder of the running program.
std::string FullPath(std::string_view path);
// A new memory stream holding the data resource of that name, at position 0; empty when the
// program carries no such resource.
std::unique_ptr<platform::MemoryStream> LoadResourceStream(std::string_view name);
