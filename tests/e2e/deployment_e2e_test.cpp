// The two programs as deployment tools run them, under Wine and Xvfb with the dialog agent
// watching: the exit code of every kind of ending, quiet runs ("/S", "/D=") that show nothing
// and need no one to answer, the uninstaller that ends only when the removal is done, and the
// support log ("/LOG=", or the temporary folder for a quiet run) that names a failed action.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include "e2e_uninstaller.h"
#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;

const unsigned long kExitSuccess = 0;
const unsigned long kExitRestartNeeded = 3010;
const unsigned long kExitCancelled = 1602;
const unsigned long kExitFatal = 1603;
const unsigned long kExitPayloadRefused = 1620;

const std::wstring kRoot = kUninstallRoot;
const std::wstring kSetup = kRoot + L"\\setup.exe";
const std::wstring kShippingKey = L"Software\\Auralis Shipping";
const wchar_t* const kSystemFiles[] = {L"OrreryUninstall.xml", L"NewOrreryUI.xml", L"UIActions.txt"};

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

std::wstring TempFile(const wchar_t* name) {
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + name;
}

// A value of HKEY_CURRENT_USER as a number; -1 when it is missing or no REG_DWORD.
long long UserNumber(const std::wstring& key, const std::wstring& name) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return -1;
  DWORD value = 0;
  DWORD size = sizeof value;
  DWORD type = 0;
  const LONG read = RegQueryValueExW(opened, name.c_str(), nullptr, &type,
                                     reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(opened);
  return read == ERROR_SUCCESS && type == REG_DWORD ? static_cast<long long>(value) : -1;
}

