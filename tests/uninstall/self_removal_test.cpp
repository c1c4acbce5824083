// The executing run deleting its own executable: a copy of a helper program runs a plan whose
// del line names the copy itself. The file and then its folder go at the next restart: on the NT
// family through the session manager, on the 9x family through wininit.ini and a RunOnce entry,
// whose restart the test plays through.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "plan_test_support.h"
#include "support/build_paths.h"
#include "support/family.h"
#include "support/program_run.h"

namespace {

const wchar_t kSessionManager[] = L"System\\CurrentControlSet\\Control\\Session Manager";
const wchar_t kPending[] = L"PendingFileRenameOperations";
const wchar_t kRunOnce[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// The pending operations as a list of strings (pairs of source and target); empty when none.
std::vector<std::wstring> PendingOperations() {
  std::vector<std::wstring> items;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ, &key) != ERROR_SUCCESS) return items;
  DWORD bytes = 0;
  DWORD type = 0;
  if (RegQueryValueExW(key, kPending, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS && bytes) {
    std::wstring raw(bytes / sizeof(wchar_t), L'\0');
    RegQueryValueExW(key, kPending, nullptr, &type, reinterpret_cast<BYTE*>(&raw[0]), &bytes);
    raw.resize(bytes / sizeof(wchar_t));
    // Pairs may hold empty strings, so the list is read pair by pair up to the final empty one.
    size_t at = 0;
    while (at < raw.size()) {
      const size_t end = raw.find(L'\0', at);
      if (end == std::wstring::npos) break;
      items.push_back(raw.substr(at, end - at));
      at = end + 1;
    }
    while (items.size() % 2) items.pop_back();
  }
  RegCloseKey(key);
  return items;
}

void WritePendingOperations(const std::vector<std::wstring>& items) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  if (items.empty()) {
    RegDeleteValueW(key, kPending);
  } else {
    std::wstring raw;
    for (const std::wstring& item : items) raw += item + L'\0';
    raw += L'\0';
    RegSetValueExW(key, kPending, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(raw.data()),
                   static_cast<DWORD>(raw.size() * sizeof(wchar_t)));
  }
  RegCloseKey(key);
}

bool SameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringW(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_EQUAL;
}

// Index of the pair whose source names path ("\??\" + path), or -1.
int FindPair(const std::vector<std::wstring>& items, const std::wstring& path) {
  for (size_t i = 0; i + 1 < items.size(); i += 2)
    if (SameText(items[i], L"\\??\\" + path) && items[i + 1].empty()) return static_cast<int>(i);
  return -1;
}

std::wstring WindowsDirectoryFile(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  const UINT n = GetWindowsDirectoryW(path, MAX_PATH);
  return std::wstring(path, n) + L"\\" + name;
}

// Runs the copy with the plan and waits for it; returns its exit code.
DWORD RunCopy(const std::wstring& program, const std::wstring& plan, const std::wstring& log,
              const std::wstring& working, const std::wstring& report) {
  const std::wstring line = L"\"" + program + L"\" \"" + plan + L"\" \"" + log + L"\" \"" +
                            working + L"\" \"" + report + L"\"";
  unsigned long code = 0xdeadbeef;
  RunProgram(line, std::wstring(), 60000, &code);
  return code;
}

// The command of the machine's RunOnce entry name; "<missing>" when there is none.
std::wstring RunOnceCommand(const std::wstring& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunOnce, 0, KEY_READ, &key) != ERROR_SUCCESS) return L"<missing>";
  wchar_t value[1024] = {};
  DWORD bytes = sizeof(value) - sizeof(wchar_t);
  DWORD type = 0;
  const LONG read =
      RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
  RegCloseKey(key);
  return read == ERROR_SUCCESS && type == REG_SZ ? std::wstring(value) : L"<missing>";
}

void DeleteRunOnceEntry(const std::wstring& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunOnce, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  RegDeleteValueW(key, name.c_str());
  RegCloseKey(key);
}

std::wstring ShortPath(const std::wstring& path) {
  wchar_t shortPath[MAX_PATH];
  const DWORD n = GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::wstring(shortPath, n) : path;
}

