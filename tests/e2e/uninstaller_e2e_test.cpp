// The uninstaller program from start to end under Wine and Xvfb: the interactive run with the
// installed engine beside it begins the uninstall from its window, the executing run it starts
// removes what the log records; the executing run started directly, with plans it must refuse;
// a damaged uninstaller; a window closed without beginning; no engine at all; and an uninstaller
// with its engine in a folder whose name lies beyond Latin-1.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/build_paths.h"
#include "support/folder_names.h"

#include "e2e_uninstaller.h"

namespace {

// The exit codes of Windows deployment (those of Windows Installer).
const unsigned long kExitSuccess = 0;
const unsigned long kExitCancelled = 1602;
const unsigned long kExitFatal = 1603;
const unsigned long kExitPayloadRefused = 1620;
const std::wstring kProduct = kProductDirectory;
const std::wstring kUninstaller = kProduct + L"\\uninstall.exe";
const std::wstring kLogName = L"OrreryUninstall.xml";
const std::wstring kRoundTripKey = L"Software\\Auralis RoundTrip";
const std::wstring kLayeredKey = L"Software\\Auralis Layered";

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// A registry value saved before the test and put back after it.
struct SavedUserValue {
  HKEY root;
  std::wstring key;
  std::wstring name;
  bool present = false;
  DWORD type = 0;
  std::string data;

  void SaveAndDelete() {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) return;
    DWORD size = 0;
    if (RegQueryValueExW(opened, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
      data.resize(size);
      present = RegQueryValueExW(opened, name.c_str(), nullptr, &type,
                                 reinterpret_cast<BYTE*>(&data[0]), &size) == ERROR_SUCCESS;
      RegDeleteValueW(opened, name.c_str());
    }
    RegCloseKey(opened);
  }
  void Restore() {
    HKEY opened = nullptr;
    if (!present || RegOpenKeyExW(root, key.c_str(), 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) return;
    RegSetValueExW(opened, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size()));
    RegCloseKey(opened);
  }
};

class UninstallerEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // The programs find the engine beside them, not through a runtime the test process names.
    SetEnvironmentVariableW(L"IXA_SHARED_PATH", nullptr);
    SetEnvironmentVariableW(L"IXA_LIBRARY_PATH", nullptr);
    RemoveTree(kUninstallRoot);
    CreateDirectoryW(kUninstallRoot, nullptr);
    for (const wchar_t* name : {L"OrreryUninstall.xml", L"NewOrreryUI.xml", L"UIActions.txt"}) {
      saved_.push_back(ReadWholeFile(SystemDirectoryFile(name)));
      DeleteFileW(SystemDirectoryFile(name).c_str());
    }
    std::string error;
    ASSERT_TRUE(MakeInstallState(&error)) << error;
    log_ = ReadWholeFile(SystemDirectoryFile(kLogName.c_str()));
  }
  void TearDown() override {
    const wchar_t* names[] = {L"OrreryUninstall.xml", L"NewOrreryUI.xml", L"UIActions.txt"};
    for (size_t i = 0; i < saved_.size(); ++i) {
      DeleteFileW(SystemDirectoryFile(names[i]).c_str());
      if (saved_[i] != "<missing>") WriteWholeFile(SystemDirectoryFile(names[i]), saved_[i]);
    }
    DeleteKeyTree(HKEY_CURRENT_USER, kValuesKey);
    DeleteKeyTree(HKEY_CURRENT_USER, kOwnedKey);
    DeleteKeyTree(HKEY_CURRENT_USER, kRoundTripKey);
    DeleteKeyTree(HKEY_CURRENT_USER, kLayeredKey);
    RemoveTree(kUninstallRoot);
  }
  void Install(const std::string& markup, const std::wstring& engineDirectory) {
    std::string error;
    ASSERT_TRUE(PackUninstaller(markup, kUninstaller, &error)) << error;
    ASSERT_TRUE(PlaceEngine(engineDirectory, &error)) << error;
  }
  // Nothing the fixture installed has changed, and no plan or working copy is left.
  void ExpectUntouched() {
    EXPECT_EQ(ReadWholeFile(SystemDirectoryFile(kLogName.c_str())), log_);
    EXPECT_FALSE(Exists(SystemDirectoryFile(L"UIActions.txt")));
    EXPECT_FALSE(Exists(SystemDirectoryFile(L"NewOrreryUI.xml")));
    for (const wchar_t* name : {L"player.bin", L"shared.dll", L"readme.txt", L"data\\skin.xml",
                                L"library\\albums\\one.a2pl"})
      EXPECT_TRUE(Exists(kProduct + L"\\" + name)) << Text(name);
    EXPECT_EQ(UserValue(kValuesKey, L"Created"), "new");
    EXPECT_EQ(UserValue(kValuesKey, L"Volume"), "installed");
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, std::wstring(kOwnedKey) + L"\\Deep"));
  }

  std::vector<std::string> saved_;
  std::string log_;
};