// What a restart will carry out, saved when made and put back when destroyed: the session
// manager's pending renames (NT family) and wininit.ini (9x family).
class RestartWorkGuard {
 public:
  RestartWorkGuard() {
    wchar_t windows[MAX_PATH + 1] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    wininit_ = std::wstring(windows) + L"\\wininit.ini";
    wininitText_ = ReadWholeFile(wininit_);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    DWORD size = 0;
    if (RegQueryValueExW(key, kPending, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
      pending_.resize(size);
      present_ = RegQueryValueExW(key, kPending, nullptr, nullptr,
                                  reinterpret_cast<BYTE*>(&pending_[0]), &size) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
  }
  ~RestartWorkGuard() {
    DeleteFileW(wininit_.c_str());
    if (wininitText_ != "<missing>") WriteWholeFile(wininit_, wininitText_);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
      return;
    if (present_)
      RegSetValueExW(key, kPending, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(pending_.data()),
                     static_cast<DWORD>(pending_.size()));
    else
      RegDeleteValueW(key, kPending);
    RegCloseKey(key);
  }
  RestartWorkGuard(const RestartWorkGuard&) = delete;
  RestartWorkGuard& operator=(const RestartWorkGuard&) = delete;

 private:
  static constexpr const wchar_t* kSessionManager =
      L"System\\CurrentControlSet\\Control\\Session Manager";
  static constexpr const wchar_t* kPending = L"PendingFileRenameOperations";
  std::wstring wininit_;
  std::string wininitText_;
  std::string pending_;
  bool present_ = false;
};

class Deployment : public ::testing::Test {
 protected:
  void SetUp() override {
    // The programs find the engine beside them, not through a runtime the test process names.
    SetEnvironmentVariableW(L"IXA_SHARED_PATH", nullptr);
    SetEnvironmentVariableW(L"IXA_LIBRARY_PATH", nullptr);
    RemoveTree(kRoot);
    CreateDirectoryW(kRoot.c_str(), nullptr);
    saved_.clear();
    for (const wchar_t* name : kSystemFiles) {
      saved_.push_back(ReadWholeFile(SystemDirectoryFile(name)));
      DeleteFileW(SystemDirectoryFile(name).c_str());
    }
    for (const wchar_t* name : {L"Auralis2 Setup.log", L"Auralis2 Uninstall.log"})
      DeleteFileW(TempFile(name).c_str());
  }
  void TearDown() override {
    for (size_t i = 0; i < saved_.size(); ++i) {
      DeleteFileW(SystemDirectoryFile(kSystemFiles[i]).c_str());
      if (saved_[i] != "<missing>") WriteWholeFile(SystemDirectoryFile(kSystemFiles[i]), saved_[i]);
    }
    DeleteKeyTree(HKEY_CURRENT_USER, kShippingKey);
    DeleteKeyTree(HKEY_CURRENT_USER, kValuesKey);
    DeleteKeyTree(HKEY_CURRENT_USER, kOwnedKey);
    RemoveTree(kRoot);
  }

  // Packs the installer at kSetup with the configuration, the markup (empty: none) and the
  // files of the shipping fixture folder.
  void BuildSetup(const wchar_t* index, const wchar_t* markup) {
    std::vector<PayloadEntry> entries = {{L"index", Shipping(index)},
                                         {L"player.bin", Shipping(L"player.bin")},
                                         {L"skin.xml", Shipping(L"skin.xml")},
                                         {L"sample.txt", Shipping(L"sample.txt")}};
    if (*markup) entries.push_back({L"install_gui_oml", Shipping(markup)});
    std::string error;
    ASSERT_TRUE(BuildInstallerWith(kSetup, entries, &error)) << error;
  }
  static std::string Shipping(const wchar_t* name) {
    return ReadFixture(std::wstring(L"..\\shipping\\") + name);
  }
  // The uninstaller with the markup of the shipping fixture folder (or the uninstaller tests'
  // own, named with its folder) at path, beside the engine it finds there.
  static void PlaceUninstaller(const std::string& markup, const std::wstring& path,
                               const std::wstring& engine) {
    std::string error;
    ASSERT_TRUE(PackUninstaller(markup, path, &error)) << error;
    if (!engine.empty()) {
      ASSERT_TRUE(PlaceEngine(engine, &error)) << error;
    }
  }

  std::vector<std::string> saved_;
};

// Every way each program ends, and its exit code.
TEST_F(Deployment, EveryEndingHasItsExitCode) {
  const std::wstring product = kProductDirectory;
  const std::wstring uninstaller = product + L"\\uninstall.exe";
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::wstring commandLine;
    unsigned long code;
  };
  const Case cases[] = {
      {"setup installs everything", [&] { BuildSetup(L"index", L"install_all.oml"); },
       Quoted(kSetup), kExitSuccess},
      {"setup closed before installing", [&] { BuildSetup(L"index", L"close_at_once.oml"); },
       Quoted(kSetup), kExitCancelled},
      {"setup with an action that fails", [&] { BuildSetup(L"failing_index", L"install_all.oml"); },
       Quoted(kSetup), kExitFatal},
      {"setup without its window markup", [&] { BuildSetup(L"index", L""); }, Quoted(kSetup),
       kExitFatal},
      {"setup with a damaged payload",
       [&] {
         BuildSetup(L"index", L"install_all.oml");
         std::string bytes = ReadWholeFile(kSetup);
         const size_t stub = ReadWholeFile(BinPath(L"installer.exe")).size();
         bytes[stub + (bytes.size() - stub - 24) / 2] ^= 0x01;
         ASSERT_TRUE(WriteWholeFile(kSetup, bytes));
       },
       Quoted(kSetup), kExitPayloadRefused},
      {"uninstall removes everything",
       [&] { PlaceUninstaller("uninstall.oml", uninstaller, product); }, Quoted(uninstaller),
       kExitSuccess},
      {"uninstall window closed without beginning",
       [&] { PlaceUninstaller("close_unbegun.oml", uninstaller, product); }, Quoted(uninstaller),
       kExitCancelled},
      {"uninstall of a file it cannot remove",
       [&] {
         PlaceUninstaller("uninstall.oml", uninstaller, product);
         SetFileAttributesW((product + L"\\readme.txt").c_str(), FILE_ATTRIBUTE_READONLY);
       },
       Quoted(uninstaller), kExitFatal},
      {"uninstall started with a plan that is not there",
       [&] { PlaceUninstaller("uninstall.oml", uninstaller, L""); },
       Quoted(uninstaller) + L" " + Quoted(kRoot + L"\\no plan.txt"), kExitFatal},
      {"uninstall that is damaged",
       [&] {
         PlaceUninstaller("uninstall.oml", uninstaller, product);
         std::string bytes = ReadWholeFile(uninstaller);
         const size_t stub = ReadWholeFile(BinPath(L"uninstall.exe")).size();
         bytes[stub + (bytes.size() - stub - 24) / 2] ^= 0x01;
         ASSERT_TRUE(WriteWholeFile(uninstaller, bytes));
       },
       Quoted(uninstaller), kExitPayloadRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    std::string error;
    ASSERT_TRUE(MakeInstallState(&error)) << error;
    c.prepare();
    const UninstallRun run = RunUninstaller(c.commandLine, 0);
    ASSERT_TRUE(run.ran) << "the program did not end in time";
    EXPECT_EQ(run.exitCode, c.code) << DialogRecordsText(run.boxes);
    SetFileAttributesW((product + L"\\readme.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

TEST_F(Deployment, AQuietInstallAndUninstallShowNothingAndNeedNoAnswers) {
  // Would wait for the Install button if it were shown.
  BuildSetup(L"index", L"wait_for_user.oml");
  const std::wstring product = kRoot + L"\\Quiet Product";
  UninstallRun install = RunUninstaller(Quoted(kSetup) + L" /S /D=" + product, 0);
  ASSERT_TRUE(install.ran) << "a quiet setup must end by itself";
  EXPECT_EQ(install.exitCode, kExitSuccess);
  EXPECT_TRUE(install.boxes.empty()) << DialogRecordsText(install.boxes);
  // A full install: the player with its include and sub-packages, not the samples.
  for (const wchar_t* file : {L"player.bin", L"skins\\skin.xml", L"orrery\\ixa.dll", L"orrery\\ixalib.conf"})
    EXPECT_TRUE(Exists(product + L"\\" + file)) << Text(file);
  EXPECT_TRUE(fs::is_directory(product + L"\\Library"));
  EXPECT_FALSE(Exists(product + L"\\sample.txt")) << "not part of a full install";
  const std::string date = UserValue(kShippingKey, L"InstallDate");
  EXPECT_EQ(date.size(), 8u) << date;
  EXPECT_EQ(date.find_first_not_of("0123456789"), std::string::npos) << date;
  EXPECT_EQ(UserNumber(kShippingKey, L"EstimatedSize"), 2048);
  EXPECT_EQ(UserNumber(kShippingKey, L"NoModify"), 1);
  // Without "/LOG=" a quiet run writes its log into the temporary folder.
  const std::string setupLog = ReadWholeFile(TempFile(L"Auralis2 Setup.log"));
  EXPECT_NE(setupLog.find("quiet run: installing every package of a full install"), std::string::npos) << setupLog;
  EXPECT_NE(setupLog.find("install folder: " + Text(product) + "\r\n"), std::string::npos) << setupLog;
  EXPECT_NE(setupLog.find("exit code 0: done completely"), std::string::npos) << setupLog;
  EXPECT_EQ(setupLog.find("FAILED"), std::string::npos) << setupLog;

  // The uninstaller would wait for its Remove button if it were shown.
  const std::wstring uninstaller = product + L"\\uninstall.exe";
  PlaceUninstaller("..\\shipping\\uninstall_wait.oml", uninstaller, L"");
  const std::wstring log = kRoot + L"\\logs here\\uninstall.log";
  CreateDirectoryW((kRoot + L"\\logs here").c_str(), nullptr);
  const UninstallRun run =
      RunUninstaller(Quoted(uninstaller) + L" /S " + Quoted(L"/LOG=" + log), 0);
  ASSERT_TRUE(run.ran) << "a quiet uninstall must end by itself";
  // It ends when the removal has ended, with the removal's result.
  EXPECT_EQ(run.exitCode, kExitSuccess);
  EXPECT_TRUE(run.boxes.empty()) << DialogRecordsText(run.boxes);
  for (const wchar_t* gone : {L"player.bin", L"skins", L"orrery\\ixa.dll", L"orrery\\lamina.dll"})
    EXPECT_FALSE(Exists(product + L"\\" + gone)) << Text(gone);
  EXPECT_FALSE(Exists(product + L"\\Library")) << "the configuration's quiet answer is yes";
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kShippingKey));
  EXPECT_FALSE(Exists(SystemDirectoryFile(L"UIActions.txt")));
  // Both runs wrote into the one log, the executing run between the start and the end of the
  // quiet run.
  const std::string text = ReadWholeFile(log);
  const size_t started = text.find("Auralis2 Uninstall started (quiet run)");
  const size_t asked = text.find("and it's contents?\" -> Yes (quiet run: not shown)");
  const size_t executing = text.find("Auralis2 Uninstall started (executing run)");
  const size_t complete = text.find("message box \"Complete\": \"Uninstall successful.\" -> OK (quiet run: not shown)");
  const size_t waited = text.find("the executing run ended with exit code 0");
  ASSERT_NE(started, std::string::npos) << text;
  EXPECT_LT(started, asked) << text;
  EXPECT_NE(asked, std::string::npos) << text;
  EXPECT_LT(asked, executing) << text;
  EXPECT_NE(executing, std::string::npos) << text;
  EXPECT_LT(executing, complete) << text;
  EXPECT_NE(complete, std::string::npos) << text;
  EXPECT_LT(complete, waited) << text;
  EXPECT_NE(waited, std::string::npos) << text;
  EXPECT_FALSE(Exists(TempFile(L"Auralis2 Uninstall.log"))) << "the named log was used";
}

TEST_F(Deployment, AQuietUninstallKeepsAFolderWhoseConfigurationGaveNoQuietAnswer) {
  std::string error;
  ASSERT_TRUE(MakeInstallState(&error)) << error;
  const std::wstring product = kProductDirectory;
  PlaceUninstaller("..\\shipping\\uninstall_wait.oml", product + L"\\uninstall.exe", product);
  const UninstallRun run = RunUninstaller(Quoted(product + L"\\uninstall.exe") + L" /S", 0);
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(run.exitCode, kExitSuccess);
  EXPECT_TRUE(run.boxes.empty()) << DialogRecordsText(run.boxes);
  EXPECT_FALSE(Exists(product + L"\\player.bin"));
  EXPECT_FALSE(Exists(product + L"\\readme.txt"));
  EXPECT_TRUE(Exists(product + L"\\library\\albums\\one.a2pl")) << "the question's default is No";
  const std::string text = ReadWholeFile(TempFile(L"Auralis2 Uninstall.log"));
  EXPECT_NE(text.find("\"Auralis2 Uninstall\": \"Delete C:\\auralis_u2e\\Auralis2\\library and it's "
                      "contents?\" -> No (quiet run: not shown)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("exit code 0"), std::string::npos) << text;
}

TEST_F(Deployment, TheSupportLogNamesTheFailedActionsWithTheirReasons) {
  BuildSetup(L"failing_index", L"wait_for_user.oml");
  const std::wstring product = kRoot + L"\\Failing";
  const std::wstring log = kRoot + L"\\setup.log";
  const UninstallRun run =
      RunUninstaller(Quoted(kSetup) + L" /S /LOG=" + log + L" /D=" + product, 0);
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(run.exitCode, kExitFatal);
  EXPECT_TRUE(run.boxes.empty()) << DialogRecordsText(run.boxes);
  EXPECT_TRUE(Exists(product + L"\\player.bin")) << "the other actions still ran";
  const std::string text = ReadWholeFile(log);
  const std::vector<std::string> lines = {
      "action file \"" + Text(product) + "\\player.bin\": done",
      "action regentry \"HKEY_NOWHERE\\Software\\Auralis Shipping, value Broken\": FAILED - Error : "
      "Unknown registry root.",
      "message box \"Error\": \"Failed to set registry key!\\nError : Unknown registry root.\" -> OK "
      "(quiet run: not shown)",
      "action runprocess \"missing.exe\": FAILED - the program could not be written out of the "
      "payload and started",
      "message box \"Error\": \"The helper program did not run.\" -> OK (quiet run: not shown)",
      "actions that FAILED: 2",
      "exit code 1603: a fatal error\r\n"};
  for (const std::string& line : lines)
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n in:\n" << text;
  EXPECT_FALSE(Exists(TempFile(L"Auralis2 Setup.log"))) << "the named log was used";
}

// The uninstaller's own file goes at the next restart: the run is done but asks for a restart.
TEST_F(Deployment, AnUninstallThatLeavesItsOwnFileForTheRestartAsksForOne) {
  std::string error;
  ASSERT_TRUE(MakeInstallState(&error)) << error;
  const std::wstring product = kProductDirectory;
  PlaceUninstaller("uninstall.oml", product + L"\\uninstall.exe", product + L"\\orrery");
  std::string log = ReadFixture(L"self_removal_log.xml");
  ASSERT_TRUE(WriteWholeFile(SystemDirectoryFile(L"OrreryUninstall.xml"), log));
  const RestartWorkGuard guard;
  const UninstallRun run = RunUninstaller(Quoted(product + L"\\uninstall.exe") + L" /S", 0);
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(run.exitCode, kExitRestartNeeded);
  EXPECT_TRUE(run.boxes.empty()) << DialogRecordsText(run.boxes);
  const std::string text = ReadWholeFile(TempFile(L"Auralis2 Uninstall.log"));
  EXPECT_NE(text.find("uninstall.exe\": left for the next restart"), std::string::npos) << text;
  EXPECT_NE(text.find("exit code 3010: done, but a restart is needed to finish"), std::string::npos)
      << text;
}

// Two quiet setups of two products started at the same moment, again and again: each waits for
// the other's hold on the machine-wide log, and each leaves its complete record there.
TEST_F(Deployment, TwoSetupsStartedTogetherEachLeaveTheirCompleteRecord) {
  BuildSetup(L"index", L"wait_for_user.oml");
  const std::wstring products[] = {kRoot + L"\\First", kRoot + L"\\Second"};
  const wchar_t* const recorded[] = {L"\\player.bin", L"\\orrery\\ixa.dll",
                                     L"\\skins\\skin.xml"};
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    DeleteFileW(SystemDirectoryFile(L"OrreryUninstall.xml").c_str());
    for (const std::wstring& product : products) RemoveTree(product);
    StartedProgram setups[2];
    for (int i = 0; i < 2; ++i)
      ASSERT_TRUE(setups[i].Start(Quoted(kSetup) + L" /S" +
                                      L" /D=" + products[i],
                                  kRoot));
    for (int i = 0; i < 2; ++i) {
      unsigned long code = 1;
      ASSERT_TRUE(setups[i].Wait(120000, &code)) << "a quiet setup must end by itself";
      EXPECT_EQ(code, kExitSuccess) << ReadWholeFile(products[i] + L".log");
    }
    // The configuration writes "/" after the folder; compared with "\\" throughout.
    std::string logText = ReadWholeFile(SystemDirectoryFile(L"OrreryUninstall.xml"));
    std::replace(logText.begin(), logText.end(), '/', '\\');
    for (const std::wstring& product : products) {
      for (const wchar_t* file : recorded) {
        const std::string path = Text(product + file);
        EXPECT_NE(logText.find("path=\"" + path + "\""), std::string::npos) << path << "\n" << logText;
      }
    }
  }
}

}  // namespace
