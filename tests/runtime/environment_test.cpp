// Reading and setting environment variables on both families.
#include <gtest/gtest.h>

#include <string>

#include "runtime/runtime_fixtures.h"
#include "system/environment.h"

namespace {

constexpr char kName[] = "AURALIS_ENVIRONMENT_TEST";
constexpr WideChar kWideName[] = u"AURALIS_ENVIRONMENT_TEST";

TEST(Environment, EmptyAndMissingVariablesCountAsAbsentAndLeaveTheOutputAlone) {
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(value ? "empty" : "missing");
    SetVariable(kName, value);
    WideString out(u"untouched");
    EXPECT_FALSE(GetEnvironmentText(kWideName, &out));
    EXPECT_EQ(Narrow(out), "untouched");
  }
}

TEST(Environment, ValuesRoundTripWhateverTheirLength) {
  for (const std::string& value : {std::string("x"), std::string("C:\\Program Files\\a b"),
                                   std::string(3000, 'v')}) {
    SCOPED_TRACE(value.size());
    ASSERT_TRUE(SetEnvironmentText(kWideName, Wide(value).Data()));
    WideString out;
    ASSERT_TRUE(GetEnvironmentText(kWideName, &out));
    EXPECT_EQ(Narrow(out), value);
    EXPECT_EQ(out.Length(), value.size());
  }
  ASSERT_TRUE(SetEnvironmentText(kWideName, nullptr));
  WideString out;
  EXPECT_FALSE(GetEnvironmentText(kWideName, &out));
  EXPECT_TRUE(out.IsNull());
}

}  // namespace