TEST_F(UninstallerEndToEnd, TheWindowBeginsAndTheExecutingRunRemovesWhatTheLogRecords) {
  Install("uninstall.oml", kProduct);
  const UninstallRun run = RunUninstaller(Quoted(kUninstaller), 60000);
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(run.exitCode, kExitSuccess) << "the executing run's result";
  ExpectBoxes(run, {{L"Auralis2 Uninstall",
                     L"Delete C:\\auralis_u2e\\Auralis2\\library and it's contents?"},
                    {L"Complete", L"Uninstall successful."}});

  for (const wchar_t* gone : {L"player.bin", L"shared.dll", L"readme.txt", L"data", L"library"})
    EXPECT_FALSE(Exists(kProduct + L"\\" + gone)) << Text(gone);
  // The uninstaller and the engine are not in the log; they stay, and the directory with them.
  EXPECT_TRUE(Exists(kUninstaller));
  EXPECT_EQ(UserValue(kValuesKey, L"Created"), "<missing>");
  EXPECT_EQ(UserValue(kValuesKey, L"Volume"), "original");
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, std::wstring(kValuesKey) + L"\\OrreryUIPrev"));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kOwnedKey));

  // The log is the edited copy: both packages and the shared entry are gone.
  const std::string log = ReadWholeFile(SystemDirectoryFile(kLogName.c_str()));
  EXPECT_NE(log, "<missing>");
  EXPECT_NE(log, log_);
  EXPECT_EQ(log.find("<package "), std::string::npos) << log;
  EXPECT_EQ(log.find("shared.dll"), std::string::npos) << log;
  EXPECT_FALSE(Exists(SystemDirectoryFile(L"NewOrreryUI.xml")));
  EXPECT_FALSE(Exists(SystemDirectoryFile(L"UIActions.txt")));
}

// The uninstaller and its engine in a folder below kUninstallRoot named by the parameter; skipped
// where the family cannot name it. The product it removes stays in its ASCII directory.
class UninstallerInFolder : public UninstallerEndToEnd,
                            public ::testing::WithParamInterface<std::wstring> {};

TEST_P(UninstallerInFolder, PlacedThereItBeginsRelaunchesAndRemovesTheProduct) {
  const std::wstring folder = std::wstring(kUninstallRoot) + L"\\" + GetParam();
  if (!FamilyCanName(folder))
    GTEST_SKIP() << "the 9x family cannot name this folder in its code page";
  const std::wstring uninstaller = folder + L"\\uninstall.exe";
  std::string error;
  ASSERT_TRUE(PackUninstaller("uninstall.oml", uninstaller, &error)) << error;
  ASSERT_TRUE(PlaceEngine(folder, &error)) << error;

  const UninstallRun run = RunUninstaller(Quoted(uninstaller), 60000);
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(run.exitCode, kExitSuccess) << "the executing run's result";
  ExpectBoxes(run, {{L"Auralis2 Uninstall",
                     L"Delete C:\\auralis_u2e\\Auralis2\\library and it's contents?"},
                    {L"Complete", L"Uninstall successful."}});
  for (const wchar_t* gone : {L"player.bin", L"shared.dll", L"readme.txt", L"data", L"library"})
    EXPECT_FALSE(Exists(kProduct + L"\\" + gone)) << Text(gone);
  EXPECT_EQ(UserValue(kValuesKey, L"Volume"), "original");
  EXPECT_TRUE(Exists(uninstaller));
  EXPECT_FALSE(Exists(SystemDirectoryFile(L"UIActions.txt")));
}

INSTANTIATE_TEST_SUITE_P(International, UninstallerInFolder,
                         ::testing::ValuesIn(InternationalFolderNames()));

