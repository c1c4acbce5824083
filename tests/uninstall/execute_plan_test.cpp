// The executing run on a scratch directory, a scratch registry key and scratch log files, with
// the closing message captured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plan_test_support.h"
#include "support/box_capture.h"
#include "uninstall/plan_fields.h"
#include "uninstall/plan_runner.h"

namespace {

class ExecutePlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(key_.Create());
    ASSERT_FALSE(scratch_.path().empty());
    log_ = scratch_.At(L"OrreryUninstall.xml");
    working_ = scratch_.At(L"NewOrreryUI.xml");
    plan_ = scratch_.At(L"UIActions.txt");
    ASSERT_TRUE(WriteWholeFile(log_, "old log"));
    ASSERT_TRUE(WriteWholeFile(working_, "new log"));
  }

  // Writes the plan and runs it; returns ExecutePlan's result.
  int RunPlan(const std::wstring& text) {
    EXPECT_TRUE(WritePlan(plan_, text));
    return Execute();
  }
  int Execute() {
    StringList tokens;
    tokens.Add(WideString(u"uninstall.exe"));
    tokens.Add(Wide(plan_));
    return ExecutePlan(tokens, Wide(log_), Wide(working_), Wide(plan_));
  }
  // The one message shown, as "caption|text".
  std::wstring Message() const {
    const std::vector<CapturedBox>& shown = boxes_.boxes;
    if (shown.size() != 1) return L"<" + std::to_wstring(shown.size()) + L" boxes>";
    return shown[0].caption + L"|" + shown[0].text;
  }
  std::wstring Root() const { return L"HKEY_CURRENT_USER"; }

  ScratchDirectory scratch_;
  ScratchKey key_;
  std::wstring log_, working_, plan_;
  BoxCapture boxes_;
};

const std::wstring kSuccess = L"Complete|Uninstall successful.";

std::wstring Failure(const std::wstring& item) {
  return L"Complete|The uninstall has finished, but 1 item could not be removed:\n\n" + item;
}

TEST_F(ExecutePlanTest, APlanWithOnlyItsMarkReplacesTheLogAndReports) {
  EXPECT_EQ(RunPlan(L""), 0);
  EXPECT_FALSE(Exists(plan_));
  EXPECT_EQ(ReadWholeFile(log_), "new log");
  EXPECT_FALSE(Exists(working_));
  EXPECT_EQ(Message(), kSuccess);
}

