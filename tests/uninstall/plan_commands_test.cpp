// The plan's text, tokens and command walk, with recording stand-ins for the effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "uninstall/plan_commands.h"
#include "uninstall/plan_fields.h"
#include "uninstall/plan_report.h"
#include "uninstall/plan_text.h"
#include "uninstall/tokenize.h"

namespace {

std::string Text(const WideString& s) {
  std::string out;
  for (uint32_t i = 0; i < s.Length(); ++i) out += static_cast<char>(s.Data()[i]);
  return out;
}

std::vector<std::string> Tokens(const WideChar* text, const WideChar* separators) {
  StringList tokens;
  const int32_t count = TokenizeText(text, separators, u"\"", &tokens);
  std::vector<std::string> out;
  for (const WideString& t : tokens) out.push_back(Text(t));
  EXPECT_EQ(count, static_cast<int32_t>(out.size()));
  return out;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += "[" + p + "]";
  return out;
}

constexpr const WideChar* kPlanSeparators = u" \n\r";

TEST(TokenizeText, QuotingCases) {
  struct Case {
    const WideChar* text;
    const char* expected;
  } cases[] = {
      {u"del \"C:\\a b\\c.txt\"\n", "[del][C:\\a b\\c.txt]"},
      {u"  a   b  ", "[a][b]"},
      {u"a\r\nb\n\n", "[a][b]"},
      {u"\"\"", "[]"},
      {u"x \"\"  y", "[x][][y]"},
      {u"regdelete HKCU \"Soft ware\\X\" \"\"\n", "[regdelete][HKCU][Soft ware\\X][]"},
      // Quotes that neither open a token nor end one stay in it.
      {u"ab\"cd\"", "[ab\"cd]"},
      {u"\"ab\"cd", "[ab\"cd]"},
      {u"a\"b c\"d e", "[a\"b c\"d][e]"},
      {u"\"a\"\"b\"", "[a\"\"b]"},
      {u"\"\"\"\"", "[\"\"]"},
      // A quote left open runs to the end, separators included.
      {u"\"open ended\nline", "[open ended\nline]"},
      {u"\"", "[]"},
      {u"del \"C:\\x", "[del][C:\\x]"},
      {u"", ""},
      {u"   \n", ""},
      // The text ends at its first zero character.
      {u"a\0b", "[a]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Joined(Tokens(c.text, kPlanSeparators)), c.expected) << "text " << Text(WideString(c.text));
  }
}

TEST(TokenizeText, CommandLineSplitsAtBlanksOnly) {
  EXPECT_EQ(Joined(Tokens(u"\"C:\\p q\\u.exe\" \"C:\\w\\UIActions.txt\"", u" ")),
            "[C:\\p q\\u.exe][C:\\w\\UIActions.txt]");
  EXPECT_EQ(Joined(Tokens(u"C:\\p q\\u.exe", u" ")), "[C:\\p][q\\u.exe]");
  EXPECT_EQ(Joined(Tokens(u"a\nb", u" ")), "[a\nb]");
}

TEST(TokenizeText, ClearsTheListAndAcceptsNull) {
  StringList tokens;
  tokens.Add(WideString(u"old"));
  EXPECT_EQ(TokenizeText(nullptr, u" ", u"\"", &tokens), 0);
  EXPECT_EQ(tokens.Count(), 0);
}

TEST(DecodePlanText, NeedsTheMarkAndDropsAnOddByte) {
  struct Case {
    std::string bytes;
    bool ok;
    const char* text;
  } cases[] = {
      {std::string("\xFF\xFE" "d\0e\0l\0", 8), true, "del"},
      {std::string("\xFF\xFE" "d\0e\0l", 7), true, "de"},
      {std::string("\xFF\xFE", 2), true, ""},
      {std::string("\xFF\xFE" "a", 3), true, ""},
      {std::string("\xFE\xFF\0d", 4), false, "kept"},
      {std::string("d\0e\0", 4), false, "kept"},
      {std::string("\xFF", 1), false, "kept"},
      {std::string(), false, "kept"},
  };
  for (const Case& c : cases) {
    WideString text(u"kept");
    const bool ok = DecodePlanText(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                   static_cast<uint32_t>(c.bytes.size()), &text);
    EXPECT_EQ(ok, c.ok) << "size " << c.bytes.size();
    EXPECT_EQ(Text(text), c.text) << "size " << c.bytes.size();
    EXPECT_FALSE(text.IsNull());
  }
}

// The plan is UTF-16: paths outside Latin-1 and characters beyond the first 65536 (surrogate
// pairs) come back unit for unit.
TEST(DecodePlanText, KeepsEveryUtf16Unit) {
  const std::string bytes("\xFF\xFE" "\x1F\x04" "\x3C\xD8\xB5\xDF" "\\\0", 10);
  WideString text;
  ASSERT_TRUE(DecodePlanText(reinterpret_cast<const uint8_t*>(bytes.data()),
                             static_cast<uint32_t>(bytes.size()), &text));
  EXPECT_EQ(std::u16string(text.Data(), text.Length()), u"\u041F\U0001F3B5\\");
}

// Records every effect as one line and answers from a table of failing operands.
struct Recorder {
  std::vector<std::string> calls;
  std::vector<std::string> failing;  // first operands whose effect fails
  std::vector<std::string> absent;   // first operands that are already gone
  std::vector<std::string> later;    // first operands scheduled for the restart
  std::vector<std::string> full;     // directories that hold something until the trees are gone
  bool treesGone = false;

  std::vector<std::string> refused;  // first operands the effects refuse to touch

  ItemResult Answer(const std::string& operand) const {
    for (const std::string& r : refused)
      if (r == operand) return kItemRefused;
    for (const std::string& f : failing)
      if (f == operand) return kItemFailed;
    for (const std::string& a : absent)
      if (a == operand) return kItemAbsent;
    for (const std::string& s : later)
      if (s == operand) return kItemScheduled;
    return kItemRemoved;
  }
};

Recorder* Of(void* context) { return static_cast<Recorder*>(context); }

PlanEffects RecordingEffects(Recorder* recorder) {
  PlanEffects effects{};
  effects.context = recorder;
  effects.deleteFile = [](void* c, const WideString& path) {
    Of(c)->calls.push_back("del " + Text(path));
    return Of(c)->Answer(Text(path));
  };
  effects.deleteRegistry = [](void* c, const WideString& root, const WideString& key,
                              const WideString& value) {
    Of(c)->calls.push_back("regdelete " + Text(root) + "|" + Text(key) + "|" + Text(value));
    return Of(c)->Answer(Text(key));
  };
  effects.revertRegistry = [](void* c, const WideString& root, const WideString& key,
                              const WideString& value) {
    Of(c)->calls.push_back("regrevert " + Text(root) + "|" + Text(key) + "|" + Text(value));
    return Of(c)->Answer(Text(key));
  };
  effects.removeEmptyDirectory = [](void* c, const WideString& path) {
    Of(c)->calls.push_back("rd " + Text(path));
    if (!Of(c)->treesGone)
      for (const std::string& f : Of(c)->full)
        if (f == Text(path)) return kItemFailed;
    return Of(c)->Answer(Text(path));
  };
  effects.removeTree = [](void* c, const WideString& path) {
    Of(c)->calls.push_back("rmtree " + Text(path));
    Of(c)->treesGone = true;
    return Of(c)->Answer(Text(path));
  };
  effects.removeEmptyKey = [](void* c, const WideString& root, const WideString& key) {
    Of(c)->calls.push_back("regrd " + Text(root) + "|" + Text(key));
    return Of(c)->Answer(Text(key));
  };
  return effects;
}

std::string RunPlan(const WideChar* plan, Recorder* recorder, PlanOutcome* outcome) {
  RunPlanCommands(WideString(plan), RecordingEffects(recorder), outcome);
  std::string out;
  for (const std::string& call : recorder->calls) out += call + ";";
  return out;
}

TEST(RunPlanCommands, ImmediateCommandsInPlanOrderThenDirectoriesThenTrees) {
  Recorder recorder;
  PlanOutcome outcome;
  const std::string calls = RunPlan(
      u"rmtree \"C:\\T\"\n"
      u"rd \"C:\\P\"\n"
      u"DEL \"C:\\P\\a b.txt\"\n"
      u"\"del\" C:\\P\\c.txt\r\n"
      u"rd \"C:\\P\\Sub\"\n"
      u"RegDelete HKCU \"Software\\A B\" \"\"\n"
      u"regrevert HKLM Software\\C \"Name\"\n"
      u"rmtree \"C:\\U\"\n",
      &recorder, &outcome);
  EXPECT_EQ(calls,
            "del C:\\P\\a b.txt;del C:\\P\\c.txt;regdelete HKCU|Software\\A B|;"
            "regrevert HKLM|Software\\C|Name;rd C:\\P\\Sub;rd C:\\P;rmtree C:\\T;rmtree C:\\U;");
  EXPECT_EQ(outcome.failed.Count(), 0);
}

TEST(RunPlanCommands, EmptyDirectoriesGoDeepestFirstWithPlanOrderAmongEquals) {
  struct Case {
    const WideChar* plan;
    const char* expected;
  } cases[] = {
      {u"rd C:\\a\nrd C:/a/b/\nrd C:\\x\\y\nrd C:\\a\\b\\c\n",
       "rd C:\\a\\b\\c;rd C:/a/b/;rd C:\\x\\y;rd C:\\a;"},
      {u"rd C:\\a\\\\\nrd C:\\b\n", "rd C:\\a\\\\;rd C:\\b;"},
      {u"rd C:\\q\\r\nrd C:\\s\\t\n", "rd C:\\q\\r;rd C:\\s\\t;"},
  };
  for (const Case& c : cases) {
    Recorder recorder;
    PlanOutcome outcome;
    EXPECT_EQ(RunPlan(c.plan, &recorder, &outcome), c.expected);
  }
  EXPECT_EQ(PathDepth(WideString(u"C:\\a/b\\")), 2);
  EXPECT_EQ(PathDepth(WideString(u"C:")), 0);
  EXPECT_EQ(PathDepth(WideString()), 0);
}

// A line that cannot be read is reported and skipped alone: the lines after it still run.
TEST(RunPlanCommands, AnUnreadableLineIsReportedAndTheWalkGoesOn) {
  struct Case {
    const WideChar* plan;
    const char* calls;
    const char* unreadable;
  } cases[] = {
      {u"del", "", "[line 1: del]"},
      {u"del a\nrd", "del a;", "[line 2: rd]"},
      {u"regdelete HKCU key\ndel b\n", "del b;", "[line 1: regdelete HKCU key]"},
      {u"regrevert HKCU k \"\" del x\ndel y", "del y;", "[line 1: regrevert HKCU k \"\" del x]"},
      {u"bogus del \"C:\\c.txt\"\ndel z", "del z;", "[line 1: bogus del \"C:\\c.txt\"]"},
      // The writer's old fault: a name holding a quote, written unescaped.
      {u"regdelete HKCU \"Software\\K\" \"a\" b\"\ndel c\n", "del c;",
       "[line 1: regdelete HKCU \"Software\\K\" \"a\" b\"]"},
      {u"del \"C:\\open\nrmtree \"C:\\t\"", "rmtree C:\\t;", "[line 1: del \"C:\\open]"},
      {u"del C:\\a\"b\ndel \"C:\\x\"y\n", "", "[line 1: del C:\\a\"b][line 2: del \"C:\\x\"y]"},
      {u"\n\r\n   \ndel a\n\n", "del a;", ""},
      {u"d el x", "", "[line 1: d el x]"},
      {u"del a\nunregfailed", "del a;", "[line 2: unregfailed]"},
      {u"del a\nregrd HKCU", "del a;", "[line 2: regrd HKCU]"},
      {u"regrd HKCU k\ndel b", "regrd HKCU|k;del b;", ""},
  };
  for (const Case& c : cases) {
    Recorder recorder;
    PlanOutcome outcome;
    EXPECT_EQ(RunPlan(c.plan, &recorder, &outcome), c.calls) << Text(WideString(c.plan));
    std::vector<std::string> unreadable;
    for (const WideString& line : outcome.unreadable) unreadable.push_back(Text(line));
    EXPECT_EQ(Joined(unreadable), c.unreadable) << Text(WideString(c.plan));
    EXPECT_EQ(outcome.failed.Count(), outcome.unreadable.Count()) << "each counts as not removed";
  }
  // A zero character makes its line unreadable; the text does not end there.
  Recorder recorder;
  PlanOutcome outcome;
  const std::u16string text(u"del a\0b\ndel c\n", 14);
  WideString plan;
  std::copy(text.begin(), text.end(), plan.PrepareBuffer(static_cast<uint32_t>(text.size())));
  RunPlanCommands(plan, RecordingEffects(&recorder), &outcome);
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"del c"});
  EXPECT_EQ(outcome.unreadable.Count(), 1);
}

