// What the executing run writes to the support log for each item of a plan, and how the items
// decide its exit code: one left for the restart asks for a restart, one that failed makes the
// run a failure, and an unusable plan is a failure too.
#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_directory.h"
#include "system/message_box.h"
#include "system/support_log.h"
#include "uninstall/guarded_plan_effects.h"
#include "uninstall/logged_plan_effects.h"
#include "uninstall/plan_runner.h"

namespace {

// Stand-in effects: each answers with the next preset result and sets the system's error.
struct Preset {
  std::vector<ItemResult> results;
  size_t next = 0;
  std::vector<std::string> calls;
};

std::string Printable(const WideString& text) {
  return text.IsNull() ? "" : std::string(text.Data(), text.Data() + text.Length());
}

ItemResult Answer(Preset* preset, const std::string& call) {
  preset->calls.push_back(call);
  const ItemResult result = preset->results[preset->next++ % preset->results.size()];
  SetLastError(result == kItemFailed ? ERROR_SHARING_VIOLATION : 0);
  return result;
}
ItemResult PresetDelete(void* context, const WideString& path) {
  return Answer(static_cast<Preset*>(context), "del " + Printable(path));
}
ItemResult PresetRegistry(void* context, const WideString& root, const WideString& key,
                          const WideString& value) {
  return Answer(static_cast<Preset*>(context), "reg " + Printable(root) + "\\" + Printable(key) +
                                                   "|" + Printable(value));
}
ItemResult PresetEmptyDirectory(void* context, const WideString& path) {
  static_cast<Preset*>(context)->calls.push_back("rd " + Printable(path));
  return kItemFailed;
}
ItemResult PresetTree(void* context, const WideString& path) {
  return Answer(static_cast<Preset*>(context), "rmtree " + Printable(path));
}
ItemResult PresetKey(void* context, const WideString& root, const WideString& key) {
  return Answer(static_cast<Preset*>(context), "regrd " + Printable(root) + "\\" + Printable(key));
}

std::vector<std::string> Bodies(const std::wstring& path) {
  std::vector<std::string> bodies;
  std::istringstream in(ReadWholeFile(path));
  for (std::string line; std::getline(in, line);) {
    // "YYYY-MM-DD HH:MM:SS.mmm " in front, CR at the end.
    bodies.push_back(line.size() > 25 ? line.substr(24, line.size() - 25) : "<short> " + line);
  }
  return bodies;
}

class PlanResults : public ::testing::Test {
 protected:
  void SetUp() override {
    logPath_ = scratch_.At(L"support.log");
    ASSERT_TRUE(OpenSupportLog(Wide(logPath_), false));
  }
  void TearDown() override {
    CloseSupportLog();
    SetMessageBoxHook(nullptr);
  }
  ScratchDirectory scratch_;
  std::wstring logPath_;
};

TEST_F(PlanResults, EveryItemIsARecordThatSaysWhatBecameOfIt) {
  Preset preset;
  preset.results = {kItemRemoved, kItemAbsent, kItemScheduled, kItemFailed, kItemRemoved, kItemFailed};
  LoggedEffectsState state;
  state.inner = {&preset, PresetDelete, PresetRegistry, PresetRegistry, PresetEmptyDirectory,
                 PresetTree, PresetKey};
  const PlanEffects effects = LoggedPlanEffects(&state);
  PlanOutcome outcome;
  RunPlanCommands(WideString(u"del \"C:\\P\\a.txt\"\ndel \"C:\\P\\gone.txt\"\n"
                             u"del \"C:\\P\\uninstall.exe\"\ndel \"C:\\P\\held.dll\"\n"
                             u"regdelete HKCU \"Software\\P\" \"\"\nregrevert HKLM \"Software\\Q\" \"V\"\n"
                             u"rd \"C:\\P\"\n"),
                  effects, &outcome);

  EXPECT_EQ(state.scheduled, 1);
  EXPECT_EQ(outcome.failed.Count(), 2);
  EXPECT_EQ(preset.calls.size(), 7u) << "every effect reached the inner table";
  const std::vector<std::string> bodies = Bodies(logPath_);
  ASSERT_EQ(bodies.size(), 7u);
  EXPECT_EQ(bodies[0], "del \"C:\\P\\a.txt\": done");
  EXPECT_EQ(bodies[1], "del \"C:\\P\\gone.txt\": already gone, nothing to do");
  EXPECT_EQ(bodies[2], "del \"C:\\P\\uninstall.exe\": left for the next restart");
  EXPECT_EQ(bodies[3].substr(0, 31), "del \"C:\\P\\held.dll\": FAILED (er") << bodies[3];
  EXPECT_NE(bodies[3].find("error 32"), std::string::npos) << bodies[3];
  EXPECT_EQ(bodies[4], "regdelete HKCU\\Software\\P (the key with its subkeys): done");
  EXPECT_EQ(bodies[5].substr(0, 46), "regrevert HKLM\\Software\\Q, value \"V\": FAILED (") << bodies[5];
  EXPECT_EQ(bodies[6], "rd \"C:\\P\": kept, it is not empty");
}

// The preset effects, written to the support log and behind the check of protected places
// (none yet); every item is removed.
struct GuardedPresets {
  Preset preset;
  LoggedEffectsState logged;
  GuardedEffectsState guarded;
  GuardedPresets() {
    preset.results = {kItemRemoved};
    logged.inner = {&preset, PresetDelete, PresetRegistry, PresetRegistry, PresetEmptyDirectory,
                    PresetTree, PresetKey};
    guarded.inner = LoggedPlanEffects(&logged);
  }
  GuardedPresets(const GuardedPresets&) = delete;
  GuardedPresets& operator=(const GuardedPresets&) = delete;
};

// A refused item never reaches the effects behind the check; its record says why.
TEST_F(PlanResults, ARefusedItemIsARecordWithItsReasonAndTouchesNothing) {
  GuardedPresets presets;
  Preset& preset = presets.preset;
  GuardedEffectsState& guarded = presets.guarded;
  AddProtectedPlace(WideString(u"C:\\Program Files"), "the program files folder", &guarded.folders);
  PlanOutcome outcome;
  RunPlanCommands(WideString(u"rmtree \"T:\\\"\nrmtree \"C:\\Program Files\\Auralis2\\..\"\n"
                             u"regdelete HKCU \"Software\" \"\"\nregdelete HKCU \"Software\" \"V\"\n"
                             u"del \"C:\\Program Files\\Auralis2\\a.txt\"\n"),
                  GuardedPlanEffects(&guarded), &outcome);
  EXPECT_EQ(preset.calls, (std::vector<std::string>{"reg HKCU\\Software|V",
                                                     "del C:\\Program Files\\Auralis2\\a.txt"}));
  EXPECT_EQ(outcome.failed.Count(), 3);
  const std::vector<std::string> bodies = Bodies(logPath_);
  ASSERT_EQ(bodies.size(), 5u);
  EXPECT_EQ(bodies[0], "regdelete HKCU\\Software, value \"\": REFUSED - a key that holds the settings "
                       "of the system or of every program is never removed");
  EXPECT_EQ(bodies[3], "rmtree \"T:\\\": REFUSED - the root of a drive is never removed");
  EXPECT_EQ(bodies[4], "rmtree \"C:\\Program Files\\Auralis2\\..\": REFUSED - the program files "
                       "folder is never removed");
}

// A protected folder written with short names, wholly or for some of its levels, is refused
// before anything touches it, as under its long name; a file in it still goes.
TEST_F(PlanResults, AProtectedFolderWrittenWithShortNamesIsRefused) {
  const std::wstring top = scratch_.At(L"Shared Media Library");
  const std::wstring folder = top + L"\\Album Collection";
  ASSERT_TRUE(MakeDirectories(folder));
  wchar_t shortFolder[MAX_PATH] = {};
  wchar_t shortTop[MAX_PATH] = {};
  ASSERT_NE(GetShortPathNameW(folder.c_str(), shortFolder, MAX_PATH), 0u);
  ASSERT_NE(GetShortPathNameW(top.c_str(), shortTop, MAX_PATH), 0u);
  ASSERT_NE(std::wstring(shortTop), top) << "the file system gives no short names";
  const std::string wholeShort = Text(std::wstring(shortFolder));
  const std::string partlyShort = Text(std::wstring(shortTop)) + "\\Album Collection";
  GuardedPresets presets;
  Preset& preset = presets.preset;
  GuardedEffectsState& guarded = presets.guarded;
  AddProtectedPlace(Wide(folder), "the shared library", &guarded.folders);
  PlanOutcome outcome;
  RunPlanCommands(WideString(("rmtree \"" + wholeShort + "\"\nrd \"" + partlyShort + "\"\ndel \"" +
                              wholeShort + "\\a.txt\"\n").c_str()),
                  GuardedPlanEffects(&guarded), &outcome);
  EXPECT_EQ(preset.calls, (std::vector<std::string>{"del " + wholeShort + "\\a.txt"}));
  EXPECT_EQ(outcome.failed.Count(), 2);
  const std::vector<std::string> bodies = Bodies(logPath_);
  ASSERT_EQ(bodies.size(), 3u);
  // Files go while the plan is walked, then the folders, then the trees.
  EXPECT_EQ(bodies[0], "del \"" + wholeShort + "\\a.txt\": done");
  EXPECT_EQ(bodies[1], "rd \"" + partlyShort + "\": REFUSED - the shared library is never removed");
  EXPECT_EQ(bodies[2], "rmtree \"" + wholeShort + "\": REFUSED - the shared library is never removed");
}

// A key the install made that still holds something stays by design and is no failure; one
// that was empty and could not be deleted is.
TEST_F(PlanResults, AKeyKeptForWhatItHoldsIsNoFailure) {
  Preset preset;
  preset.results = {kItemKept, kItemFailed, kItemRemoved, kItemAbsent};
  LoggedEffectsState state;
  state.inner = {&preset, PresetDelete, PresetRegistry, PresetRegistry, PresetEmptyDirectory,
                 PresetTree, PresetKey};
  PlanOutcome outcome;
  RunPlanCommands(WideString(u"regrd HKCU \"Software\\P\\Kept\"\nregrd HKCU \"Software\\P\\Held\"\n"
                             u"REGRD HKLM \"Software\\P\"\nregrd HKCU \"Software\\Gone\"\n"),
                  LoggedPlanEffects(&state), &outcome);
  ASSERT_EQ(outcome.failed.Count(), 1);
  EXPECT_EQ(Printable(outcome.failed[0]), "HKCU\\Software\\P\\Held");
  const std::vector<std::string> bodies = Bodies(logPath_);
  ASSERT_EQ(bodies.size(), 4u);
  EXPECT_EQ(bodies[0], "regrd HKCU\\Software\\P\\Kept (the key, when empty): kept, it is not empty");
  EXPECT_EQ(bodies[1], "regrd HKCU\\Software\\P\\Held (the key, when empty): FAILED (error 32: "
                      "Sharing violation.)");
  EXPECT_EQ(bodies[2], "regrd HKLM\\Software\\P (the key, when empty): done");
  EXPECT_EQ(bodies[3], "regrd HKCU\\Software\\Gone (the key, when empty): already gone, nothing to do");
}

int Ok(const WideString&, const WideString&, uint32_t) { return kAnswerOk; }

TEST_F(PlanResults, TheItemsDecideTheExitCodeOfTheExecutingRun) {
  SetMessageBoxHook(Ok);
  const std::wstring logFile = scratch_.At(L"OrreryUninstall.xml");
  const std::wstring working = scratch_.At(L"NewOrreryUI.xml");
  const std::wstring plan = scratch_.At(L"UIActions.txt");
  const std::wstring file = scratch_.At(L"file.txt");
  const struct {
    const char* name;
    bool plan;
    bool holdFile;
    bool working;
    int code;
    const wchar_t* extraLine;
  } cases[] = {
      {"everything removed", true, false, true, kExitSuccess, L""},
      {"a file held open", true, true, true, kExitFatal, L""},
      {"the log not replaced", true, false, false, kExitFatal, L""},
      {"no plan", false, false, true, kExitFatal, L""},
      {"a line that cannot be read", true, false, true, kExitFatal, L"del \"unterminated\n"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteWholeFile(logFile, "old"));
    DeleteFileW(working.c_str());
    if (c.working) {
      ASSERT_TRUE(WriteWholeFile(working, "new"));
    }
    ASSERT_TRUE(WriteWholeFile(file, "x"));
    DeleteFileW(plan.c_str());
    if (c.plan) {
      const std::wstring line = c.extraLine + (L"del \"" + file + L"\"\n");
      std::string bytes = "\xFF\xFE";
      for (wchar_t ch : line) bytes.append(reinterpret_cast<const char*>(&ch), 2);
      ASSERT_TRUE(WriteWholeFile(plan, bytes));
    }
    HANDLE held = c.holdFile ? CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                             : INVALID_HANDLE_VALUE;
    StringList tokens;
    tokens.Add(WideString(u"uninstall.exe"));
    tokens.Add(Wide(plan));
    EXPECT_EQ(ExecutePlan(tokens, Wide(logFile), Wide(working), Wide(plan)), c.code) << c.name;
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  }
  const std::string log = ReadWholeFile(logPath_);
  EXPECT_NE(log.find("FAILED (error 32"), std::string::npos) << log;
  EXPECT_NE(log.find("FAILED - it could not be replaced by its edited copy"), std::string::npos) << log;
  EXPECT_NE(log.find("FAILED: the removal plan"), std::string::npos) << log;
  EXPECT_NE(log.find("removal plan line 1: del \"unterminated: FAILED - it could not be read and was "
                     "skipped"),
            std::string::npos)
      << log;
}

}  // namespace