TEST_F(UninstallerEndToEnd, StartedWithARelaunchLineItRunsThePlanWithoutAnEngine) {
  // The plan and the working copy as the interactive run leaves them; no engine anywhere near.
  const std::wstring alone = std::wstring(kUninstallRoot) + L"\\alone\\uninstall.exe";
  std::string error;
  ASSERT_TRUE(PackUninstaller("uninstall.oml", alone, &error)) << error;
  const std::wstring plan = SystemDirectoryFile(L"UIActions.txt");
  ASSERT_TRUE(WritePlan(plan,
                        "del \"C:\\auralis_u2e\\Auralis2\\readme.txt\"\n"
                        "regrevert HKCU \"Software\\Auralis E2E\" \"Volume\"\n",
                        true));
  const std::string copy = "<?xml version=\"1.0\"?>\n<UninstallLog><packages/><files/></UninstallLog>\n";
  ASSERT_TRUE(WriteWholeFile(SystemDirectoryFile(L"NewOrreryUI.xml"), copy));

  const UninstallRun run = RunUninstaller(Quoted(alone) + L" " + Quoted(plan), 30000);
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(run.exitCode, kExitSuccess);
  ExpectBoxes(run, {{L"Complete", L"Uninstall successful."}});
  EXPECT_FALSE(Exists(plan));
  EXPECT_FALSE(Exists(kProduct + L"\\readme.txt"));
  EXPECT_TRUE(Exists(kProduct + L"\\player.bin"));
  EXPECT_EQ(UserValue(kValuesKey, L"Volume"), "original");
  EXPECT_EQ(ReadWholeFile(SystemDirectoryFile(kLogName.c_str())), copy);
}

