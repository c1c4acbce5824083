#include "system/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(Platform, WideExactlyOnTheNtFamily) {
  const char* family = std::getenv("AURALIS_TEST_FAMILY");
  ASSERT_NE(family, nullptr) << "AURALIS_TEST_FAMILY is set by the test scripts";
  EXPECT_EQ(IsWidePlatform(), std::string(family) != "9x") << "family " << family;
}
