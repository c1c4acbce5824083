// Two quiet installers of the multi-package fixture, into two folders, started at the same
// moment, round after round. They take turns at the machine-wide log, so after every round the
// log must load and hold every record of both installs, and both must end with exit code 0.
#include <algorithm>
#include <string>
#include <vector>

#include "faults/driver_support.h"
#include "faults/fixture_build.h"
#include "faults/log_view.h"
#include "support/program_run.h"

namespace {

const wchar_t* const kInstdirs[] = {L"C:\\auralis_faults\\First", L"C:\\auralis_faults\\Second"};

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The file paths of the log below instdir ("/" read as "\"), lowered, without the folder.
std::vector<std::string> FilesBelow(const LogView& log, const std::wstring& instdir) {
  const std::string prefix = Lower(Utf8FromWide(instdir)) + "\\";
  std::vector<std::string> files;
  for (std::string path : log.filePaths) {
    for (char& c : path)
      if (c == '/') c = '\\';
    path = Lower(path);
    if (path.compare(0, prefix.size(), prefix) == 0) files.push_back(path.substr(prefix.size()));
  }
  return files;
}

bool SameFiles(std::vector<std::string> a, std::vector<std::string> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

// A quiet run installs where "/D=" says: the fixture's markup, which names the folder, does not run.
std::wstring QuietRun(const std::wstring& installer, const std::wstring& instdir) {
  return QuoteArgument(installer) + L" /S /D=" + instdir;
}

}  // namespace

int RunConcurrentInstalls(const std::wstring& work, const std::wstring& figures, unsigned rounds) {
  MakeDirectories(work);
  std::wstring installers[2];
  for (int i = 0; i < 2; ++i) {
    installers[i] = work + (i == 0 ? L"\\first_setup.exe" : L"\\second_setup.exe");
    std::string error;
    if (!BuildMultiInstaller(work + L"\\stage", kInstdirs[i], 64 * 1024, installers[i], &error)) {
      Note("concurrent: " + error);
      return 2;
    }
  }
  const auto clear = [] {
    for (const wchar_t* instdir : kInstdirs) ClearMachineState(instdir);
  };
  // What one install records when it runs alone.
  clear();
  unsigned long code = 1;
  LogView alone;
  if (RunProgram(QuietRun(installers[0], kInstdirs[0]), work, 180000, &code) != kRunEnded || code != 0 ||
      LoadLogView(LogPath(), &alone) != kViewLoaded) {
    Note("concurrent: the reference install did not end with a loadable log");
    return 2;
  }
  const std::vector<std::string> expected = FilesBelow(alone, kInstdirs[0]);
  if (expected.empty()) {
    Note("concurrent: the reference install recorded no file below its folder");
    return 2;
  }
  Note("concurrent: one install records " + std::to_string(expected.size()) + " files");

  unsigned long lost = 0;
  unsigned long failedRuns = 0;
  for (unsigned round = 0; round < rounds; ++round) {
    clear();
    StartedProgram runs[2];
    bool started = true;
    for (int i = 0; i < 2; ++i) started = runs[i].Start(QuietRun(installers[i], kInstdirs[i]), work) && started;
    for (int i = 0; i < 2; ++i) {
      unsigned long exitCode = 1;
      if (!started || !runs[i].Wait(180000, &exitCode) || exitCode != 0) {
        ++failedRuns;
        Note("concurrent: round " + std::to_string(round) + ": install " + std::to_string(i) +
             " ended with " + std::to_string(exitCode));
        runs[i].Kill();
      }
    }
    LogView log;
    const int loaded = LoadLogView(LogPath(), &log);
    for (const wchar_t* instdir : kInstdirs) {
      if (loaded == kViewLoaded && SameFiles(FilesBelow(log, instdir), expected)) continue;
      ++lost;
      Note("concurrent: round " + std::to_string(round) + ": the log lacks records of " +
           Utf8FromWide(instdir));
    }
  }
  clear();
  ReportFigure(figures, "concurrent_rounds", rounds);
  ReportFigure(figures, "concurrent_records_lost", lost);
  ReportFigure(figures, "concurrent_failed_runs", failedRuns);
  return lost == 0 && failedRuns == 0 ? 0 : 1;
}
