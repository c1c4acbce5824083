#include "faults/fixture_build.h"

#include <windows.h>
#include <shlwapi.h>

#include <random>
#include <vector>

#include "faults/driver_support.h"
#include "log/log_paths.h"
#include "support/dialog_records.h"
#include "support/program_run.h"
#include "tools/installer_build.h"

const wchar_t kFaultsKey[] = L"Software\\Auralis Faults";

namespace {

std::string Filled(std::string text, const std::string& name, const std::string& value) {
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
    text.replace(at, name.size(), value);
  return text;
}

std::string Incompressible(unsigned size) {
  std::mt19937 random(12345);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

size_t CompleteBoxes(const std::wstring& agentLog) {
  std::vector<DialogRecord> records;
  ReadDialogRecords(agentLog, &records);
  size_t count = 0;
  for (const DialogRecord& record : records) count += record.caption == L"Complete";
  return count;
}

}  // namespace

bool BuildMultiInstaller(const std::wstring& stage, const std::wstring& instdir,
                         unsigned bigBytes, const std::wstring& out, std::string* error) {
  RemoveTree(stage);
  MakeDirectories(stage);
  std::string markup = ReadWholeFile(FaultFixture(L"multi\\install.oml"));
  std::string path = Utf8FromWide(instdir);
  for (char& c : path)
    if (c == '\\') c = '/';
  markup = Filled(markup, "@INSTDIR@", path);
  bool staged = WriteWholeFile(stage + L"\\install_gui_oml", markup) &&
                WriteWholeFile(stage + L"\\big.bin", Incompressible(bigBytes));
  for (const wchar_t* name : {L"index", L"player.bin", L"shared.txt", L"notes.txt", L"extras.txt"}) {
    const std::string bytes = ReadWholeFile(FaultFixture(std::wstring(L"multi\\") + name));
    staged = staged && bytes != "<missing>" && WriteWholeFile(stage + L"\\" + name, bytes);
  }
  for (const wchar_t* library : {L"ixa", L"lamina", L"lattice", L"conduit", L"pictor", L"oml"}) {
    const std::string bytes = ReadWholeFile(BinPath(std::wstring(L"engine\\") + library + L".dll"));
    staged = staged && bytes != "<missing>" &&
             WriteWholeFile(stage + L"\\orrery_" + library, bytes);
  }
  if (!staged) {
    *error = "cannot stage the multi-package fixture";
    return false;
  }
  InstallerBuildOptions build;
  build.stub = BinPath(L"installer.exe");
  build.out = out;
  build.dir = stage;
  return BuildInstaller(build, error);
}

bool BuildMultiUninstaller(const std::wstring& stage, const std::wstring& out, std::string* error) {
  RemoveTree(stage);
  MakeDirectories(stage);
  const std::string markup = ReadWholeFile(FaultFixture(L"multi\\uninstall.oml"));
  if (markup == "<missing>" || !WriteWholeFile(stage + L"\\uninstall.oml", markup) ||
      !WriteWholeFile(stage + L"\\uninstall.psd", "8BPS stand-in image")) {
    *error = "cannot stage the uninstaller";
    return false;
  }
  InstallerBuildOptions build;
  build.stub = BinPath(L"uninstall.exe");
  build.out = out;
  build.dir = stage;
  build.format = PayloadFormat::kEngine;
  return BuildInstaller(build, error);
}

std::wstring LogPath() { return SystemDirectoryFile(L"OrreryUninstall.xml"); }
std::wstring WorkingCopyPath() { return SystemDirectoryFile(L"NewOrreryUI.xml"); }

void RecoverLog() { RecoverLogFile(Wide(LogPath())); }

bool KillAfter(const std::wstring& commandLine, const std::wstring& directory, unsigned ms) {
  StartedProgram program;
  if (!program.Start(commandLine, directory)) return false;
  Sleep(ms);
  program.Kill();
  RecoverLog();
  return true;
}

void ClearMachineState(const std::wstring& instdir) {
  RemoveTree(instdir);
  // A parent the install made is recorded only when the install has to make it again.
  const size_t slash = instdir.find_last_of(L'\\');
  if (slash != std::wstring::npos && slash > 3) RemoveDirectoryW(instdir.substr(0, slash).c_str());
  for (const wchar_t* name : {L"OrreryUninstall.xml", L"OrreryUninstall.xml.old",
                              L"OrreryUninstall.tmp", L"OrreryUninstall.xml.jnl",
                              L"OrreryUninstall.xml.jnl.tmp", L"NewOrreryUI.xml",
                              L"NewOrreryUI.xml.old", L"UIActions.txt"})
    DeleteFileW(SystemDirectoryFile(name).c_str());
  SHDeleteKeyW(HKEY_CURRENT_USER, kFaultsKey);
  RemoveTempEngineDirectories();
}

bool InstallToEnd(const std::wstring& installer, const std::wstring& directory) {
  unsigned long code = 0;
  return RunProgram(QuoteArgument(installer), directory, 120000, &code) == kRunEnded;
}

bool UninstallToEnd(const std::wstring& uninstaller, const std::wstring& directory,
                    const std::wstring& agentLog) {
  const size_t before = CompleteBoxes(agentLog);
  unsigned long code = 0;
  if (RunProgram(QuoteArgument(uninstaller), directory, 120000, &code) != kRunEnded) return false;
  for (unsigned waited = 0; waited < 60000; waited += 100) {
    if (CompleteBoxes(agentLog) > before) {
      Sleep(500);  // the executing run returns right after its box
      return true;
    }
    Sleep(100);
  }
  return false;
}

bool FaultsValueExists(const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kFaultsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  const bool exists = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(key);
  return exists;
}