TEST_F(UninstallerEndToEnd, APlanItCannotReadOrWithoutTheMarkChangesNothing) {
  std::string error;
  ASSERT_TRUE(PackUninstaller("uninstall.oml", kUninstaller, &error)) << error;
  const std::wstring plan = std::wstring(kUninstallRoot) + L"\\plan.txt";
  const std::string commands = "del \"C:\\auralis_u2e\\Auralis2\\readme.txt\"\n";
  const struct {
    const char* name;
    bool write;
    bool mark;
    bool locked;
  } cases[] = {
      {"missing", false, false, false},
      {"no byte-order mark", true, false, false},
      {"held open without sharing", true, true, true},
  };
  for (const auto& c : cases) {
    DeleteFileW(plan.c_str());
    if (c.write) {
      ASSERT_TRUE(WritePlan(plan, commands, c.mark)) << c.name;
    }
    HANDLE held = c.locked ? CreateFileW(plan.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                           : INVALID_HANDLE_VALUE;
    const UninstallRun run = RunUninstaller(Quoted(kUninstaller) + L" " + Quoted(plan), 1500);
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    ASSERT_TRUE(run.ran) << c.name;
    EXPECT_EQ(run.exitCode, kExitFatal) << c.name << ": no plan was carried out";
    EXPECT_TRUE(run.boxes.empty()) << c.name << "\n" << DialogRecordsText(run.boxes);
    EXPECT_EQ(Exists(plan), c.write) << c.name;
    ExpectUntouched();
  }
}

TEST_F(UninstallerEndToEnd, ADamagedUninstallerSaysSoAndChangesNothing) {
  Install("uninstall.oml", kProduct);
  std::string bytes = ReadWholeFile(kUninstaller);
  const size_t stub = ReadWholeFile(BinPath(L"uninstall.exe")).size();
  ASSERT_GT(bytes.size(), stub + 48);
  bytes[stub + (bytes.size() - stub - 24) / 2] ^= 0x01;
  ASSERT_TRUE(WriteWholeFile(kUninstaller, bytes));

  const UninstallRun run = RunUninstaller(Quoted(kUninstaller), 1500);
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(run.exitCode, kExitPayloadRefused);
  ExpectBoxes(run, {{L"Fatal Error...", L"This file has been damaged and will not work!"}});
  ExpectUntouched();
}

TEST_F(UninstallerEndToEnd, AWindowClosedWithoutBeginningChangesNothingAndStartsNothing) {
  // The engine in the product's "orrery" folder this time.
  Install("close_unbegun.oml", kProduct + L"\\orrery");
  const UninstallRun run = RunUninstaller(Quoted(kUninstaller), 3000);
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(run.exitCode, kExitCancelled);
  EXPECT_TRUE(run.boxes.empty()) << DialogRecordsText(run.boxes);
  ExpectUntouched();
}

TEST_F(UninstallerEndToEnd, WithoutAnEngineItEndsSilentlyWithAFatalError) {
  std::string error;
  ASSERT_TRUE(PackUninstaller("uninstall.oml", kUninstaller, &error)) << error;
  // No registered shared runtime either, for the length of the run.
  SavedUserValue registered[] = {{HKEY_CURRENT_USER, L"Software\\IXA", L"sharedpath", false, 0, {}},
                                 {HKEY_CLASSES_ROOT, L"IXA", L"sharedpath", false, 0, {}}};
  for (SavedUserValue& value : registered) value.SaveAndDelete();
  const UninstallRun run = RunUninstaller(Quoted(kUninstaller), 1500);
  for (SavedUserValue& value : registered) value.Restore();
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(run.exitCode, kExitFatal);
  EXPECT_TRUE(run.boxes.empty()) << DialogRecordsText(run.boxes);
  ExpectUntouched();
}

// Run with administrator rights (every Wine prefix is), the uninstaller loads the engine beside
// it and nothing else: a runtime that the user's environment names is not loaded (here one
// that is not even a library, which would end the run).
TEST_F(UninstallerEndToEnd, TheEngineBesideItIsTheOnlyRuntimeItLoads) {
  Install("close_unbegun.oml", kProduct);
  const std::wstring planted = std::wstring(kUninstallRoot) + L"\\planted\\ixa.dll";
  ASSERT_TRUE(MakeDirectories(std::wstring(kUninstallRoot) + L"\\planted"));
  ASSERT_TRUE(WriteWholeFile(planted, "not the engine"));
  SetEnvironmentVariableW(L"IXA_SHARED_PATH", planted.c_str());
  const UninstallRun run = RunUninstaller(Quoted(kUninstaller), 3000);
  SetEnvironmentVariableW(L"IXA_SHARED_PATH", nullptr);
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(run.exitCode, kExitCancelled) << "the window of the engine beside it ran";
  ExpectUntouched();
}

// Without an engine beside it, a working engine that an ordinary user could plant, named by the
// environment or by the user's registry or lying in the current directory, is not loaded.
TEST_F(UninstallerEndToEnd, WithAdministratorRightsNoUserWritablePlaceIsSearched) {
  std::string error;
  ASSERT_TRUE(PackUninstaller("close_unbegun.oml", kUninstaller, &error)) << error;
  const std::wstring planted = std::wstring(kUninstallRoot) + L"\\planted";
  ASSERT_TRUE(PlaceEngine(planted, &error)) << error;
  ASSERT_TRUE(PlaceEngine(kUninstallRoot, &error)) << error;  // the current directory
  SavedUserValue registered[] = {{HKEY_CURRENT_USER, L"Software\\IXA", L"sharedpath", false, 0, {}},
                                 {HKEY_CLASSES_ROOT, L"IXA", L"sharedpath", false, 0, {}}};
  for (SavedUserValue& value : registered) value.SaveAndDelete();
  const std::wstring runtime = planted + L"\\ixa.dll";
  const DWORD bytes = static_cast<DWORD>((runtime.size() + 1) * sizeof(wchar_t));
  struct Case {
    const char* name;
    bool variable;
    bool userKey;
  } cases[] = {{"IXA_SHARED_PATH", true, false}, {"HKCU\\Software\\IXA", false, true},
               {"only the current directory", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetEnvironmentVariableW(L"IXA_SHARED_PATH", c.variable ? runtime.c_str() : nullptr);
    HKEY key = nullptr;
    if (c.userKey) {
      ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\IXA", 0, nullptr, 0, KEY_WRITE,
                                nullptr, &key, nullptr),
                ERROR_SUCCESS);
      RegSetValueExW(key, L"sharedpath", 0, REG_SZ, reinterpret_cast<const BYTE*>(runtime.c_str()),
                     bytes);
      RegCloseKey(key);
    }
    const UninstallRun run = RunUninstaller(Quoted(kUninstaller), 3000);
    SetEnvironmentVariableW(L"IXA_SHARED_PATH", nullptr);
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\IXA");
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.exitCode, kExitFatal) << "no engine was loaded";
    EXPECT_TRUE(run.boxes.empty()) << DialogRecordsText(run.boxes);
  }
  for (SavedUserValue& value : registered) value.Restore();
  ExpectUntouched();
}