// Every name the log may hold reads back exactly as the writer spelled it.
TEST(PlanFields, WhatIsWrittenReadsBackExactly) {
  const char16_t* values[] = {
      u"", u"plain", u"a b", u"a\" b", u"\"", u"\"\"", u"ends\"", u"\"starts", u"x\"n",
      u"two\nlines", u"\n", u"tab\tand\rreturn", u"C:\\Program Files\\Auralis2\\", u"\u041F\U0001F3B5",
  };
  for (const char16_t* value : values) {
    WideString line(u"regdelete ");
    AppendWordField(&line, WideString(value));
    line.Append(u" ");
    AppendQuotedField(&line, WideString(value));
    StringList fields;
    ASSERT_TRUE(SplitPlanLine(line.Data(), line.Length(), &fields)) << Text(line);
    ASSERT_EQ(fields.Count(), 3) << Text(line);
    EXPECT_EQ(std::u16string(fields[1].Data(), fields[1].Length()), value) << Text(line);
    EXPECT_EQ(std::u16string(fields[2].Data(), fields[2].Length()), value) << Text(line);
    for (uint32_t i = 0; i < line.Length(); ++i) EXPECT_NE(line.Data()[i], u'\n') << Text(line);
  }
  // Plain names are written as before: bare roots, paths in quotes.
  WideString line;
  line.Assign(u"");
  AppendWordField(&line, WideString(u"HKCU"));
  line.Append(u" ");
  AppendQuotedField(&line, WideString(u"Software\\A B"));
  EXPECT_EQ(Text(line), "HKCU \"Software\\A B\"");
}

