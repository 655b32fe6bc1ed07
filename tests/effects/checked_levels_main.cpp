// The effect tests' entry: before the first test, says which instruction-set levels this run
// checks and which the processor lacks, on standard output and in the test report.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/effects/checked_levels.h"

namespace {

class ReportLevels : public ::testing::Environment {
 public:
  // Runs before the first test, never when the tests are only listed (CTest parses that list).
  void SetUp() override {
    std::printf("checked instruction-set levels: %s\n", checked_levels::Names(checked_levels::Checked()).c_str());
    if (!checked_levels::Unavailable().empty())
      std::printf("instruction-set levels this processor lacks, not checked: %s\n",
                  checked_levels::Names(checked_levels::Unavailable()).c_str());
    std::fflush(stdout);
    checked_levels::Record();
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new ReportLevels);
  return RUN_ALL_TESTS();
}
