#include <gtest/gtest.h>

#include <string>

#include "installer/path_variables.h"

namespace {

NarrowString N(const char* text) { return NarrowString(text); }

std::string Show(const NarrowString& text) { return text.IsNull() ? "(null)" : text.Data(); }

// A table like the one start-up builds, plus a few names for the trickier cases.
class PathVariablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearPathVariables();
    SetPathVariable(N("instdir"), N("C:\\Program Files\\X"));
    SetPathVariable(N("kind"), N("inst"));
    SetPathVariable(N("a(b)"), N("paren"));
    SetPathVariable(N("slashed"), N("D:/data/files"));
    SetPathVariable(N("literal"), N("$(instdir)/x"));
    SetPathVariable(N("empty"), N(""));
  }
  void TearDown() override { ClearPathVariables(); }
};

}  // namespace

TEST_F(PathVariablesTest, ExpandsTexts) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"$(instdir)/lang/a.xml", "C:\\Program Files\\X\\lang\\a.xml"},
      {"$(INSTDIR)", "C:\\Program Files\\X"},
      {"$(InstDir)", "C:\\Program Files\\X"},
      {"plain/path", "plain\\path"},
      {"", ""},
      {"$", "$"},
      {"a$", "a$"},
      {"$x(instdir)", "$x(instdir)"},
      // Only the first "$" is looked at: a lone one makes the whole text literal.
      {"a$b/$(instdir)", "a$b\\$(instdir)"},
      {"pre/$(instdir)/post", "pre\\C:\\Program Files\\X\\post"},
      // Several references, each expanded in turn.
      {"$(instdir)$(kind)/$(instdir)", "C:\\Program Files\\Xinst\\C:\\Program Files\\X"},
      // A name built from another variable.
      {"$($(kind)dir)/bin", "C:\\Program Files\\X\\bin"},
      // Parentheses inside a name are matched by depth; a stray ")" after it is text.
      {"$(a(b))", "paren"},
      {"$(instdir))", "C:\\Program Files\\X)"},
      {"$(instdir)(", "C:\\Program Files\\X("},
      // Values are inserted as they are, only their slashes turned.
      {"$(slashed)", "D:\\data\\files"},
      {"$(literal)", "$(instdir)\\x"},
      {"[$(empty)]", "[]"},
  };
  for (const Case& c : cases) {
    NarrowString out;
    EXPECT_TRUE(ExpandPath(&out, c.text)) << "text " << c.text;
    EXPECT_FALSE(out.IsNull()) << "text " << c.text;
    EXPECT_EQ(Show(out), c.expected) << "text " << c.text;
  }
}

TEST_F(PathVariablesTest, FailuresLeaveTheOutputUntouched) {
  const char* cases[] = {
      "$(instdir",            // no closing parenthesis
      "$(a(b)",               // the inner ")" does not close the reference
      "$(undefined)/x",       // no such name under any case
      "$(instdir)/$(nope)",   // the rest fails
      "$($(nope)dir)",        // the name expression fails
      "$(instdir)$(instdir",  // unbalanced in the rest
      "$()",                  // the empty name is not defined
  };
  for (const char* text : cases) {
    NarrowString out(N("kept"));
    EXPECT_FALSE(ExpandPath(&out, text)) << "text " << text;
    EXPECT_EQ(Show(out), "kept") << "text " << text;
  }
  NarrowString out(N("kept"));
  EXPECT_FALSE(ExpandPath(&out, static_cast<const char*>(nullptr)));
  EXPECT_EQ(Show(out), "kept");
  NarrowString null;
  EXPECT_FALSE(ExpandPath(&null, "$(undefined)"));
  EXPECT_TRUE(null.IsNull());
}

TEST_F(PathVariablesTest, NamesDifferingInCaseAreSeparateAndTheNewestWins) {
  SetPathVariable(N("InstDir"), N("E:\\Other"));
  for (const char* text : {"$(instdir)", "$(InstDir)", "$(INSTDIR)"}) {
    NarrowString out;
    ASSERT_TRUE(ExpandPath(&out, text));
    EXPECT_EQ(Show(out), "E:\\Other") << "text " << text;
  }
  // Redefining with the exact case changes a pair in place: the older pair is not revived.
  SetPathVariable(N("instdir"), N("F:\\Again"));
  NarrowString out;
  ASSERT_TRUE(ExpandPath(&out, "$(instdir)"));
  EXPECT_EQ(Show(out), "E:\\Other");
  SetPathVariable(N("InstDir"), N("G:\\Last"));
  ASSERT_TRUE(ExpandPath(&out, "$(INSTDIR)"));
  EXPECT_EQ(Show(out), "G:\\Last");
}

TEST_F(PathVariablesTest, TheOutputMayBeTheText) {
  NarrowString text(N("$(instdir)/a"));
  ASSERT_TRUE(ExpandPath(&text, text.Data()));
  EXPECT_EQ(Show(text), "C:\\Program Files\\X\\a");
}

TEST_F(PathVariablesTest, TheWideFormBehavesAlike) {
  SetPathVariable(N("accent"), N("C:\\Caf\xe9"));
  struct Case {
    const char16_t* text;
    const char16_t* expected;
  } cases[] = {
      {u"$(INSTDIR)/lang/a.xml", u"C:\\Program Files\\X\\lang\\a.xml"},
      {u"$($(kind)dir)", u"C:\\Program Files\\X"},
      {u"$(a(b))", u"paren"},
      {u"$(slashed)$(literal)", u"D:\\data\\files$(instdir)\\x"},
      {u"$(accent)/\u00e9", u"C:\\Caf\u00e9\\\u00e9"},
      {u"a$b/$(instdir)", u"a$b\\$(instdir)"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    WideString out;
    ASSERT_TRUE(ExpandPath(&out, c.text)) << NarrowString(c.text).Data();
    EXPECT_EQ(std::u16string(out.Data()), std::u16string(c.expected)) << NarrowString(c.text).Data();
  }
  for (const char16_t* text : {u"$(instdir", u"$(undefined)", u"$(instdir)$(nope)"}) {
    WideString out(u"kept");
    EXPECT_FALSE(ExpandPath(&out, text)) << NarrowString(text).Data();
    EXPECT_EQ(std::u16string(out.Data()), u"kept");
  }
  WideString out(u"kept");
  EXPECT_FALSE(ExpandPath(&out, static_cast<const char16_t*>(nullptr)));
  EXPECT_EQ(std::u16string(out.Data()), u"kept");
}

// Names built from names may nest, but not without end: deep nesting fails (quickly, without
// exhausting the stack) and leaves the output untouched.
TEST_F(PathVariablesTest, NestingOfNamesIsBounded) {
  SetPathVariable(N("k"), N("k"));
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "$(";
    return text + "k" + std::string(depth, ')');
  };
  NarrowString out(N("kept"));
  EXPECT_TRUE(ExpandPath(&out, nested(64).c_str()));
  EXPECT_EQ(Show(out), "k");
  for (int depth : {65, 20000}) {
    NarrowString kept(N("kept"));
    EXPECT_FALSE(ExpandPath(&kept, nested(depth).c_str())) << "depth " << depth;
    EXPECT_EQ(Show(kept), "kept") << "depth " << depth;
  }
}