TEST(RunPlanCommands, RdThatFailedIsTriedAgainOnceTheTreesAreGone) {
  Recorder recorder;
  recorder.full = {"C:\\P", "C:\\Q"};
  PlanOutcome outcome;
  const std::string calls = RunPlan(u"rd \"C:\\P\"\nrd \"C:\\P\\S\"\nrd \"C:\\Q\"\n"
                                    u"rmtree \"C:\\P\\Tree\"\n",
                                    &recorder, &outcome);
  EXPECT_EQ(calls, "rd C:\\P\\S;rd C:\\P;rd C:\\Q;rmtree C:\\P\\Tree;rd C:\\P;rd C:\\Q;");
  EXPECT_EQ(outcome.failed.Count(), 0) << "a directory that is not empty is no failure";
  // Without trees nothing can have emptied them.
  Recorder noTrees;
  noTrees.full = {"C:\\P"};
  EXPECT_EQ(RunPlan(u"rd C:\\P\n", &noTrees, &outcome), "rd C:\\P;");
}

TEST(RunPlanCommands, FailedItemsAreCollectedInOrder) {
  Recorder recorder;
  recorder.failing = {"C:\\f1", "Software\\K", "C:\\tree", "Software\\V"};
  recorder.absent = {"C:\\gone", "Software\\NoBackup"};
  recorder.later = {"C:\\running.exe"};
  recorder.refused = {"D:\\", "Software"};
  PlanOutcome outcome;
  const std::string calls = RunPlan(
      u"del C:\\f1\nUnregFailed \"C:\\P\\a b.dll\"\ndel C:\\gone\ndel C:\\running.exe\nrd C:\\f1\n"
      u"rd D:\\\nregdelete HKCU Software \"\"\n"
      u"regdelete HKCU Software\\K \"\"\nregrevert HKCU Software\\NoBackup v\n"
      u"regdelete HKCU Software\\V \"Name\"\nregrd HKCU Software\\K\nregrd HKCU Software\\NoBackup\n"
      u"rmtree C:\\tree\n",
      &recorder, &outcome);
  std::vector<std::string> failed;
  for (const WideString& f : outcome.failed) failed.push_back(Text(f));
  EXPECT_EQ(Joined(failed),
            "[C:\\f1][C:\\P\\a b.dll (still registered as a component)][HKCU\\Software]"
            "[HKCU\\Software\\K][HKCU\\Software\\V, value \"Name\"][HKCU\\Software\\K][D:\\][C:\\tree]")
      << "a refused directory counts, one that is only not empty does not";
  EXPECT_EQ(calls.find("a b.dll"), std::string::npos) << "a note changes nothing: " << calls;
}

