// Files that cannot be written or removed: one held open by another process (this driver) and
// one made read-only, at install and at uninstall, under both families. An install keeps their
// old content, schedules nothing and keeps their records; an uninstall ends with a message that
// names them instead of plain success, removes everything else and keeps their records in the
// log for a second run.
#include <windows.h>

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "faults/driver_support.h"
#include "faults/fixture_build.h"
#include "faults/log_view.h"
#include "support/dialog_agent_client.h"

namespace {

const wchar_t kInstdir[] = L"C:\\auralis_inuse\\Product";
const wchar_t kSessionManager[] = L"System\\CurrentControlSet\\Control\\Session Manager";
const wchar_t kPendingRenames[] = L"PendingFileRenameOperations";
const char kSuccessText[] = "Uninstall successful.";

std::wstring Installed(const wchar_t* name) { return std::wstring(kInstdir) + L"\\" + name; }

// A file opened by this process with the given sharing; closed when destroyed.
class HeldFile {
 public:
  HeldFile(const std::wstring& path, DWORD share) {
    handle_ = CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
  }
  ~HeldFile() { Release(); }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Release() {
    if (held()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

bool SetReadOnly(const std::wstring& path, bool readOnly) {
  const DWORD attributes = readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
  return SetFileAttributesW(path.c_str(), attributes) != 0;
}

// The machine state of the fixture removed; the read-only file first made writable again.
void ClearInUseState() {
  SetReadOnly(Installed(L"extras.txt"), false);
  ClearMachineState(kInstdir);
}

std::wstring WininitPath() {
  wchar_t windows[MAX_PATH + 1] = {};
  GetWindowsDirectoryW(windows, MAX_PATH);
  return std::wstring(windows) + L"\\wininit.ini";
}

// What the next restart will do: the session manager's pending renames and wininit.ini.
struct RestartWork {
  bool pendingPresent = false;
  std::wstring pending;
  std::string wininit;
};

RestartWork ReadRestartWork() {
  RestartWork work;
  work.wininit = ReadWholeFile(WininitPath());
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return work;
  DWORD size = 0;
  if (RegQueryValueExW(key, kPendingRenames, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
    work.pending.resize(size / sizeof(wchar_t));
    BYTE* data = reinterpret_cast<BYTE*>(&work.pending[0]);
    work.pendingPresent =
        RegQueryValueExW(key, kPendingRenames, nullptr, nullptr, data, &size) == ERROR_SUCCESS;
  }
  RegCloseKey(key);
  return work;
}

void RestoreRestartWork(const RestartWork& work) {
  DeleteFileW(WininitPath().c_str());
  if (work.wininit != "<missing>") WriteWholeFile(WininitPath(), work.wininit);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    return;
  if (work.pendingPresent)
    RegSetValueExW(key, kPendingRenames, 0, REG_MULTI_SZ,
                   reinterpret_cast<const BYTE*>(work.pending.data()),
                   static_cast<DWORD>(work.pending.size() * sizeof(wchar_t)));
  else
    RegDeleteValueW(key, kPendingRenames);
  RegCloseKey(key);
}

bool SameRestartWork(const RestartWork& a, const RestartWork& b) {
  return a.pendingPresent == b.pendingPresent && a.pending == b.pending && a.wininit == b.wininit;
}

// Letters folded and "/" as "\": the log and the message may write a path either way.
std::string Folded(std::string text) {
  for (char& c : text) {
    if (c == '/') c = '\\';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

bool Contains(const std::string& text, const std::string& part) {
  return Folded(text).find(Folded(part)) != std::string::npos;
}

bool Recorded(const LogView& log, const std::wstring& path) {
  for (const std::string& recorded : log.filePaths)
    if (Folded(recorded) == Folded(Utf8FromWide(path))) return true;
  return false;
}

// The staged entry an installed path came from: its name, or "orrery_" + stem for a library.
std::wstring StagedSource(const std::wstring& stage, const std::string& installed) {
  std::string name = installed.substr(installed.find_last_of("\\/") + 1);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0)
    name = "orrery_" + name.substr(0, name.size() - 4);
  return stage + L"\\" + std::wstring(name.begin(), name.end());
}

// Adds a "file" record of path to the package ID of the log, as an install of that file makes.
bool RecordFileInLog(const std::string& id, const std::wstring& path) {
  const std::string bytes = ReadWholeFile(LogPath());
  pugi::xml_document document;
  if (!document.load_buffer(bytes.data(), bytes.size())) return false;
  pugi::xml_node package = document.child("UninstallLog").child("packages").find_child_by_attribute(
      "package", "ID", id.c_str());
  if (!package) return false;
  package.append_child("file").append_attribute("path") = Utf8FromWide(path).c_str();
  std::ostringstream out;
  document.save(out, "  ");
  return WriteWholeFile(LogPath(), out.str());
}

// True when this Wine session refuses to open a read-only file for writing, as Windows does.
// Wine leaves that check to the Unix permissions, which a root user passes.
bool ReadOnlyWritesRefused(const std::wstring& work) {
  const std::wstring probe = work + L"\\read_only_probe.txt";
  SetReadOnly(probe, false);
  if (!WriteWholeFile(probe, "probe") || !SetReadOnly(probe, true)) return true;
  const HANDLE opened = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  const bool refused = opened == INVALID_HANDLE_VALUE;
  if (!refused) CloseHandle(opened);
  SetReadOnly(probe, false);
  DeleteFileW(probe.c_str());
  return refused;
}

size_t BoxCount(const DialogAgent& agent) {
  std::vector<DialogRecord> boxes;
  ReadDialogRecords(agent.logPath(), &boxes);
  return boxes.size();
}

// Notes the boxes recorded after the first `from`; true with *closing set to the text of the
// last "Complete" box among them.
bool NoteBoxesSince(const DialogAgent& agent, size_t from, const std::string& family,
                    std::string* closing) {
  std::vector<DialogRecord> boxes;
  ReadDialogRecords(agent.logPath(), &boxes);
  bool closed = false;
  for (size_t i = from; i < boxes.size(); ++i) {
    Note("inuse " + family + ": box " + Utf8FromWide(boxes[i].caption) + ": " +
         Utf8FromWide(boxes[i].text));
    if (boxes[i].caption == L"Complete") {
      *closing = Utf8FromWide(boxes[i].text);
      closed = true;
    }
  }
  return closed;
}

struct Tally {
  bool readOnlyWritesRefused = true;
  unsigned long installKept = 0, installTotal = 0, installSkipped = 0;
  unsigned long uninstallReported = 0, uninstallTotal = 0;
  unsigned long restRemoved = 0, selfScheduled = 0, uninstallTrials = 0;
  unsigned long logLoads = 0, trials = 0;
};

// One install over an existing player.bin held open without write sharing and a read-only
// extras.txt. False when the trial could not be set up.
bool InstallTrial(const std::string& family, const std::wstring& installer, const std::wstring& stage,
                  const std::wstring& work, const DialogAgent& agent, Tally* tally) {
  ClearInUseState();
  MakeDirectories(kInstdir);
  const std::wstring held = Installed(L"player.bin");
  const std::wstring readOnly = Installed(L"extras.txt");
  const std::string heldOld = "player.bin before the install, held open\r\n";
  const std::string readOnlyOld = "extras.txt before the install, read-only\r\n";
  if (!WriteWholeFile(held, heldOld) || !WriteWholeFile(readOnly, readOnlyOld) || !SetReadOnly(readOnly, true)) {
    Note("inuse: cannot prepare the install's old files");
    return false;
  }
  HeldFile holder(held, FILE_SHARE_READ);
  if (!holder.held()) {
    Note("inuse: cannot hold " + Utf8FromWide(held));
    return false;
  }
  const size_t earlier = BoxCount(agent);
  const RestartWork before = ReadRestartWork();
  const bool ended = InstallToEnd(installer, work);
  const RestartWork after = ReadRestartWork();
  holder.Release();
  std::string unused;
  NoteBoxesSince(agent, earlier, family, &unused);
  const bool nothingScheduled = SameRestartWork(before, after);
  if (!ended) Note("inuse " + family + ": the install did not end");
  if (!nothingScheduled) Note("inuse " + family + ": the install scheduled work for the next restart");
  RestoreRestartWork(before);

  RecoverLog();
  LogView log;
  const bool loads = LoadLogView(LogPath(), &log) == kViewLoaded;
  ++tally->trials;
  if (loads) ++tally->logLoads;
  else Note("inuse " + family + ": the install's log does not load");

  // Everything else is installed whole.
  bool othersWhole = loads;
  for (const std::string& path : log.filePaths) {
    if (Folded(path) == Folded(Utf8FromWide(held)) || Folded(path) == Folded(Utf8FromWide(readOnly))) continue;
    if (ReadWholeFile(std::wstring(path.begin(), path.end())) != ReadWholeFile(StagedSource(stage, path))) {
      othersWhole = false;
      Note("inuse " + family + ": install, not written whole: " + path);
    }
  }
  struct Case {
    const char* what;
    std::wstring path;
    std::string old;
    bool observable;
  } cases[] = {{"held open", held, heldOld, true},
               {"read-only", readOnly, readOnlyOld, tally->readOnlyWritesRefused}};
  for (const Case& c : cases) {
    if (!c.observable) {
      ++tally->installSkipped;
      continue;
    }
    ++tally->installTotal;
    const bool kept = ReadWholeFile(c.path) == c.old;
    const bool recorded = loads && Recorded(log, c.path);
    if (!kept) Note("inuse " + family + ": install, " + c.what + " file lost its old content");
    if (loads && !recorded)
      Note("inuse " + family + ": install, " + c.what + " file's record is missing");
    if (ended && nothingScheduled && othersWhole && kept && recorded) ++tally->installKept;
  }
  ClearInUseState();
  return true;
}

// A clean install, then an uninstall with player.bin held open without delete sharing and
// extras.txt made read-only; the uninstaller's own file is recorded as installed.
bool UninstallTrial(const std::string& family, const std::wstring& installer,
                    const std::wstring& uninstallerPacked, const std::wstring& work,
                    const DialogAgent& agent, Tally* tally) {
  ClearInUseState();
  if (!InstallToEnd(installer, work)) {
    Note("inuse " + family + ": the clean install did not end");
    return false;
  }
  LogView installed;
  const std::wstring uninstaller = Installed(L"uninstall.exe");
  if (LoadLogView(LogPath(), &installed) != kViewLoaded || installed.packageIds.size() != 3 ||
      !WriteWholeFile(uninstaller, ReadWholeFile(uninstallerPacked)) || !RecordFileInLog("player", uninstaller)) {
    Note("inuse " + family + ": cannot prepare the uninstall");
    return false;
  }
  const std::wstring held = Installed(L"player.bin");
  const std::wstring readOnly = Installed(L"extras.txt");
  if (!SetReadOnly(readOnly, true)) {
    Note("inuse " + family + ": cannot make extras.txt read-only");
    return false;
  }
  HeldFile holder(held, FILE_SHARE_READ | FILE_SHARE_WRITE);
  if (!holder.held()) {
    Note("inuse " + family + ": cannot hold " + Utf8FromWide(held));
    return false;
  }
  const size_t earlier = BoxCount(agent);
  const RestartWork before = ReadRestartWork();
  const bool completed = UninstallToEnd(uninstaller, work, agent.logPath());
  const RestartWork after = ReadRestartWork();
  holder.Release();
  ++tally->uninstallTrials;
  if (!completed) Note("inuse " + family + ": the uninstall did not complete");

  std::string closing;
  const bool closed = NoteBoxesSince(agent, earlier, family, &closing);
  const bool failureReported =
      closed && closing != kSuccessText && Contains(closing, "could not be removed");
  if (closed && !failureReported) Note("inuse " + family + ": the uninstall reported plain success");
  for (const std::wstring& path : {held, readOnly}) {
    ++tally->uninstallTotal;
    const bool named = failureReported && Contains(closing, Utf8FromWide(path));
    const bool stayed = Exists(path);
    if (!named) Note("inuse " + family + ": the closing message does not name " + Utf8FromWide(path));
    if (!stayed) Note("inuse " + family + ": " + Utf8FromWide(path) + " was removed after all");
    if (named && stayed) ++tally->uninstallReported;
  }

  // Everything else of the product is gone: files, registry values, directories that held nothing
  // kept; only the running uninstaller's file waits for the restart.
  std::string left;
  for (const std::string& path : installed.filePaths) {
    const std::wstring file(path.begin(), path.end());
    if (Folded(path) == Folded(Utf8FromWide(held)) || Folded(path) == Folded(Utf8FromWide(readOnly))) continue;
    if (Exists(file)) left += " " + path;
  }
  for (const wchar_t* directory : {L"orrery", L"docs", L"media"})
    if (Exists(Installed(directory))) left += " " + Utf8FromWide(Installed(directory));
  if (FaultsValueExists(L"Player") || FaultsValueExists(L"Shared")) left += " registry values";
  if (Contains(closing, Utf8FromWide(uninstaller))) left += " (the running uninstaller reported as failed)";
  if (left.empty()) ++tally->restRemoved;
  else Note("inuse " + family + ": left after the uninstall:" + left);

  // The running uninstaller's file: renamed and pending on NT, a "NUL=" line of wininit.ini on 9x.
  std::string pending;
  for (wchar_t c : after.pending) pending += c ? static_cast<char>(c) : '|';
  const bool scheduled =
      family == "9x"
          ? after.wininit != before.wininit && after.wininit.find("NUL=") != std::string::npos
          : after.pending != before.pending && Contains(pending, Utf8FromWide(kInstdir) + "\\");
  if (scheduled) ++tally->selfScheduled;
  else Note("inuse " + family + ": the running uninstaller is not scheduled for removal: " + pending);
  RestoreRestartWork(before);

  // The log keeps the records of the two files that stayed, and no other file, so that running
  // the uninstall again removes them.
  RecoverLog();
  LogView log;
  const bool loads = LoadLogView(LogPath(), &log) == kViewLoaded;
  std::vector<std::string> kept;
  for (const std::string& path : log.filePaths) kept.push_back(Folded(path));
  std::vector<std::string> stayed = {Folded(Utf8FromWide(held)), Folded(Utf8FromWide(readOnly))};
  std::sort(kept.begin(), kept.end());
  std::sort(stayed.begin(), stayed.end());
  ++tally->trials;
  if (loads && kept == stayed) ++tally->logLoads;
  else Note("inuse " + family + ": the log after the uninstall does not load or does not keep "
            "exactly the records of the files that stayed");

  ClearInUseState();
  return true;
}

}  // namespace

// inuse WORK FIGURES
int RunFilesInUse(const std::wstring& work, const std::wstring& figures) {
  MakeDirectories(work);
  const std::wstring installer = work + L"\\inuse_setup.exe";
  const std::wstring uninstaller = work + L"\\inuse_uninstall.exe";
  const std::wstring stage = work + L"\\stage";
  const std::wstring uninstallStage = work + L"\\uninstall_stage";
  std::string error;
  if (!BuildMultiInstaller(stage, kInstdir, 4096, installer, &error) ||
      !BuildMultiUninstaller(uninstallStage, uninstaller, &error)) {
    Note("inuse: " + error);
    return 2;
  }
  DialogAgent agent;
  if (!agent.Start(work, {{L"Auralis2 Uninstall", L"Yes", L""}, {L"*", L"OK", L""}}, 300)) {
    Note("inuse: the dialog agent did not start");
    return 2;
  }
  Tally tally;
  tally.readOnlyWritesRefused = ReadOnlyWritesRefused(work);
  if (!tally.readOnlyWritesRefused)
    Note("inuse: this Wine session lets a read-only file be opened for writing (it runs as root): "
         "the install's read-only case is skipped");
  bool setUp = true;
  for (const bool nineX : {false, true}) {
    const std::string family = nineX ? "9x" : "NT";
    UseFamily(nineX);
    setUp = setUp && InstallTrial(family, installer, stage, work, agent, &tally) &&
            UninstallTrial(family, installer, uninstaller, work, agent, &tally);
  }
  UseFamily(false);
  ClearInUseState();
  std::vector<DialogRecord> records;
  agent.Stop(&records);
  if (!setUp) return 2;
  ReportFigure(figures, "inuse_install_total", tally.installTotal);
  ReportFigure(figures, "inuse_install_kept", tally.installKept);
  ReportFigure(figures, "inuse_install_skipped", tally.installSkipped);
  ReportFigure(figures, "inuse_uninstall_total", tally.uninstallTotal);
  ReportFigure(figures, "inuse_uninstall_reported", tally.uninstallReported);
  ReportFigure(figures, "inuse_uninstall_trials", tally.uninstallTrials);
  ReportFigure(figures, "inuse_uninstall_rest_removed", tally.restRemoved);
  ReportFigure(figures, "inuse_uninstall_self_scheduled", tally.selfScheduled);
  ReportFigure(figures, "inuse_trials", tally.trials);
  ReportFigure(figures, "inuse_log_loads", tally.logLoads);
  const bool allHold = tally.installKept == tally.installTotal &&
                       tally.uninstallReported == tally.uninstallTotal &&
                       tally.restRemoved == tally.uninstallTrials &&
                       tally.selfScheduled == tally.uninstallTrials && tally.logLoads == tally.trials;
  return allHold ? 0 : 1;
}
