// Writes the seed inputs of the conversion and path fuzzers into a folder: numbers in every form
// the conversions read (signs, fractions, exponents, separators, the ends of the 32-bit range,
// runs of digits past a real's range) and paths with each placeholder, alone, repeated,
// overlapping and broken. Each seed's first eight bytes are also read as an integer and a real.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>

#include "fuzz/seed_folder.h"

int main(int argc, char** argv) {
  fuzz_support::SeedFolder folder;
  if (!folder.open(argc, argv)) return 2;
  for (const std::string& s : std::initializer_list<std::string>{"", "0", "12abc", "+42", "-7x", " 5", "2.5", "-2.5", "1,5", "1 000", "1.2.3", "1e3", "1E-3", "-0", "0.1",
        "2147483647", "-2147483648", "4294967297", "123456789012345678901234567890", "1e308", "1e-320", "0e400",
        "9.99999999999999e14", std::string(400, '9'), "0." + std::string(330, '3'), "file.mp3", "%windir%",
        "%tmpdir%song.mp3", "%sysdir%x/y", "%tmpdir%%tmpdir%", "%sysdir%tmpdir%", "%tmp%windir%dir%", "%TMPDIR%a",
        "dir/name", "/abs/path", "%", "%%"})
    folder.save(s);
  // Reals and integers by their bytes.
  for (double x : {0.5, 1.0 / 3.0, 1e20, -1e-5, 2.5, 3.5, 2147483647.5, -2147483648.5, 1e300,
                   std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    std::string bytes(sizeof x, '\0');
    std::memcpy(bytes.data(), &x, sizeof x);
    folder.save(bytes);
  }
  return 0;
}
