#pragma once
#include <string>
#include <string_view>

// Replaces "%windir%", "%tmpdir%" and "%sysdir%" with those folders, each with a trailing separator.
std::string ExpandPath(std::string_view path);
// ExpandPath; a bare file name is put in the folder of the running program.
std::string FullPath(std::string_view path);
