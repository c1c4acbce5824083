#include <gtest/gtest.h>

#include <string>

#include "foundation/strings.h"

namespace {

std::u16string Text(const WideString& s) {
  return s.IsNull() ? std::u16string() : std::u16string(s.Data(), s.Length());
}

TEST(StringFormat, FormatRangeReplacesARange) {
  struct Case {
    const char16_t* text;
    int start, count;
    const char16_t* insert;
    const char16_t* expected;
  } cases[] = {
      {u"abcdefg", 2, 3, u"XY", u"abXYfg"},     {u"abcdefg", 2, 1, u"XYZ", u"abXYZdefg"},
      {u"abcdefg", 0, -1, u"new", u"new"},      {u"abcdefg", -1, 0, u"!", u"abcdefg!"},
      {u"abcdefg", 0, 0, u">", u">abcdefg"},    {u"abcdefg", 4, 3, u"", u"abcd"},
      {u"abc", 1, 1, u"", u"ac"},
  };
  for (const Case& c : cases) {
    WideString s(c.text);
    WideString sharer(s);
    int k = s.FormatRange(u"%s", c.start, c.count, c.insert);
    EXPECT_EQ(k, static_cast<int>(std::char_traits<char16_t>::length(c.insert)));
    EXPECT_EQ(Text(s), c.expected) << "start " << c.start << " count " << c.count;
    EXPECT_EQ(s.Data()[s.Length()], 0);
    EXPECT_EQ(Text(sharer), c.text) << "the other sharer must not change";
  }
}

TEST(StringFormat, FormatAppendAndFormatted) {
  WideString s;
  EXPECT_EQ(s.AppendFormat(u"%u-%s", 12u, u"x"), 4);
  EXPECT_EQ(Text(s), u"12-x") << "appending to a null string gives exactly the text";
  s.AppendFormat(u"%c", u'!');
  EXPECT_EQ(Text(s), u"12-x!");
  EXPECT_EQ(s.Format(u"%s\\%s", u"dir", u"file"), 8);
  EXPECT_EQ(Text(s), u"dir\\file");
  EXPECT_EQ(Text(WideString::Formatted(u"%sorrery_temp\\", u"C:\\t\\")), u"C:\\t\\orrery_temp\\");

  WideString empty;
  empty.Format(u"");
  EXPECT_FALSE(empty.IsNull());
  EXPECT_EQ(empty.Length(), 0u);

  NarrowString n;
  n.Format("del \"%s\"\n", "a.txt");
  n.AppendFormat("%lf", 0.5);
  EXPECT_EQ(std::string(n.Data(), n.Length()), "del \"a.txt\"\n0.500000");
}

TEST(StringFormat, ArgumentsMayPointIntoTheStringItself) {
  WideString s(u"abc");
  s.Format(u"x%sy", s.Data());
  EXPECT_EQ(Text(s), u"xabcy");
  s.AppendFormat(u"-%s", s.Data());
  EXPECT_EQ(Text(s), u"xabcy-xabcy");
  s.FormatRange(u"%s%s", 0, 1, s.Data(), s.Data());
  EXPECT_EQ(Text(s), u"xabcy-xabcyxabcy-xabcyabcy-xabcy");

  // With room to spare an append would write over the argument's terminator first.
  WideString roomy;
  roomy.SetLength(15);
  roomy.SetLength(7);
  std::char_traits<char16_t>::copy(roomy.MutableData(), u"abcdef", 6);
  ASSERT_EQ(roomy.Header()->capacity, 15u) << "fixture: the append fits in place";
  roomy.AppendFormat(u"%c%-6s|", u'x', roomy.Data());
  EXPECT_EQ(Text(roomy), u"abcdefxabcdef|");
  EXPECT_EQ(roomy.Header()->capacity, 15u);
}

TEST(StringFormat, AppendingGrowsByDoubling) {
  WideString s;
  s.SetLength(10);  // capacity 10, length 9
  s.AppendFormat(u"%d", 12);
  EXPECT_EQ(s.Length(), 11u);
  EXPECT_EQ(s.Header()->capacity, 20u);
  const WideChar* before = s.Data();
  s.AppendFormat(u"%d", 3);
  EXPECT_EQ(s.Data(), before) << "an append that fits stays in place";
  EXPECT_EQ(s.Header()->capacity, 20u);
}

}  // namespace