// What a restart will remove, saved before a test and put back after it: the session manager's
// pending renames (NT family) and wininit.ini (9x family).
class SavedRestartWork {
 public:
  SavedRestartWork() {
    wchar_t windows[MAX_PATH + 1] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    wininit_ = std::wstring(windows) + L"\\wininit.ini";
    wininitText_ = ReadWholeFile(wininit_);
    pending_ = PendingRenames(&pendingPresent_);
  }
  ~SavedRestartWork() {
    DeleteFileW(wininit_.c_str());
    if (wininitText_ != "<missing>") WriteWholeFile(wininit_, wininitText_);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
      return;
    if (pendingPresent_)
      RegSetValueExW(key, L"PendingFileRenameOperations", 0, REG_MULTI_SZ,
                     reinterpret_cast<const BYTE*>(pending_.data()),
                     static_cast<DWORD>(pending_.size() * sizeof(wchar_t)));
    else
      RegDeleteValueW(key, L"PendingFileRenameOperations");
    RegCloseKey(key);
  }
  // The pending renames with their zeros turned into "|".
  static std::string PendingText() {
    bool present = false;
    std::string text;
    for (wchar_t c : PendingRenames(&present)) text += c ? static_cast<char>(c) : '|';
    return text;
  }
  std::string WininitText() const { return ReadWholeFile(wininit_); }

 private:
  static constexpr const wchar_t* kSessionManager =
      L"System\\CurrentControlSet\\Control\\Session Manager";
  static std::wstring PendingRenames(bool* present) {
    HKEY key = nullptr;
    *present = false;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ, &key) != ERROR_SUCCESS)
      return std::wstring();
    DWORD size = 0;
    std::wstring data;
    if (RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr, nullptr, &size) ==
        ERROR_SUCCESS) {
      data.resize(size / sizeof(wchar_t));
      *present = RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr,
                                  reinterpret_cast<BYTE*>(&data[0]), &size) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return data;
  }

  std::wstring wininit_;
  std::string wininitText_;
  std::wstring pending_;
  bool pendingPresent_ = false;
};

TEST_F(UninstallerEndToEnd, TheRunningUninstallerAndItsDirectoryGoAtTheNextStart) {
  SavedRestartWork restartWork;
  Install("uninstall.oml", kProduct + L"\\orrery");
  const std::string fixture =
      ReadWholeFile(WindowsPathOf(std::getenv("AURALIS_FIXTURES")) + L"\\uninstaller_e2e\\self_removal_log.xml");
  ASSERT_TRUE(WriteWholeFile(SystemDirectoryFile(kLogName.c_str()), fixture));
  RemoveTree(kProduct + L"\\data");
  RemoveTree(kProduct + L"\\library");
  for (const wchar_t* name : {L"shared.dll", L"readme.txt"}) DeleteFileW((kProduct + L"\\" + name).c_str());

  const UninstallRun run = RunUninstaller(Quoted(kUninstaller), 60000);
  ASSERT_TRUE(run.ran);
  ExpectBoxes(run, {{L"Complete", L"Uninstall successful."}});
  EXPECT_FALSE(Exists(kProduct + L"\\player.bin"));
  EXPECT_FALSE(Exists(kProduct + L"\\orrery"));
  // Only the uninstaller's own file is left (renamed on the NT family) until the restart.
  std::vector<std::wstring> left;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(kProduct, ignored))
    left.push_back(entry.path().wstring());
  ASSERT_EQ(left.size(), 1u);
  const char* family = std::getenv("AURALIS_TEST_FAMILY");
  if (family && std::string(family) == "9x") {
    // wininit.ini deletes the file; the directory, once empty, goes through a RunOnce entry.
    EXPECT_NE(restartWork.WininitText().find("NUL="), std::string::npos) << restartWork.WininitText();
    EXPECT_EQ(SavedRestartWork::PendingText().find("auralis_u2e"), std::string::npos);
    wchar_t shortProduct[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameW(kProduct.c_str(), shortProduct, MAX_PATH), 0u);
    const std::wstring name = L"Auralis2 Uninstall: remove " + std::wstring(shortProduct);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
                            0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    wchar_t command[1024] = {};
    DWORD bytes = sizeof(command) - sizeof(wchar_t);
    const LONG read = RegQueryValueExW(key, name.c_str(), nullptr, nullptr,
                                       reinterpret_cast<BYTE*>(command), &bytes);
    RegDeleteValueW(key, name.c_str());
    RegCloseKey(key);
    ASSERT_EQ(read, ERROR_SUCCESS) << Text(name);
    EXPECT_NE(std::wstring(command).find(L" /c rd " + std::wstring(shortProduct)), std::wstring::npos)
        << Text(command);
  } else {
    const std::string pending = SavedRestartWork::PendingText();
    EXPECT_NE(pending.find(Text(left[0])), std::string::npos) << pending;
    EXPECT_NE(pending.find(Text(kProduct) + "|"), std::string::npos) << pending;
  }
}

