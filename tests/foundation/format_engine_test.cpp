#include "foundation/format_engine.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace {

std::string F(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  uint32_t needed = FormatEngine(static_cast<char*>(nullptr), 0, format, args);
  std::string out(needed + 1, '#');
  uint32_t written = FormatEngine(&out[0], needed + 1, format, again);
  va_end(again);
  va_end(args);
  EXPECT_EQ(written, needed) << "measuring and writing disagree for " << format;
  EXPECT_EQ(out[needed], '\0') << "terminator when room remains, for " << format;
  out.resize(needed);
  return out;
}

std::u16string W(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  char16_t buffer[256];
  uint32_t n = FormatEngine(buffer, 256, format, args);
  va_end(args);
  return std::u16string(buffer, n);
}

TEST(FormatEngine, Integers) {
  EXPECT_EQ(F("%u", 4294967295u), "4294967295");
  EXPECT_EQ(F("%x|%X|%p", 255, 255, 255), "ff|FF|000000FF");
  EXPECT_EQ(F("%05d", -42), "-0042");
  EXPECT_EQ(F("%-5d|", 42), "42   |");
  EXPECT_EQ(F("%-05d", 42), "42000");
  EXPECT_EQ(F("%+d|% d|%+u", 7, 7, 7), "+7| 7|7");
  EXPECT_EQ(F("%.0d|%d|%.3d", 0, 0, 0), "0|0|000");
  EXPECT_EQ(F("%#6x|%#X|%#o|%#d", 255, 255, 8, 5), "    0xff|0XFF|o10|5");
  EXPECT_EQ(F("%#p", 1), "0X00000001");
  EXPECT_EQ(F("%hd|%hx|%hu", -1, 0x12345, 70000), "65535|2345|4464");
  EXPECT_EQ(F("%+hd", 5), "+5");
  EXPECT_EQ(F("%d|%i", INT_MIN, INT_MAX), "-2147483648|2147483647");
  EXPECT_EQ(F("%08.5d|%8.5d", 42, -42), "00000042|  -00042");
  EXPECT_EQ(F("%o|%ld|%lu", 8, -3, 3u), "10|-3|3");
  EXPECT_EQ(F("%10d|%010d", 5, 5), "         5|0000000005");
}

TEST(FormatEngine, WidthAndPrecisionRules) {
  std::string wide = F("%2000d", 1);
  EXPECT_EQ(wide.size(), 976u) << "2000 modulo 1024";
  EXPECT_EQ(wide, std::string(975, ' ') + "1");
  EXPECT_EQ(F("%*d|%.*d", 5, 42, 3, 7), "   42|007");
  EXPECT_EQ(F("%*d", -5, 1).size(), 1019u) << "low 10 bits of -5, no '-' flag";
  EXPECT_EQ(F("%h5d", 7), "7") << "digits after h are ignored";
  EXPECT_EQ(F("%5c|%-5c|", 'x', 'y'), "x|y|");
  EXPECT_EQ(F("%c", 0x141), "A");
  EXPECT_EQ(F("%%|%5%|%-%", 1), "%|%|%");
  EXPECT_EQ(F("a%yb%5qc", 1), "abc") << "unknown conversions are dropped";
  EXPECT_EQ(F("abc%"), "abc");
  EXPECT_EQ(F("abc%-5"), "abc");
  EXPECT_EQ(F("%5l*d", 3), "    3") << "a * after the size consumes nothing";
  int32_t position = -1;
  EXPECT_EQ(F("ab%ncd", &position), "abcd");
  EXPECT_EQ(position, 2);
}

TEST(FormatEngine, Strings) {
  EXPECT_EQ(F("%s|%S", static_cast<const char*>(nullptr), static_cast<const char16_t*>(nullptr)),
            "(null)|(null)");
  EXPECT_EQ(F("%.2s|%5.2s|%.10s|", "abc", "abc", "abc"), "ab|   ab|       abc|");
  EXPECT_EQ(F("%-5s|%05s|%1s", "ab", "ab", "abc"), "ab   |000ab|abc");
  EXPECT_EQ(F("%.0s|", "abc"), "|");
  EXPECT_EQ(F("%S", u"\u263A\u00e9x"), "\xFE\xE9x");
  EXPECT_EQ(W(u"%S|%s|%c", "\xE9", u"\u263A", 0x10041), u"\u00e9|\u263A|A");
  EXPECT_EQ(W(u"%5.2s|%S", u"wide", static_cast<const char*>(nullptr)), u"   wi|(null)");
}