std::wstring ReadReport(const std::wstring& path) {
  const std::string bytes = ReadWholeFile(path);
  if (bytes == "<missing>") return L"<missing>";
  return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

TEST(SelfRemoval, TheRunningUninstallerIsRemovedAtTheNextRestart) {
  ScratchDirectory scratch;
  const std::wstring app = scratch.At(L"App Dir");
  const std::wstring program = app + L"\\self remover.exe";
  ASSERT_TRUE(MakeDirectory(app));
  const std::wstring remover = TestProgramDirectory() + L"\\plan_self_remover.exe";
  ASSERT_TRUE(CopyFileW(remover.c_str(), program.c_str(), TRUE));
  const std::wstring plan = scratch.At(L"UIActions.txt");
  const std::wstring log = scratch.At(L"OrreryUninstall.xml");
  const std::wstring working = scratch.At(L"NewOrreryUI.xml");
  const std::wstring report = scratch.At(L"report.txt");
  ASSERT_TRUE(WriteWholeFile(log, "old") && WriteWholeFile(working, "new"));
  ASSERT_TRUE(WriteWholeFile(app + L"\\readme.txt", "x"));
  ASSERT_TRUE(WritePlan(plan, L"del \"" + program + L"\"\nrd \"" + app + L"\"\nrmtree \"" + app + L"\"\n"));

  const std::wstring wininit = WindowsDirectoryFile(L"wininit.ini");
  const std::string wininitBefore = ReadWholeFile(wininit);
  const std::vector<std::wstring> pendingBefore = PendingOperations();

  // The directory goes with the file at the restart: the run is done but for the restart.
  EXPECT_EQ(RunCopy(program, plan, log, working, report), 3010u);
  EXPECT_EQ(ReadReport(report), L"Complete|Uninstall successful.");
  EXPECT_FALSE(Exists(app + L"\\readme.txt"));
  EXPECT_EQ(ReadWholeFile(log), "new");

  if (NtFamily()) {
    EXPECT_FALSE(Exists(program)) << "renamed, so that a new install there is kept";
    std::vector<std::wstring> renamed;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((app + L"\\self remover.exe.*.remove").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do renamed.push_back(app + L"\\" + found.cFileName);
      while (FindNextFileW(search, &found));
      FindClose(search);
    }
    ASSERT_EQ(renamed.size(), 1u);
    std::vector<std::wstring> pending = PendingOperations();
    const int file = FindPair(pending, renamed[0]);
    const int directory = FindPair(pending, app);
    EXPECT_GE(file, 0) << "the renamed file is scheduled";
    EXPECT_GT(directory, file) << "its directory is scheduled after it";
    // Take the entries out again, so that no later restart of the prefix acts on them.
    for (int at : {directory, file})
      if (at >= 0) pending.erase(pending.begin() + at, pending.begin() + at + 2);
    WritePendingOperations(pending);
    EXPECT_EQ(PendingOperations(), pendingBefore);
    DeleteFileW(renamed[0].c_str());
  } else {
    EXPECT_TRUE(Exists(program)) << "the 9x family deletes it at the restart";
    wchar_t shortPath[MAX_PATH];
    const DWORD n = GetShortPathNameW(program.c_str(), shortPath, MAX_PATH);
    ASSERT_GT(n, 0u);
    std::string entry = "NUL=";
    for (DWORD i = 0; i < n; ++i) entry += static_cast<char>(shortPath[i]);
    const std::string after = ReadWholeFile(wininit);
    const size_t section = after.find("[rename]");
    ASSERT_NE(section, std::string::npos) << after;
    EXPECT_NE(after.find(entry + "\r\n", section), std::string::npos) << after;
    if (wininitBefore == "<missing>")
      DeleteFileW(wininit.c_str());
    else
      WriteWholeFile(wininit, wininitBefore);
    EXPECT_EQ(PendingOperations(), pendingBefore) << "nothing for the NT session manager";

    // The folder's entry runs the MS-DOS interpreter's "rd" on its short path.
    const std::wstring shortApp = ShortPath(app);
    const std::wstring runOnceName = L"Auralis2 Uninstall: remove " + shortApp;
    const std::wstring command = RunOnceCommand(runOnceName);
    // The restart: wininit.ini deletes the file, then Windows deletes the entry and runs it. A
    // folder that something was put into before the restart stays.
    DeleteRunOnceEntry(runOnceName);
    wchar_t interpreter[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableW(L"COMSPEC", interpreter, MAX_PATH), 0u);
    EXPECT_EQ(command, std::wstring(interpreter) + L" /c rd " + shortApp);
    ASSERT_TRUE(DeleteFileW(program.c_str()));
    ASSERT_TRUE(WriteWholeFile(app + L"\\installed again.txt", "x"));
    unsigned long code = 0;
    ASSERT_EQ(RunProgram(command, std::wstring(), 60000, &code), kRunEnded);
    EXPECT_TRUE(Exists(app + L"\\installed again.txt")) << "rd removes only an empty folder";
    ASSERT_TRUE(DeleteFileW((app + L"\\installed again.txt").c_str()));
    ASSERT_EQ(RunProgram(command, std::wstring(), 60000, &code), kRunEnded);
    EXPECT_FALSE(Exists(app)) << "gone once it is empty";
  }
}

}  // namespace