// Counts the occurrences of part in text.
size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST_F(UninstallerEndToEnd, RoundTripWithTheInstallerRemovesSharedItemsWithTheirLastPackage) {
  // Only what the installer writes this time; the shared value existed before the install.
  DeleteFileW(SystemDirectoryFile(kLogName.c_str()).c_str());
  ASSERT_TRUE(WriteWholeFile(kUninstallRoot + std::wstring(L"\\keep.txt"), "x"));
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRoundTripKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr), ERROR_SUCCESS);
  const wchar_t original[] = L"original";
  RegSetValueExW(key, L"Shared", 0, REG_SZ, reinterpret_cast<const BYTE*>(original), sizeof original);
  RegCloseKey(key);

  const std::wstring setup = std::wstring(kUninstallRoot) + L"\\setup.exe";
  std::string error;
  ASSERT_TRUE(BuildRoundTripInstaller(setup, &error)) << error;
  const UninstallRun install = RunUninstaller(Quoted(setup), 0);
  ASSERT_TRUE(install.ran);
  EXPECT_TRUE(install.boxes.empty()) << DialogRecordsText(install.boxes);
  const std::wstring product = std::wstring(kUninstallRoot) + L"\\RoundTrip";
  ASSERT_TRUE(Exists(product + L"\\shared.txt"));
  ASSERT_TRUE(Exists(product + L"\\orrery\\ixalib.conf"));
  ASSERT_EQ(UserValue(kRoundTripKey, L"Shared"), "installed");

  const std::wstring uninstaller = product + L"\\uninstall.exe";
  ASSERT_TRUE(PackUninstaller("roundtrip\\uninstall_one.oml", uninstaller, &error, "player")) << error;
  UninstallRun run = RunUninstaller(Quoted(uninstaller), 60000);
  ASSERT_TRUE(run.ran);
  ExpectBoxes(run, {{L"Complete", L"Uninstall successful."}});
  EXPECT_FALSE(Exists(product + L"\\player.bin"));
  EXPECT_TRUE(Exists(product + L"\\shared.txt"));
  EXPECT_TRUE(Exists(product + L"\\extras.txt"));
  EXPECT_EQ(UserValue(kRoundTripKey, L"Shared"), "installed");
  std::string log = ReadWholeFile(SystemDirectoryFile(kLogName.c_str()));
  EXPECT_EQ(Occurrences(log, "ID=\"player\""), 0u) << log;
  EXPECT_EQ(Occurrences(log, "ID=\"extras\""), 1u) << log;
  EXPECT_EQ(Occurrences(log, "RefCount=\"1\""), 2u) << log;

  // The engine the first uninstall left in "orrery" serves the second.
  ASSERT_TRUE(PackUninstaller("roundtrip\\uninstall_one.oml", uninstaller, &error, "extras")) << error;
  run = RunUninstaller(Quoted(uninstaller), 60000);
  ASSERT_TRUE(run.ran);
  ExpectBoxes(run, {{L"Complete", L"Uninstall successful."}});
  EXPECT_FALSE(Exists(product + L"\\shared.txt"));
  EXPECT_FALSE(Exists(product + L"\\extras.txt"));
  EXPECT_TRUE(Exists(product + L"\\orrery\\ixa.dll"));
  EXPECT_EQ(UserValue(kRoundTripKey, L"Shared"), "original");
  log = ReadWholeFile(SystemDirectoryFile(kLogName.c_str()));
  EXPECT_EQ(Occurrences(log, "ID=\"extras\""), 0u) << log;
  EXPECT_EQ(Occurrences(log, "ID=\"orrery\""), 1u) << log;
  EXPECT_EQ(Occurrences(log, "RefCount"), 0u) << log;
}

