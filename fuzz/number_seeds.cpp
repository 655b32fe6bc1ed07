// Writes the seed inputs of the number edit fuzzer into a folder: every form the parse takes, in
// both cases, at the ends of the 32-bit range and past them, and texts it refuses.
#include <string>

#include "fuzz/seed_folder.h"

int main(int argc, char** argv) {
  fuzz_support::SeedFolder folder;
  if (!folder.open(argc, argv)) return 2;
  for (const std::string s :
       {"0", "12", "+12", "-12", "$1F", "0x1f", "0X1F", "$", "0x", "-", "+", "", "1e3", "-0x10", "4294967297",
        "2147483647", "-2147483648", "2147483648", "$FFFFFFFF", "0xffffffff1", "99999999999999999999", "12 ",
        " 12", "$-1", "0x+1", "--1", "1.5", "00012", "$abcdefg"})
    folder.save(s);
  return 0;
}
