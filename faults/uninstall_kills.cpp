// The uninstaller's executing run ended at random moments: afterwards the log, recovered as
// the programs recover it, is the old one or the new one, whole, never missing. Half of the
// kills run with the 9x family, whose replacement takes several steps.
#include <pugixml.hpp>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "faults/driver_support.h"
#include "faults/fixture_build.h"
#include "faults/log_view.h"
#include "support/dialog_agent_client.h"
#include "support/program_run.h"

namespace {

const wchar_t kInstdir[] = L"C:\\auralis_faults\\Product";

// The log without its last package: what an uninstall of that package leaves.
std::string WithoutLastPackage(const std::string& log) {
  pugi::xml_document document;
  if (!document.load_buffer(log.data(), log.size())) return std::string();
  pugi::xml_node packages = document.child("UninstallLog").child("packages");
  pugi::xml_node last = packages.last_child();
  if (!last) return std::string();
  packages.remove_child(last);
  std::ostringstream out;
  document.save(out, "  ");
  return out.str();
}

std::string Plan(const std::wstring& work, unsigned lines) {
  std::string text = "\xFF\xFE";
  for (unsigned i = 0; i < lines; ++i) {
    const std::string line = "del \"" + Utf8FromWide(work) + "\\gone\\" + std::to_string(i) + ".txt\"\n";
    for (char c : line) {
      text += c;
      text += '\0';
    }
  }
  return text;
}

}  // namespace

// uninstallkills WORK FIGURES KILLS SEED
int RunUninstallKills(const std::wstring& work, const std::wstring& figures, unsigned kills,
                      unsigned seed) {
  MakeDirectories(work);
  const std::wstring installer = work + L"\\multi_setup.exe";
  std::string error;
  if (!BuildMultiInstaller(work + L"\\stage", kInstdir, 1024, installer, &error)) {
    Note("uninstallkills: " + error);
    return 2;
  }
  ClearMachineState(kInstdir);
  if (!InstallToEnd(installer, work)) {
    Note("uninstallkills: the install did not end");
    return 2;
  }
  const std::string oldLog = ReadWholeFile(LogPath());
  const std::string newLog = WithoutLastPackage(oldLog);
  LogView oldView, newView;
  if (newLog.empty() || !WriteWholeFile(WorkingCopyPath(), newLog) ||
      LoadLogView(LogPath(), &oldView) != kViewLoaded ||
      LoadLogView(WorkingCopyPath(), &newView) != kViewLoaded || oldView.canonical == newView.canonical) {
    Note("uninstallkills: cannot make the two logs");
    return 2;
  }
  DialogAgent agent;
  if (!agent.Start(work, {{L"*", L"OK", L""}}, 7200)) {
    Note("uninstallkills: the dialog agent did not start");
    return 2;
  }
  // The executing run carries out only the plan in the system directory.
  const std::wstring plan = SystemDirectoryFile(L"UIActions.txt");
  const std::string planBytes = Plan(work, 3000);
  const std::wstring command = QuoteArgument(BinPath(L"uninstall.exe")) + L" " + QuoteArgument(plan);
  auto prepare = [&]() {
    for (const wchar_t* name :
         {L"OrreryUninstall.xml.old", L"OrreryUninstall.xml.jnl", L"NewOrreryUI.xml.old"})
      DeleteFileW(SystemDirectoryFile(name).c_str());
    return WriteWholeFile(LogPath(), oldLog) && WriteWholeFile(WorkingCopyPath(), newLog) &&
           WriteWholeFile(plan, planBytes);
  };
  // How long a run takes to its end, the box answered.
  prepare();
  const DWORD started = GetTickCount();
  unsigned long code = 0;
  RunProgram(command, work, 60000, &code);
  const DWORD duration = GetTickCount() - started;
  LogView whole;
  if (LoadLogView(LogPath(), &whole) != kViewLoaded || whole.canonical != newView.canonical) {
    Note("uninstallkills: a run to the end does not put the new log in place");
    return 2;
  }
  Note("uninstallkills: a run takes " + std::to_string(duration) + " ms");
  std::mt19937 random(seed);
  unsigned long survived = 0, lost = 0, sawOld = 0, sawNew = 0;
  for (unsigned i = 0; i < kills; ++i) {
    const bool nineX = i % 2 == 1;
    UseFamily(nineX);
    if (!prepare()) {
      Note("uninstallkills: cannot prepare");
      return 2;
    }
    const unsigned at = random() % (duration + 1);
    if (!KillAfter(command, work, at)) {
      Note("uninstallkills: cannot start the uninstaller");
      return 2;
    }
    LogView log;
    const int loaded = LoadLogView(LogPath(), &log);
    if (loaded == kViewLoaded && log.canonical == oldView.canonical) {
      ++survived;
      ++sawOld;
    } else if (loaded == kViewLoaded && log.canonical == newView.canonical) {
      ++survived;
      ++sawNew;
    } else {
      ++lost;
      Note("uninstallkills: kill " + std::to_string(i) + (nineX ? " (9x)" : " (NT)") + " at " +
           std::to_string(at) + " ms: the log is " +
           (loaded == kViewMissing ? "missing" : loaded == kViewMalformed ? "damaged" : "neither old nor new"));
    }
  }
  UseFamily(false);
  std::vector<DialogRecord> records;
  agent.Stop(&records);
  ClearMachineState(kInstdir);
  ReportFigure(figures, "uninstall_kills", kills);
  ReportFigure(figures, "uninstall_kills_survived", survived);
  ReportFigure(figures, "uninstall_logs_lost", lost);
  ReportFigure(figures, "uninstall_kills_old_log", sawOld);
  ReportFigure(figures, "uninstall_kills_new_log", sawNew);
  return lost == 0 ? 0 : 1;
}