// A package whose components go into a configuration folder of their own, apart from both the
// library's folder and the engine's: uninstalled, the registration goes and the folder with it.
TEST_F(UninstallerEndToEnd, ComponentsRegisteredInAFolderOfTheirOwnAreUnregisteredThere) {
  DeleteFileW(SystemDirectoryFile(kLogName.c_str()).c_str());
  const char index[] = R"(<InstallerConfig>
  <package name="Orrery engine" ID="orrery" ixa_model="private" ixa_dir="$(instdir)/orrery">
    <file source="orrery_ixa" dest="$(instdir)/orrery/ixa.dll"/>
    <file source="orrery_lamina" dest="$(instdir)/orrery/lamina.dll" ixareg="true"/>
    <file source="orrery_lattice" dest="$(instdir)/orrery/lattice.dll" ixareg="true"/>
  </package>
  <package name="Visuals" ID="visuals" ixa_model="private" ixa_dir="$(instdir)/components">
    <file source="readme.txt" dest="$(instdir)/components/readme.txt"/>
    <file source="visual.dll" dest="$(instdir)/plugins/visual.dll" ixareg="true"/>
  </package>
</InstallerConfig>)";
  const std::wstring setup = std::wstring(kUninstallRoot) + L"\\setup.exe";
  std::string error;
  ASSERT_TRUE(BuildInstallerWith(setup,
                                 {{L"index", index},
                                  {L"install_gui_oml", ReadFixture(L"roundtrip\\install.oml")},
                                  {L"readme.txt", "components"},
                                  {L"visual.dll", ReadWholeFile(BinPath(L"engine\\conduit.dll"))}},
                                 &error))
      << error;
  const UninstallRun install = RunUninstaller(Quoted(setup), 0);
  ASSERT_TRUE(install.ran);
  EXPECT_TRUE(install.boxes.empty()) << DialogRecordsText(install.boxes);
  const std::wstring product = std::wstring(kUninstallRoot) + L"\\RoundTrip";
  const std::wstring conf = product + L"\\components\\ixalib.conf";
  ASSERT_NE(ReadWholeFile(conf).find("visual.dll"), std::string::npos) << ReadWholeFile(conf);

  const std::wstring uninstaller = product + L"\\uninstall.exe";
  ASSERT_TRUE(PackUninstaller("roundtrip\\uninstall_one.oml", uninstaller, &error, "visuals")) << error;
  const UninstallRun run = RunUninstaller(Quoted(uninstaller), 60000);
  ASSERT_TRUE(run.ran);
  ExpectBoxes(run, {{L"Complete", L"Uninstall successful."}});
  EXPECT_FALSE(Exists(conf));
  EXPECT_FALSE(Exists(product + L"\\components"));
  EXPECT_FALSE(Exists(product + L"\\plugins"));
  EXPECT_NE(ReadWholeFile(product + L"\\orrery\\ixalib.conf").find("lamina.dll"), std::string::npos)
      << "the engine's own registrations stay with its package";
}

// The layered configuration: the engine, "base", and "suite", which includes base's package.
const std::wstring kLayered = std::wstring(kUninstallRoot) + L"\\Layered";

// Installs the engine and the package id into the layered folder with the real installer.
void InstallLayered(const std::string& id) {
  std::string markup = ReadFixture(L"layered\\install.oml");
  const size_t at = markup.find("@ID@");
  ASSERT_NE(at, std::string::npos);
  markup.replace(at, 4, id);
  const std::vector<PayloadEntry> entries = {
      {L"index", ReadFixture(L"layered\\index")},
      {L"install_gui_oml", markup},
      {L"base.bin", ReadFixture(L"layered\\base.bin")},
      {L"suite.txt", ReadFixture(L"layered\\suite.txt")},
  };
  const std::wstring setup = std::wstring(kUninstallRoot) + L"\\setup.exe";
  std::string error;
  ASSERT_TRUE(BuildInstallerWith(setup, entries, &error)) << error;
  const UninstallRun install = RunUninstaller(Quoted(setup), 0);
  ASSERT_TRUE(install.ran) << id;
  EXPECT_TRUE(install.boxes.empty()) << DialogRecordsText(install.boxes);
}

