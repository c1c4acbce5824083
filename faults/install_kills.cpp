// The installer ended (TerminateProcess) at random moments of an unattended install of the
// multi-package fixture. After every kill the log, recovered as the programs recover it, must
// load, hold every package whose save completed with all of that package's records and no
// partial package; on a sample a following install and a full uninstall must succeed and leave
// nothing of the fixture behind.
#include <random>
#include <set>
#include <string>
#include <vector>

#include "faults/driver_support.h"
#include "faults/fixture_build.h"
#include "faults/log_view.h"
#include "support/dialog_agent_client.h"
#include "support/program_run.h"

namespace {

const wchar_t kInstdir[] = L"C:\\auralis_faults\\Product";
const char* const kOrder[] = {"orrery", "player", "extras"};
// One file of each package, written before that package's save.
const wchar_t* const kFirstFile[] = {L"\\orrery\\ixa.dll", L"\\player.bin", L"\\extras.txt"};

// The names in folder.
std::vector<std::wstring> FolderEntries(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return names;
}

// The registry key root\path of a "regkey" record exists (roots by either of their names).
bool RecordedKeyExists(const std::pair<std::string, std::string>& key) {
  const std::string& root = key.first;
  const HKEY predefined = root == "HKEY_CURRENT_USER" || root == "HKCU"    ? HKEY_CURRENT_USER
                          : root == "HKEY_LOCAL_MACHINE" || root == "HKLM" ? HKEY_LOCAL_MACHINE
                          : root == "HKEY_CLASSES_ROOT" || root == "HKCR"  ? HKEY_CLASSES_ROOT
                                                                           : nullptr;
  HKEY opened = nullptr;
  if (!predefined || RegOpenKeyExW(predefined, WideFromUtf8(key.second).c_str(), 0, KEY_READ,
                                   &opened) != ERROR_SUCCESS)
    return false;
  RegCloseKey(opened);
  return true;
}

bool Holds(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& held : lines)
    if (held == line) return true;
  return false;
}

// True when some package of the log holds a record line containing text (exactly: equal to it,
// or with more attributes after it).
bool AnyRecordContains(const LogView& log, const std::string& text, bool exactly = false) {
  for (const auto& package : log.records)
    for (const std::string& line : package.second) {
      const bool found = exactly ? line == text || line.compare(0, text.size() + 1, text + " ") == 0
                                 : line.find(text) != std::string::npos;
      if (found) return true;
    }
  return false;
}

// Counts the records a killed install lost or cut: a package whose save is known to have
// completed (a later package has begun writing files) must hold exactly the reference records;
// a package saved part way (the log is saved during a package too) may hold fewer, never one the
// reference does not have. And the log must be true to the machine: every registry value, key,
// folder and file of the fixture that exists is recorded, since the log is saved before each is
// made.
// *why says what was wrong.
unsigned long LostRecords(const LogView& reference, const LogView& log, std::string* why) {
  unsigned long lost = 0;
  for (int k = 0; k < 3; ++k) {
    const std::string id = kOrder[k];
    bool saved = false;
    for (int later = k + 1; later < 3; ++later)
      saved = saved || Exists(std::wstring(kInstdir) + kFirstFile[later]);
    const auto found = log.records.find(id);
    const bool named = found != log.records.end();
    if (!saved && !named) continue;
    const std::vector<std::string>& expected = reference.records.at(id);
    const std::vector<std::string> held = named ? found->second : std::vector<std::string>();
    for (const std::string& record : expected) {
      if (saved && !Holds(held, record)) {
        ++lost;
        *why += " " + id + " lacks [" + record + "]";
      }
    }
    for (const std::string& record : held) {
      if (!Holds(expected, record)) {
        ++lost;
        *why += " " + id + " has [" + record + "], which a clean install does not";
      }
    }
  }
  for (const wchar_t* value : {L"Player", L"Shared"}) {
    const std::string name = Utf8FromWide(value);
    if (FaultsValueExists(value) && !AnyRecordContains(log, " key=" + name + " ")) {
      ++lost;
      *why += " the value " + name + " is written but not recorded";
    }
  }
  for (const std::string& path : reference.dirPaths) {
    if (Exists(std::wstring(path.begin(), path.end())) &&
        !AnyRecordContains(log, "dir path=" + path, true)) {
      ++lost;
      *why += " the folder " + path + " is made but not recorded";
    }
  }
  for (const auto& key : reference.keys) {
    if (RecordedKeyExists(key) &&
        !AnyRecordContains(log, "regkey root=" + key.first + " dest=" + key.second, true)) {
      ++lost;
      *why += " the key " + key.first + "\\" + key.second + " is made but not recorded";
    }
  }
  for (const std::string& path : reference.filePaths) {
    if (Exists(std::wstring(path.begin(), path.end())) &&
        !AnyRecordContains(log, "file path=" + path, true)) {
      ++lost;
      *why += " the file " + path + " is installed but not recorded";
    }
  }
  return lost;
}