TEST(RunPlanCommands, HugeTokensAndPlansAreCarriedThrough) {
  std::u16string path(1 << 20, u'x');
  std::u16string plan = u"del \"" + path + u"\"\n";
  std::u16string many;
  for (int i = 0; i < 20000; ++i) many += u"rd C:\\d\n";
  plan += many;
  Recorder recorder;
  PlanOutcome outcome;
  RunPlanCommands(WideString(plan.c_str(), static_cast<int>(plan.size())), RecordingEffects(&recorder),
                  &outcome);
  ASSERT_EQ(recorder.calls.size(), 20001u);
  EXPECT_EQ(recorder.calls[0].size(), 4u + path.size());
}

TEST(PlanReportText, SuccessOrTheFailedItems) {
  PlanOutcome outcome;
  EXPECT_EQ(Text(PlanReportText(outcome)), "Uninstall successful.");
  outcome.failed.Add(WideString(u"C:\\P\\a.dll"));
  EXPECT_EQ(Text(PlanReportText(outcome)),
            "The uninstall has finished, but 1 item could not be removed:\n\nC:\\P\\a.dll");
  for (int i = 2; i <= 7; ++i) outcome.failed.Add(WideString::Formatted(u"item%d", i));
  EXPECT_EQ(Text(PlanReportText(outcome)),
            "The uninstall has finished, but 7 items could not be removed:\n\n"
            "C:\\P\\a.dll\nitem2\nitem3\nitem4\nitem5\n... and 2 more.");
}

}  // namespace