// Uninstalls the packages ids (a Lua list of quoted IDs) with the window choosing them in the
// order the log lists them.
void UninstallLayered(const std::string& ids) {
  const std::wstring uninstaller = kLayered + L"\\uninstall.exe";
  std::string error;
  ASSERT_TRUE(PackUninstaller("layered\\uninstall_some.oml", uninstaller, &error, ids)) << error;
  const UninstallRun run = RunUninstaller(Quoted(uninstaller), 60000);
  ASSERT_TRUE(run.ran) << ids;
  ExpectBoxes(run, {{L"Complete", L"Uninstall successful."}});
}

// What is left of base and suite: their files and folders, the value and its backup. (Checks
// of the registry keys they created belong here too.)
std::vector<std::string> LeftOfBaseAndSuite() {
  std::vector<std::string> left;
  for (const wchar_t* item : {L"base\\base.bin", L"base", L"suite\\suite.txt", L"suite"})
    if (Exists(kLayered + L"\\" + item)) left.push_back(Text(item));
  if (UserValue(kLayeredKey, L"Home") != "<missing>") left.push_back("Home");
  if (UserValue(kLayeredKey + L"\\OrreryUIPrev", L"Home") != "<missing>") left.push_back("Home backup");
  return left;
}

TEST_F(UninstallerEndToEnd, APackageThatIncludesAnotherLeavesNothingInAnyOrder) {
  struct Step {
    std::string ids;                // uninstalled together
    std::vector<std::string> left;  // what remains afterwards
  };
  struct Scenario {
    const char* name;
    std::vector<std::string> installs;
    std::vector<Step> steps;
  };
  const std::vector<std::string> everything = {"base\\base.bin", "base", "suite\\suite.txt", "suite",
                                               "Home", "Home backup"};
  // The older package alone drops its layer: suite's value and base's file stay for the newer.
  const std::vector<std::string> baseForTheNewer = {"base\\base.bin", "base", "Home"};
  const Scenario scenarios[] = {
      {"base then suite, all at once", {"base", "suite"}, {{"'orrery','base','suite'", {}}}},
      {"suite then base, all at once", {"suite", "base"}, {{"'orrery','base','suite'", {}}}},
      {"base then suite, the older first",
       {"base", "suite"},
       {{"'base'", {"base\\base.bin", "base", "suite\\suite.txt", "suite", "Home"}}, {"'suite'", {}}}},
      {"suite then base, the older first",
       {"suite", "base"},
       {{"'suite'", baseForTheNewer}, {"'base'", {}}}},
      {"base then suite, the newer first",
       {"base", "suite"},
       {{"'suite'", baseForTheNewer}, {"'base'", {}}}},
      // Base, installed again on top of the suite, takes only its own layer: the suite keeps
      // base's file, which it placed too, and gets its own value back.
      {"suite then base, the newer first",
       {"suite", "base"},
       {{"'base'", {"base\\base.bin", "base", "suite\\suite.txt", "suite", "Home"}},
        {"'suite'", {}}}},
  };
  for (const Scenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    DeleteFileW(SystemDirectoryFile(kLogName.c_str()).c_str());
    DeleteKeyTree(HKEY_CURRENT_USER, kLayeredKey);
    RemoveTree(kLayered);
    for (const std::string& id : scenario.installs) InstallLayered(id);
    ASSERT_EQ(LeftOfBaseAndSuite(), everything);
    for (const Step& step : scenario.steps) {
      SCOPED_TRACE(step.ids);
      UninstallLayered(step.ids);
      EXPECT_EQ(LeftOfBaseAndSuite(), step.left);
    }
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kLayeredKey))
        << "the key the installs made goes once nothing of theirs is left in it";
    const std::string log = ReadWholeFile(SystemDirectoryFile(kLogName.c_str()));
    EXPECT_EQ(Occurrences(log, "ID=\"base\""), 0u) << log;
    EXPECT_EQ(Occurrences(log, "ID=\"suite\""), 0u) << log;
    EXPECT_FALSE(Exists(SystemDirectoryFile(L"NewOrreryUI.xml")));
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((std::wstring(temp) + L"orrery_uninstall~*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE)
        << "the executing run's copy of the engine goes with it";
  }
}

}  // namespace
