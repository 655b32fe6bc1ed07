/*
 * Checks with one conversion that the runtime links and runs.
 */
#include <gtest/gtest.h>

#include "runtime/runtime.h"

TEST(Smoke, builds) { EXPECT_EQ(ToInteger(TextData("12abc")), 12); }
