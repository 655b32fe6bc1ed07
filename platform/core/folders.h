#pragma once
#include <string>

namespace platform {

// The folder separator of this system.
constexpr char kPathSeparator = '/';

// Each folder is given with a trailing separator.
std::string systemDataFolder();   // the operating system's own folder ("%windir%")
std::string temporaryFolder();    // "%tmpdir%": $TMPDIR, else /tmp
std::string systemLibraryFolder(); // "%sysdir%"
std::string programFolder();      // the folder of the running program file

}  // namespace platform