TEST(FormatEngine, FixedPointIsNudgedAndRoundedHalfUp) {
  EXPECT_EQ(F("%lf", 0.0), "0");
  EXPECT_EQ(F("%lf|%lf", 0.5, 1.0), "0.500000|1.000000");
  EXPECT_EQ(F("%.1f", 0.96), "1.0");
  EXPECT_EQ(F("%.2f", 9.995), "10.00") << "the carry adds a digit";
  EXPECT_EQ(F("%.0f|%.0f|%.2f", 2.5, 0.4, 0.125), "3|0|0.13");
  EXPECT_EQ(F("%f", -1.5), "-1.500000");
  EXPECT_EQ(F("%8.2f|%08.2f|%-8.2f|%+.1f|% .1f", 3.14159, -3.14159, 3.14159, 2.0, 2.0),
            "    3.14|-0003.14|3.14    |+2.0| 2.0");
  EXPECT_EQ(F("%#.0f|%#5.0f|%#f", 3.0, 3.0, 0.0), "3.|   3.|0.000000");
  EXPECT_EQ(F("%f", 1e10), "10000000000.000004");
  EXPECT_EQ(F("%f", 1e20), "100000000000000049152") << "an exact integer keeps no fraction";
  EXPECT_EQ(F("%.8hf|%.8f", 0.1, 0.1), "0.10000002|0.10000000");
  EXPECT_EQ(F("%.3f", 123.456), "123.456");
  EXPECT_EQ(F("%f", -0.0), "0");
  std::string huge = F("%.0f", 1e308);
  EXPECT_EQ(huge.size(), 309u);
  EXPECT_EQ(huge.substr(0, 6), "100000");
  EXPECT_EQ(F("%f", 1.7976931348623157e308), " INF") << "the nudge overflows the largest double";
  EXPECT_EQ(F("%.20f", 5e-324).substr(0, 8), "0.000000");
}

TEST(FormatEngine, InfinityAndNaN) {
  const double inf = HUGE_VAL;
  EXPECT_EQ(F("%f|%f|%+f", inf, -inf, inf), " INF|-INF|+INF");
  EXPECT_EQ(F("%f", std::nan("")), " NaN");
  EXPECT_EQ(F("%6f|%-6f|", inf, -inf), "   INF|-INF  |");
}

TEST(FormatEngine, ExponentAndGeneralLayouts) {
  EXPECT_EQ(F("%e|%E|%g", 1234567.0, 1234567.0, 1234567.0),
            "1.23457e+006|1.23457E+006|1.23457e+006");
  EXPECT_EQ(F("%e|%g|%g", 1.5, 1.5, 100.0), "1.50000|1.5|100");
  EXPECT_EQ(F("%g|%G", 0.0001234, 1e6), "0.00012|1E+006");
  EXPECT_EQ(F("%.2e|%.1e", 12345.0, 9.96e5), "1.2e+004|1e+006");
  EXPECT_EQ(F("%12.3e|%-12.3G|", 98765.0, 98765.0), "   9.88e+004|9.88E+004   |");
  EXPECT_EQ(F("%g", 2.0), "2");
  EXPECT_EQ(F("%e|%.3e", 1e300, 1e-5), "1e+300|0.00") << "an exact integer keeps no fraction";
}

TEST(FormatEngine, CapacityAndMeasuring) {
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(FormatInto(buffer, 3, "%s\\%s", "ab", "cd"), 3u);
  EXPECT_EQ(std::string(buffer, 4), "ab\\#") << "no terminator when exactly full";

  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(FormatInto(buffer, 0, "%s", "ab"), 0u);
  EXPECT_EQ(buffer[0], '#');

  EXPECT_EQ(FormatInto(static_cast<char*>(nullptr), 0, "%s\\%s", "ab", "cd"), 5u);
  EXPECT_EQ(FormatInto(buffer, 8, "%s\\%s", "ab", "cd"), 5u);
  EXPECT_STREQ(buffer, "ab\\cd");

  char16_t wide[4] = {u'#', u'#', u'#', u'#'};
  EXPECT_EQ(FormatInto(wide, 2, u"%d", 12345), 2u);
  EXPECT_EQ(wide[0], u'1');
  EXPECT_EQ(wide[2], u'#');
  EXPECT_EQ(FormatInto(static_cast<char*>(nullptr), 0, "%1000d%1000d", 1, 2), 2000u);
}

}  // namespace