// A full install then a full uninstall; true when nothing recorded by the reference log is
// left and the log names no package.
bool FollowUpSucceeds(const std::wstring& installer, const std::wstring& work,
                      const std::wstring& uninstallerPacked, const std::wstring& agentLog,
                      const LogView& reference, std::string* why) {
  RemoveTempEngineDirectories();
  if (!InstallToEnd(installer, work)) {
    *why = "the follow-up install did not end";
    return false;
  }
  LogView after;
  // Directories the killed run made are not made again, so only the files must agree.
  if (LoadLogView(LogPath(), &after) != kViewLoaded || after.filePaths != reference.filePaths ||
      after.sharedCounts != reference.sharedCounts) {
    *why = "the follow-up install's log differs from a clean install's";
    return false;
  }
  const std::wstring uninstaller = std::wstring(kInstdir) + L"\\uninstall.exe";
  if (!WriteWholeFile(uninstaller, ReadWholeFile(uninstallerPacked)) ||
      !UninstallToEnd(uninstaller, work, agentLog)) {
    *why = "the uninstall did not complete";
    return false;
  }
  RecoverLog();
  LogView last;
  if (LoadLogView(LogPath(), &last) != kViewLoaded || !last.packageIds.empty() ||
      !last.sharedCounts.empty()) {
    *why = "the log still names packages after the uninstall";
    return false;
  }
  for (const std::string& path : reference.filePaths)
    if (Exists(std::wstring(path.begin(), path.end()))) {
      *why += " left: " + path;
    }
  // The product folder and those above it stay: they hold the running uninstaller, whose
  // removal waits for the restart.
  const std::string kept = Utf8FromWide(kInstdir);
  for (const std::string& path : reference.dirPaths) {
    const bool holdsUninstaller = kept.compare(0, path.size(), path) == 0 &&
                                  (kept.size() == path.size() || kept[path.size()] == '\\');
    if (!holdsUninstaller && Exists(std::wstring(path.begin(), path.end()))) {
      *why += " folder left: " + path + " holding";
      for (const std::wstring& name : FolderEntries(std::wstring(path.begin(), path.end())))
        *why += " " + Utf8FromWide(name);
    }
  }
  if (FaultsValueExists(L"Player") || FaultsValueExists(L"Shared")) *why += " registry values left";
  // Every key the install made goes, the killed run's as well as the follow-up's.
  std::set<std::pair<std::string, std::string>> keys(reference.keys.begin(), reference.keys.end());
  for (const auto& key : keys)
    if (RecordedKeyExists(key)) *why += " key left: " + key.first + "\\" + key.second;
  return why->empty();
}

}  // namespace

// installkills WORK FIGURES KILLS FOLLOWUP_EVERY SEED
int RunInstallKills(const std::wstring& work, const std::wstring& figures, unsigned kills,
                    unsigned followUpEvery, unsigned seed) {
  MakeDirectories(work);
  const std::wstring installer = work + L"\\multi_setup.exe";
  const std::wstring uninstaller = work + L"\\multi_uninstall.exe";
  std::string error;
  if (!BuildMultiInstaller(work + L"\\stage", kInstdir, 64 * 1024, installer, &error) ||
      !BuildMultiUninstaller(work + L"\\stage", uninstaller, &error)) {
    Note("installkills: " + error);
    return 2;
  }
  DialogAgent agent;
  if (!agent.Start(work, {{L"Auralis2 Uninstall", L"Yes", L""}, {L"*", L"OK", L""}}, 7200)) {
    Note("installkills: the dialog agent did not start");
    return 2;
  }
  // The reference: a clean install to its end, and how long it takes.
  ClearMachineState(kInstdir);
  const DWORD started = GetTickCount();
  if (!InstallToEnd(installer, work)) {
    Note("installkills: the reference install did not end");
    return 2;
  }
  const DWORD duration = GetTickCount() - started;
  LogView reference;
  if (LoadLogView(LogPath(), &reference) != kViewLoaded || reference.packageIds.size() != 3) {
    Note("installkills: the reference install did not record three packages");
    return 2;
  }
  // The fixture's key is made by the install; without its record the key checks check nothing.
  if (reference.keys.empty()) {
    Note("installkills: the reference install recorded no registry key it made");
    return 2;
  }
  Note("installkills: a clean install takes " + std::to_string(duration) + " ms");

  std::mt19937 random(seed);
  unsigned long survived = 0, lost = 0, followUps = 0, followUpsOk = 0, unloadable = 0;
  for (unsigned i = 0; i < kills; ++i) {
    ClearMachineState(kInstdir);
    const unsigned at = random() % (duration + 1);
    if (!KillAfter(QuoteArgument(installer), work, at)) {
      Note("installkills: cannot start the installer");
      return 2;
    }
    LogView log;
    const int loaded = LoadLogView(LogPath(), &log);
    std::string why;
    unsigned long lostHere = 0;
    if (loaded == kViewMalformed) {
      ++unloadable;
      why = " the log does not load";
      lostHere = 1;
    } else {
      if (loaded == kViewMissing) log = LogView();
      lostHere = LostRecords(reference, log, &why);
    }
    lost += lostHere;
    if (why.empty()) ++survived;
    else Note("installkills: kill " + std::to_string(i) + " at " + std::to_string(at) + " ms:" + why);
    if (followUpEvery != 0 && i % followUpEvery == 0) {
      ++followUps;
      std::string followWhy;
      if (FollowUpSucceeds(installer, work, uninstaller, agent.logPath(), reference, &followWhy))
        ++followUpsOk;
      else
        Note("installkills: follow-up after kill " + std::to_string(i) + ": " + followWhy);
    }
  }
  ClearMachineState(kInstdir);
  std::vector<DialogRecord> records;
  agent.Stop(&records);
  ReportFigure(figures, "install_kills", kills);
  ReportFigure(figures, "install_kills_survived", survived);
  ReportFigure(figures, "install_records_lost", lost);
  ReportFigure(figures, "install_logs_unloadable", unloadable);
  ReportFigure(figures, "install_followups", followUps);
  ReportFigure(figures, "install_followups_ok", followUpsOk);
  return survived == kills && followUpsOk == followUps ? 0 : 1;
}