TEST_F(ExecutePlanTest, AnUnusablePlanChangesNothing) {
  const std::wstring victim = scratch_.At(L"victim.txt");
  ASSERT_TRUE(MakeFile(victim));
  const std::wstring text = L"del \"" + victim + L"\"\n";
  struct Case {
    const char* name;
    bool write;
    bool mark;
    bool holdOpen;
    bool planStays;
  } cases[] = {
      {"missing plan", false, false, false, false},
      {"no byte-order mark", true, false, false, true},
      {"held open by another program", true, true, true, true},
  };
  for (const Case& c : cases) {
    boxes_.boxes.clear();
    DeleteFileW(plan_.c_str());
    if (c.write) {
      ASSERT_TRUE(WritePlan(plan_, text, c.mark));
    }
    HANDLE held = INVALID_HANDLE_VALUE;
    if (c.holdOpen)
      held = CreateFileW(plan_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(Execute(), kExitFatal) << c.name << ": no plan was carried out";
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    EXPECT_TRUE(boxes_.boxes.empty()) << c.name;
    EXPECT_TRUE(Exists(victim)) << c.name;
    EXPECT_EQ(ReadWholeFile(log_), "old log") << c.name;
    EXPECT_EQ(Exists(plan_), c.planStays) << c.name;
  }
  // Fewer than two command-line tokens name no plan at all.
  StringList one;
  one.Add(WideString(u"uninstall.exe"));
  EXPECT_EQ(ExecutePlan(one, Wide(log_), Wide(working_), Wide(plan_)), kExitFatal);
  EXPECT_TRUE(boxes_.boxes.empty());
}

// Each of these has a line that cannot be carried out: it is reported, and the run fails.
TEST_F(ExecutePlanTest, MalformedPlansNeverCrash) {
  const std::wstring huge(70000, L'x');
  const std::wstring plans[] = {
      L"del",
      L"regdelete HKCU",
      L"regrevert HKCU \"Software\\AuralisTest\\ExecutePlan",
      L"rd \"" + huge + L"\"\nrmtree \"" + huge + L"\"\ndel \"" + huge,
      L"\"\"\"\"\"\n\r\r\r del \"\"",
      std::wstring(L"del a\0b", 7),
  };
  for (const std::wstring& text : plans) {
    boxes_.boxes.clear();
    ASSERT_TRUE(WriteWholeFile(working_, "new log"));
    EXPECT_EQ(RunPlan(text), kExitFatal);
    EXPECT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(Message(), kSuccess);
    EXPECT_FALSE(Exists(plan_));
  }
  // An odd byte count: the last byte is dropped, the rest still runs.
  const std::wstring victim = scratch_.At(L"odd.txt");
  ASSERT_TRUE(MakeFile(victim));
  std::string bytes("\xFF\xFE");
  for (wchar_t c : L"del \"" + victim + L"\"") bytes += std::string{static_cast<char>(c), '\0'};
  bytes += 'Z';
  ASSERT_TRUE(WriteWholeFile(plan_, bytes));
  ASSERT_TRUE(WriteWholeFile(working_, "new log"));
  boxes_.boxes.clear();
  EXPECT_EQ(Execute(), 0);
  EXPECT_FALSE(Exists(victim));
  EXPECT_EQ(Message(), kSuccess);
}

TEST_F(ExecutePlanTest, DelRemovesFilesAndCountsAMissingOneAsDone) {
  const std::wstring a = scratch_.At(L"a.txt");
  const std::wstring b = scratch_.At(L"b c.txt");
  ASSERT_TRUE(MakeFile(a));
  ASSERT_TRUE(MakeFile(b, FILE_ATTRIBUTE_HIDDEN));
  std::wstring slashed = b;
  for (wchar_t& c : slashed)
    if (c == L'\\') c = L'/';
  RunPlan(L"del \"" + a + L"\"\nDEL \"" + slashed + L"\"\ndel \"" + scratch_.At(L"never.txt") + L"\"\n");
  EXPECT_FALSE(Exists(a));
  EXPECT_FALSE(Exists(b));
  EXPECT_EQ(Message(), kSuccess);
}

TEST_F(ExecutePlanTest, RdRemovesEmptyDirectoriesDeepestFirstAndKeepsFullOnes) {
  const std::wstring p = scratch_.At(L"P");
  const std::wstring q = p + L"\\Q";
  const std::wstring r = q + L"/R/";
  const std::wstring full = scratch_.At(L"Full");
  ASSERT_TRUE(MakeDirectory(p) && MakeDirectory(q) && MakeDirectory(q + L"\\R") && MakeDirectory(full));
  ASSERT_TRUE(MakeFile(full + L"\\keep.txt"));
  RunPlan(L"rd \"" + p + L"\"\nrd \"" + full + L"\"\nrd \"" + q + L"\"\nrd \"" + r + L"\"\n");
  EXPECT_FALSE(Exists(p));
  EXPECT_TRUE(Exists(full + L"\\keep.txt"));
  EXPECT_EQ(Message(), kSuccess) << "a directory that holds files stays by design";
}

TEST_F(ExecutePlanTest, RmtreeLeavesProtectedFilesWithTheirDirectories) {
  const std::wstring tree = scratch_.At(L"Tree");
  ASSERT_TRUE(MakeDirectory(tree) && MakeDirectory(tree + L"\\keep") && MakeDirectory(tree + L"\\sys") &&
              MakeDirectory(tree + L"\\sys\\deep") && MakeDirectory(tree + L"\\plain") &&
              MakeDirectory(tree + L"\\plain\\inner"));
  ASSERT_TRUE(MakeFile(tree + L"\\keep\\ro.txt", FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(MakeFile(tree + L"\\sys\\deep\\s.sys", FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(MakeFile(tree + L"\\plain\\inner\\f.txt"));
  ASSERT_TRUE(MakeFile(tree + L"\\hidden.txt", FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(MakeFile(tree + L"\\x.txt"));
  const std::wstring clean = scratch_.At(L"Clean");
  ASSERT_TRUE(MakeDirectory(clean) && MakeDirectory(clean + L"\\a"));
  ASSERT_TRUE(MakeFile(clean + L"\\a\\b.txt"));
  std::wstring cleanSlashed = clean;
  for (wchar_t& c : cleanSlashed)
    if (c == L'\\') c = L'/';

  RunPlan(L"rmtree \"" + tree + L"\"\nrmtree \"" + cleanSlashed + L"\"\nrmtree \"" +
          scratch_.At(L"Gone") + L"\"\n");
  EXPECT_TRUE(Exists(tree + L"\\keep\\ro.txt"));
  EXPECT_TRUE(Exists(tree + L"\\sys\\deep\\s.sys"));
  EXPECT_FALSE(Exists(tree + L"\\plain"));
  EXPECT_FALSE(Exists(tree + L"\\hidden.txt"));
  EXPECT_FALSE(Exists(tree + L"\\x.txt"));
  EXPECT_FALSE(Exists(clean));
  EXPECT_EQ(Message(), Failure(tree));
}

TEST_F(ExecutePlanTest, RegdeleteOfAKeyPathWithABlankRemovesExactlyThatKey) {
  ASSERT_TRUE(SetText(key_.At(L"App Paths\\x.exe\\deeper"), L"v", L"1"));
  ASSERT_TRUE(SetText(key_.At(L"App Paths"), L"", L"default"));
  ASSERT_TRUE(SetText(key_.At(L"App"), L"keep", L"1"));
  ASSERT_TRUE(SetText(key_.At(L"App Paths2"), L"keep", L"1"));
  RunPlan(L"regdelete " + Root() + L" \"" + key_.At(L"App Paths") + L"\" \"\"\n");
  EXPECT_FALSE(KeyExists(key_.At(L"App Paths")));
  EXPECT_EQ(GetValue(key_.At(L"App"), L"keep").type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(GetValue(key_.At(L"App Paths2"), L"keep").type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(Message(), kSuccess);
}

TEST_F(ExecutePlanTest, RegdeleteOfANamedValueKeepsTheKey) {
  const std::wstring k = key_.At(L"Values");
  ASSERT_TRUE(SetText(k, L"Name", L"x"));
  ASSERT_TRUE(SetText(k, L"Other", L"y"));
  RunPlan(L"regdelete HKCU \"" + k + L"\" \"Name\"\nregdelete HKCU \"" + k + L"\" \"Never\"\n");
  EXPECT_EQ(GetValue(k, L"Name").type, 0xFFFFFFFFu);
  EXPECT_EQ(GetValue(k, L"Other").bytes.size(), 4u);
  EXPECT_EQ(Message(), kSuccess) << "a value that is already gone counts as done";
}

TEST_F(ExecutePlanTest, AnUnknownRootOrAnEmptyKeyPathChangesNothingAndIsReported) {
  const std::wstring k = key_.At(L"Values");
  ASSERT_TRUE(SetText(k, L"Name", L"x"));
  RunPlan(L"regdelete hkcu \"" + k + L"\" \"Name\"\n");
  EXPECT_EQ(GetValue(k, L"Name").type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(Message(), Failure(L"hkcu\\" + k + L", value \"Name\""));

  boxes_.boxes.clear();
  ASSERT_TRUE(WriteWholeFile(working_, "new log"));
  RunPlan(L"regdelete HKCU \"\" \"\"\n");
  EXPECT_TRUE(KeyExists(key_.path()));
  EXPECT_EQ(Message(), Failure(L"HKCU\\"));
}

TEST_F(ExecutePlanTest, RegrevertRestoresTypeAndBytesAndDropsTheEmptyBackupKey) {
  const std::wstring k = key_.At(L"Reverted");
  const std::wstring backup = k + L"\\OrreryUIPrev";
  ASSERT_TRUE(SetText(k, L"V", L"installed"));
  const unsigned char old[] = {1, 2, 0, 3};
  ASSERT_TRUE(SetValue(backup, L"V", REG_BINARY, old, sizeof old));
  ASSERT_TRUE(SetText(k, L"", L"installed default"));
  const DWORD number = 0x12345678;
  ASSERT_TRUE(SetValue(backup, L"", REG_DWORD, &number, sizeof number));

  RunPlan(L"regrevert HKCU \"" + k + L"\" \"V\"\n");
  const RawValue v = GetValue(k, L"V");
  EXPECT_EQ(v.type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(v.bytes, std::string(reinterpret_cast<const char*>(old), sizeof old));
  EXPECT_EQ(GetValue(backup, L"V").type, 0xFFFFFFFFu);
  EXPECT_TRUE(KeyExists(backup)) << "the default value's backup is still there";
  EXPECT_EQ(Message(), kSuccess);

  boxes_.boxes.clear();
  ASSERT_TRUE(WriteWholeFile(working_, "new log"));
  RunPlan(L"regrevert HKEY_CURRENT_USER \"" + k + L"\" \"\"\n");
  const RawValue d = GetValue(k, L"");
  EXPECT_EQ(d.type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(d.bytes, std::string(reinterpret_cast<const char*>(&number), sizeof number));
  EXPECT_FALSE(KeyExists(backup));
  EXPECT_EQ(Message(), kSuccess);
}

// A value of the root itself (a "regentry" without "dest") has its backup key directly below
// the root.
TEST_F(ExecutePlanTest, RegrevertOfAValueOfTheRootUsesTheBackupKeyBelowTheRoot) {
  const std::wstring name = L"AuralisTest.RootValue";
  ASSERT_TRUE(SetText(L"", name.c_str(), L"installed"));
  ASSERT_TRUE(SetText(L"OrreryUIPrev", name.c_str(), L"before"));
  RunPlan(L"regrevert HKCU \"\" \"" + name + L"\"\n");
  const std::wstring restored = ReadTextValue(HKEY_CURRENT_USER, L"", name);
  const bool backupLeft = GetValue(L"OrreryUIPrev", name.c_str()).type != 0xFFFFFFFFu;
  // The root's value and a backup key the run left are taken away again.
  HKEY root = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, nullptr, 0, KEY_ALL_ACCESS, &root) == ERROR_SUCCESS) {
    RegDeleteValueW(root, name.c_str());
    RegCloseKey(root);
  }
  if (backupLeft) DeleteKeyTree(HKEY_CURRENT_USER, L"OrreryUIPrev");
  EXPECT_EQ(restored, L"before");
  EXPECT_FALSE(backupLeft);
  EXPECT_EQ(Message(), kSuccess);
}

TEST_F(ExecutePlanTest, RegrevertWithoutBackupLeavesTheValueAndCountsAsDone) {
  const std::wstring k = key_.At(L"NoBackup");
  ASSERT_TRUE(SetText(k, L"V", L"installed"));
  const std::wstring other = key_.At(L"EmptyBackup");
  ASSERT_TRUE(SetText(other, L"V", L"installed"));
  ASSERT_TRUE(SetText(other + L"\\OrreryUIPrev", L"Unrelated", L"1"));
  ASSERT_TRUE(SetText(key_.At(L"Emptied"), L"V", L"installed"));
  HKEY created = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (key_.At(L"Emptied") + L"\\OrreryUIPrev").c_str(), 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(created);

  RunPlan(L"regrevert HKCU \"" + k + L"\" \"V\"\nregrevert HKCU \"" + other + L"\" \"V\"\n"
          L"regrevert HKCU \"" + key_.At(L"Emptied") + L"\" \"V\"\n");
  EXPECT_EQ(GetValue(k, L"V").bytes.size(), 20u);
  EXPECT_EQ(GetValue(other, L"V").bytes.size(), 20u);
  EXPECT_TRUE(KeyExists(other + L"\\OrreryUIPrev")) << "it still holds another value";
  EXPECT_FALSE(KeyExists(key_.At(L"Emptied") + L"\\OrreryUIPrev")) << "an empty backup key goes";
  EXPECT_EQ(Message(), kSuccess);
}

// "regrd" removes a key only when nothing is left in it: a value (the default one too) or a
// subkey keeps it, and a key that is gone already counts as done.
TEST_F(ExecutePlanTest, RegrdRemovesAKeyOnlyWhenItIsEmpty) {
  const std::wstring empty = key_.At(L"Empty");
  ASSERT_TRUE(SetText(key_.At(L"Valued"), L"Other", L"x"));
  ASSERT_TRUE(SetText(key_.At(L"Defaulted"), L"", L"x"));
  ASSERT_TRUE(SetText(key_.At(L"Parent\\Child"), L"v", L"x"));
  HKEY made = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, empty.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &made, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(made);
  std::wstring plan;
  for (const wchar_t* below : {L"Empty", L"Valued", L"Defaulted", L"Parent", L"Never"})
    plan += L"regrd HKCU \"" + key_.At(below) + L"\"\n";
  RunPlan(plan);
  EXPECT_FALSE(KeyExists(empty));
  EXPECT_TRUE(KeyExists(key_.At(L"Valued")));
  EXPECT_TRUE(KeyExists(key_.At(L"Defaulted")));
  EXPECT_TRUE(KeyExists(key_.At(L"Parent\\Child")));
  EXPECT_EQ(Message(), kSuccess) << "a key kept for what it holds is no failure";
}

TEST_F(ExecutePlanTest, RegdropbackupDropsOnlyTheBackupAndTheEmptiedBackupKey) {
  const std::wstring k = key_.At(L"Layered");
  const std::wstring backup = k + L"\\OrreryUIPrev";
  ASSERT_TRUE(SetText(k, L"V", L"newer"));
  ASSERT_TRUE(SetText(backup, L"V", L"older"));
  ASSERT_TRUE(SetText(k, L"W", L"newer"));
  ASSERT_TRUE(SetText(backup, L"W", L"older"));

  RunPlan(L"regdropbackup HKCU \"" + k + L"\" \"V\"\n");
  EXPECT_EQ(GetValue(k, L"V").bytes, GetValue(k, L"W").bytes) << "the live value stays";
  EXPECT_EQ(GetValue(backup, L"V").type, 0xFFFFFFFFu);
  EXPECT_TRUE(KeyExists(backup)) << "it still holds the backup of W";
  EXPECT_EQ(Message(), kSuccess);

  boxes_.boxes.clear();
  ASSERT_TRUE(WriteWholeFile(working_, "new log"));
  // Dropping a backup that is no longer there counts as done.
  RunPlan(L"REGDROPBACKUP HKCU \"" + k + L"\" \"W\"\nregdropbackup HKCU \"" + k + L"\" \"W\"\n");
  EXPECT_FALSE(KeyExists(backup));
  EXPECT_EQ(GetValue(k, L"W").type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(Message(), kSuccess);
}

TEST_F(ExecutePlanTest, TheMessageNamesAFileThatCouldNotBeDeleted) {
  const std::wstring locked = scratch_.At(L"locked.dll");
  const std::wstring free = scratch_.At(L"free.dll");
  ASSERT_TRUE(MakeFile(locked) && MakeFile(free));
  HANDLE held = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  RunPlan(L"del \"" + locked + L"\"\ndel \"" + free + L"\"\n");
  CloseHandle(held);
  EXPECT_TRUE(Exists(locked));
  EXPECT_FALSE(Exists(free));
  EXPECT_EQ(Message(), Failure(locked));
  EXPECT_EQ(ReadWholeFile(log_), "new log") << "the log is still replaced";
}

TEST_F(ExecutePlanTest, AFailedLogReplacementKeepsTheOldLogAndIsReported) {
  DeleteFileW(working_.c_str());
  RunPlan(L"");
  EXPECT_EQ(ReadWholeFile(log_), "old log");
  EXPECT_EQ(Message(), Failure(log_));
}

TEST_F(ExecutePlanTest, WithoutPathsTheSystemDirectoryLogIsReplaced) {
  wchar_t directory[MAX_PATH];
  const UINT n = GetSystemDirectoryW(directory, MAX_PATH);
  const std::wstring system(directory, n);
  const std::wstring log = system + L"\\OrreryUninstall.xml";
  const std::wstring working = system + L"\\NewOrreryUI.xml";
  const std::wstring plan = system + L"\\UIActions.txt";
  const std::string logBefore = ReadWholeFile(log);
  ASSERT_TRUE(WriteWholeFile(working, "system working copy"));
  ASSERT_TRUE(WritePlan(plan, L""));
  StringList tokens;
  tokens.Add(WideString(u"uninstall.exe"));
  tokens.Add(Wide(plan));
  EXPECT_EQ(ExecutePlan(tokens), 0);
  EXPECT_FALSE(Exists(plan));
  EXPECT_EQ(ReadWholeFile(log), "system working copy");
  EXPECT_FALSE(Exists(working));
  EXPECT_EQ(Message(), kSuccess);
  if (logBefore == "<missing>")
    DeleteFileW(log.c_str());
  else
    WriteWholeFile(log, logBefore);
}

// Only the plan file the interactive run writes is carried out: any other file named as the
// plan is left as it was, nothing else is done, and the run fails.
TEST_F(ExecutePlanTest, OnlyThePlanFileItselfIsCarriedOut) {
  const std::wstring victim = scratch_.At(L"victim.txt");
  ASSERT_TRUE(MakeFile(victim));
  const std::wstring text = L"del \"" + victim + L"\"\n";
  // A UTF-16 export of the registry, dropped on the program, starts with FF FE as well.
  const std::wstring export_ = scratch_.At(L"settings.reg");
  ASSERT_TRUE(WritePlan(export_, text));
  const std::string exportBytes = ReadWholeFile(export_);
  std::wstring slashed = plan_;
  for (wchar_t& c : slashed) c = c == L'\\' ? L'/' : static_cast<wchar_t>(towupper(c));
  const std::wstring dotted = scratch_.At(L"sub\\..\\.\\UIActions.txt");
  struct Case {
    const char* name;
    std::wstring given;
    bool carriedOut;
  } cases[] = {
      {"another file", export_, false},
      {"another file of the same name", scratch_.At(L"sub\\UIActions.txt"), false},
      {"the plan with a suffix", plan_ + L".txt", false},
      {"a switch", L"/S", false},
      {"the plan in other letters and separators", slashed, true},
      {"the plan through . and ..", dotted, true},
  };
  ASSERT_TRUE(MakeDirectory(scratch_.At(L"sub")));
  ASSERT_TRUE(WritePlan(scratch_.At(L"sub\\UIActions.txt"), text));
  for (const Case& c : cases) {
    boxes_.boxes.clear();
    ASSERT_TRUE(WritePlan(plan_, text));
    ASSERT_TRUE(MakeFile(victim));
    StringList tokens;
    tokens.Add(WideString(u"uninstall.exe"));
    tokens.Add(Wide(c.given));
    const int code = ExecutePlan(tokens, Wide(log_), Wide(working_), Wide(plan_));
    if (c.carriedOut) {
      EXPECT_EQ(code, 0) << c.name;
      EXPECT_FALSE(Exists(victim)) << c.name;
      EXPECT_FALSE(Exists(plan_)) << c.name;
      EXPECT_EQ(Message(), kSuccess) << c.name;
      ASSERT_TRUE(WriteWholeFile(log_, "old log"));
      ASSERT_TRUE(WriteWholeFile(working_, "new log"));
      continue;
    }
    EXPECT_EQ(code, kExitFatal) << c.name;
    EXPECT_TRUE(Exists(victim)) << c.name;
    EXPECT_TRUE(Exists(plan_)) << c.name;
    EXPECT_TRUE(boxes_.boxes.empty()) << c.name;
    EXPECT_EQ(ReadWholeFile(log_), "old log") << c.name;
    EXPECT_EQ(ReadWholeFile(working_), "new log") << c.name;
  }
  EXPECT_EQ(ReadWholeFile(export_), exportBytes) << "the dropped file is left as it was";
  EXPECT_TRUE(Exists(scratch_.At(L"sub\\UIActions.txt")));
}

// A drive letter that names no drive on this machine, so that nothing is at risk if the check
// failed.
std::wstring UnusedDriveRoot() {
  const DWORD drives = GetLogicalDrives();
  for (int letter = 'Q'; letter >= 'G'; --letter)
    if (!(drives & (1u << (letter - 'A')))) return std::wstring(1, static_cast<wchar_t>(letter)) + L":\\";
  return L"";
}

// A root was "already gone" and the run reported success; a relative path named whatever the
// current folder held; a protected folder went when it was empty. Each is refused and named.
TEST_F(ExecutePlanTest, RootsRelativePathsAndProtectedFoldersAreRefusedAndNamed) {
  const std::wstring drive = UnusedDriveRoot();
  ASSERT_FALSE(drive.empty());
  wchar_t windows[MAX_PATH];
  const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  std::wstring windowsDir(windows, n);
  for (wchar_t& c : windowsDir) c = static_cast<wchar_t>(towlower(c));
  wchar_t current[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, current);
  ASSERT_TRUE(SetCurrentDirectoryW(scratch_.path().c_str()));
  ASSERT_TRUE(MakeFile(scratch_.At(L"victim.txt")));
  const std::wstring own = scratch_.At(L"own.txt");
  ASSERT_TRUE(MakeFile(own));
  ASSERT_TRUE(SetText(key_.At(L"Kept"), L"V", L"1"));

  const int code = RunPlan(L"rmtree \"" + drive + L"\"\nrmtree \"" + drive.substr(0, 2) + L"\"\n"
                           L"del \"victim.txt\"\nrd \"" + windowsDir + L"\\.\\\"\n"
                           L"regdelete HKCU \"\" \"\"\ndel \"" + own + L"\"\n");
  SetCurrentDirectoryW(current);
  EXPECT_EQ(code, kExitFatal);
  EXPECT_TRUE(Exists(scratch_.At(L"victim.txt")));
  EXPECT_FALSE(Exists(own)) << "the items that may go still go";
  EXPECT_EQ(ReadWholeFile(log_), "new log");
  EXPECT_EQ(Message(),
            L"Complete|The uninstall has finished, but 5 items could not be removed:\n\n"
            L"victim.txt\nHKCU\\\n" + windowsDir + L"\\.\\\n" + drive + L"\n" +
                drive.substr(0, 2));
}

// A value name holding a double quote was cut at the quote, and another program's value of the
// shorter name went instead; every line after it was skipped.
TEST_F(ExecutePlanTest, NamesWithQuotesRemoveExactlyTheirOwnValue) {
  const std::wstring k = key_.At(L"Quoted \"Key\"");
  ASSERT_TRUE(SetText(k, L"a", L"another program's"));
  ASSERT_TRUE(SetText(k, L"a\" b", L"ours"));
  ASSERT_TRUE(SetText(k, L"two\nlines", L"ours"));
  const std::wstring later = scratch_.At(L"later.txt");
  ASSERT_TRUE(MakeFile(later));
  WideString plan(u"");
  for (const wchar_t* name : {L"a\" b", L"two\nlines"}) {
    plan.Append(u"regdelete HKCU ");
    AppendQuotedField(&plan, Wide(k));
    plan.Append(u" ");
    AppendQuotedField(&plan, Wide(name));
    plan.Append(u"\n");
  }
  plan.Append(u"regdelete HKCU \"unterminated\ndel ");
  AppendQuotedField(&plan, Wide(later));
  plan.Append(u"\n");
  EXPECT_EQ(RunPlan(std::wstring(reinterpret_cast<const wchar_t*>(plan.Data()), plan.Length())), kExitFatal);
  EXPECT_EQ(GetValue(k, L"a").type, static_cast<DWORD>(REG_SZ)) << "the other program's value stays";
  EXPECT_EQ(GetValue(k, L"a\" b").type, 0xFFFFFFFFu);
  EXPECT_EQ(GetValue(k, L"two\nlines").type, 0xFFFFFFFFu);
  EXPECT_FALSE(Exists(later)) << "the line after the unreadable one still runs";
  EXPECT_EQ(ReadWholeFile(log_), "new log");
  EXPECT_EQ(Message(), Failure(L"line 3 of the removal plan, which could not be read"));
}

TEST_F(ExecutePlanTest, ARecordedFolderThatHeldAConfirmedTreeGoesAfterIt) {
  const std::wstring folder = scratch_.At(L"Product");
  const std::wstring tree = folder + L"\\Library";
  ASSERT_TRUE(MakeDirectory(folder) && MakeDirectory(tree));
  ASSERT_TRUE(MakeFile(tree + L"\\song.mp3"));
  EXPECT_EQ(RunPlan(L"rd \"" + folder + L"\"\nrmtree \"" + tree + L"\"\n"), 0);
  EXPECT_FALSE(Exists(folder));
  EXPECT_EQ(Message(), kSuccess);
}

}  // namespace
