// Start-up, install and uninstall time of packed installers under Wine, each against a plain
// Win32 program doing the least the same job needs, or against the 2,000-file install, timed
// the same way. Every subject of a group runs once per round, one after the other, so that a
// drift of the machine touches them alike. Prints one table of medians and ratios.
//   setup_bench --shown-installer EXE --window-baseline EXE
//               --bulk-installer EXE --bulk-plain-installer EXE --bulk-writer EXE --blob FILE
//               --large-installer EXE --packages-installer EXE --packages-count N
//               --includes-installer EXE --includes-count N
//               --removable-installer EXE --bulk-deleter EXE
//               --install-target DIR --writer-target DIR
//               [--startup-runs N] [--install-runs N] [--settle-ms N]
// Every path is a Windows path. Exit status 0 when every run counted.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/setup/bulk_layout.h"
#include "bench/setup/child_timing.h"
#include "bench/setup/median.h"
#include "bench/setup/tree_cleanup.h"

namespace {

constexpr double kWindowLimitSeconds = 60;
constexpr double kInstallLimitSeconds = 600;
constexpr int kWarmUpRuns = 1;  // fills the file cache and Wine's own caches
// Before every run: the previous program's window, process and files are still being torn down
// (by the X server, Wine's desktop process and wineserver) for a moment after it exits, and a
// window program started at once waits on that work, which a user never sees.
constexpr int kSettleMs = 300;
constexpr uint32_t kSmallFileBytes = 1024;  // each file of the packages and includes payloads

struct Series {
  std::vector<double> seconds;
  int failed = 0;
  std::string firstFailure;

  void Add(const TimedRun& run) {
    if (run.ok) {
      seconds.push_back(run.seconds);
    } else if (failed++ == 0) {
      firstFailure = run.failure;
    }
  }
};

struct Subject {
  std::string name;
  std::function<TimedRun()> run;
  Series series;
};

// A line of the table: a subject against another one.
struct Row {
  std::string metric;
  const Subject* subject;
  const Subject* against;
};

std::string Quote(const std::string& path) { return "\"" + path + "\""; }

std::string UninstallLogPath() {
  char system[MAX_PATH] = "";
  GetSystemDirectoryA(system, sizeof system);
  return std::string(system) + "\\OrreryUninstall.xml";
}

// Runs every subject once per round, in order, each after a pause of settleMs; the warm-up
// rounds do not count.
void RunRounds(int runs, int settleMs, std::vector<Subject>* subjects) {
  for (int round = 0; round < kWarmUpRuns + runs; ++round)
    for (Subject& subject : *subjects) {
      Sleep(static_cast<DWORD>(settleMs));
      const TimedRun run = subject.run();
      if (round >= kWarmUpRuns) subject.series.Add(run);
    }
}

// A run counts only when it ended with status 0 and left every file with every byte.
TimedRun CheckedRun(const std::string& commandLine, const std::string& target, TreeSize expected) {
  TimedRun run = TimeUntilExit(commandLine, kInstallLimitSeconds);
  const TreeSize size = MeasureTree(target);
  if (run.ok && (size.files != expected.files || size.bytes != expected.bytes || run.exitStatus != 0)) {
    run.ok = false;
    run.failure = "left " + std::to_string(size.files) + " files of " +
                  std::to_string(size.bytes) + " bytes (exit status " +
                  std::to_string(run.exitStatus) + ")";
  }
  return run;
}

void Clean(const std::string& installTarget, const std::string& writerTarget) {
  RemoveTree(installTarget);
  RemoveTree(writerTarget);
  RemoveFile(UninstallLogPath());
}

// A target's parent folder goes too once it is empty; RemoveDirectory refuses it otherwise.
void RemoveEmptyParent(const std::string& path) {
  const size_t at = path.find_last_of('\\');
  if (at != std::string::npos && at > 2) RemoveDirectoryA(path.substr(0, at).c_str());
}

void PrintFigure(const Series& series) {
  if (series.seconds.empty())
    std::printf(" %12s", "-");
  else
    std::printf(" %9.1f ms", Median(series.seconds) * 1000);
}

// The fastest and the slowest counted run, to judge how far the median can be trusted.
void PrintSpread(const Subject& subject) {
  const Series& series = subject.series;
  if (series.seconds.empty()) return;
  const auto range = std::minmax_element(series.seconds.begin(), series.seconds.end());
  std::printf(" %s %.1f..%.1f ms", subject.name.c_str(), *range.first * 1000, *range.second * 1000);
}

void PrintRow(const Row& row) {
  std::printf("%-44s", row.metric.c_str());
  PrintFigure(row.subject->series);
  PrintFigure(row.against->series);
  if (!row.subject->series.seconds.empty() && !row.against->series.seconds.empty())
    std::printf(" %8.2fx\n", Median(row.subject->series.seconds) / Median(row.against->series.seconds));
  else
    std::printf(" %9s\n", "-");
  std::printf("  spread:");
  PrintSpread(*row.subject);
  std::printf(",");
  PrintSpread(*row.against);
  std::printf("\n");
}

// Notes the runs that did not count; true when every run of every subject counted.
bool PrintFailures(const std::vector<Subject>& subjects) {
  bool complete = true;
  for (const Subject& subject : subjects) {
    if (subject.series.failed == 0) continue;
    complete = false;
    std::printf("  %d run(s) of %s did not count: %s\n", subject.series.failed,
                subject.name.c_str(), subject.series.firstFailure.c_str());
  }
  return complete;
}

typedef std::map<std::string, std::string> Options;

int RunCount(const Options& options, const char* name, int fallback) {
  const auto found = options.find(name);
  const int count = found == options.end() ? fallback : std::atoi(found->second.c_str());
  return count > 0 ? count : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  for (const char* required :
       {"--shown-installer", "--window-baseline", "--bulk-installer", "--bulk-plain-installer",
        "--bulk-writer", "--blob", "--large-installer", "--packages-installer", "--packages-count",
        "--includes-installer", "--includes-count", "--removable-installer", "--bulk-deleter",
        "--install-target", "--writer-target"}) {
    if (options.count(required) == 0) {
      std::fprintf(stderr, "setup_bench: %s is missing\n", required);
      return 2;
    }
  }
  const int startupRuns = RunCount(options, "--startup-runs", 9);
  const int installRuns = RunCount(options, "--install-runs", 5);
  const auto settle = options.find("--settle-ms");
  const int settleMs = settle == options.end() ? kSettleMs : std::atoi(settle->second.c_str());
  const std::string installTarget = options["--install-target"];
  const std::string writerTarget = options["--writer-target"];
  const uint32_t packagesCount = static_cast<uint32_t>(RunCount(options, "--packages-count", 1));
  const uint32_t includesCount = static_cast<uint32_t>(RunCount(options, "--includes-count", 1));

  // Start-up: the installer of the 50 MB payload until its window shows, against a plain
  // window program that first reads the same file once, and one that reads nothing.
  const std::string shownInstaller = Quote(options["--shown-installer"]);
  const std::string windowBaseline = Quote(options["--window-baseline"]);
  std::vector<Subject> startup = {
      {"installer", [&] { return TimeUntilWindow(shownInstaller, "LaminaMarkupWindow", kWindowLimitSeconds); }, {}},
      {"reading window", [&] { return TimeUntilWindow(windowBaseline + " " + shownInstaller, "BenchBaselineWindow", kWindowLimitSeconds); }, {}},
      {"window", [&] { return TimeUntilWindow(windowBaseline, "BenchBaselineWindow", kWindowLimitSeconds); }, {}},
  };
  RunRounds(startupRuns, settleMs, &startup);

  // Installs and the uninstall, each followed by a clean machine.
  const TreeSize bulk = {kBulkPayload.files, kBulkPayload.bytes};
  const TreeSize large = {kLargeBulkPayload.files, kLargeBulkPayload.bytes};
  const TreeSize packages = {packagesCount, uint64_t{packagesCount} * kSmallFileBytes};
  const TreeSize includes = {includesCount, uint64_t{includesCount} * kSmallFileBytes};
  const std::string writer = Quote(options["--bulk-writer"]) + " " + Quote(options["--blob"]) + " ";
  const auto installed = [&](const std::string& installer, TreeSize expected) {
    return [&, installer, expected] {
      const TimedRun run = CheckedRun(Quote(installer), installTarget, expected);
      Clean(installTarget, writerTarget);
      return run;
    };
  };
  const std::string removable = Quote(options["--removable-installer"]) + " /S /D=" + installTarget;
  const std::string uninstaller = Quote(installTarget + "\\uninstall.exe") + " /S";
  const std::string deleter = Quote(options["--bulk-deleter"]) + " " + Quote(writerTarget);
  std::vector<Subject> installs = {
      {"with bar", installed(options["--bulk-installer"], bulk), {}},
      {"no handler", installed(options["--bulk-plain-installer"], bulk), {}},
      {"writer",
       [&] {
         const TimedRun run = CheckedRun(writer + Quote(writerTarget), writerTarget, bulk);
         Clean(installTarget, writerTarget);
         return run;
       },
       {}},
      {"8000 files", installed(options["--large-installer"], large), {}},
      {"packages", installed(options["--packages-installer"], packages), {}},
      {"includes", installed(options["--includes-installer"], includes), {}},
      {"uninstaller",
       [&] {
         // The quiet install that puts the payload, the engine and the uninstaller in place is
         // not timed. The uninstaller's own file stays for the next start of the system.
         TimedRun run = TimeUntilExit(removable, kInstallLimitSeconds);
         if (run.ok && run.exitStatus == 0) {
           run = TimeUntilExit(uninstaller, kInstallLimitSeconds);
           const TreeSize left = MeasureTree(installTarget);
           if (run.ok && (left.files > 1 || (run.exitStatus != 0 && run.exitStatus != 3010))) {
             run.ok = false;
             run.failure = "left " + std::to_string(left.files) + " files (exit status " +
                           std::to_string(run.exitStatus) + ")";
           }
         } else if (run.ok) {
           run.ok = false;
           run.failure = "the quiet install ended with " + std::to_string(run.exitStatus);
         }
         Clean(installTarget, writerTarget);
         return run;
       },
       {}},
      {"deleter",
       [&] {
         TimedRun run = CheckedRun(writer + Quote(writerTarget), writerTarget, bulk);
         if (run.ok) {
           run = TimeUntilExit(deleter, kInstallLimitSeconds);
           if (run.ok && (run.exitStatus != 0 || MeasureTree(writerTarget).files != 0)) {
             run.ok = false;
             run.failure = "did not delete everything";
           }
         }
         Clean(installTarget, writerTarget);
         return run;
       },
       {}},
  };
  Clean(installTarget, writerTarget);
  RunRounds(installRuns, settleMs, &installs);
  RemoveEmptyParent(installTarget);
  RemoveEmptyParent(writerTarget);

  char bulkMetric[64], largeMetric[64], packagesMetric[64], includesMetric[64];
  std::snprintf(bulkMetric, sizeof bulkMetric, "install %u files, %u MB", kBulkPayload.files,
                static_cast<unsigned>(kBulkPayload.bytes >> 20));
  std::snprintf(largeMetric, sizeof largeMetric, "install %u files, %u MB", kLargeBulkPayload.files,
                static_cast<unsigned>(kLargeBulkPayload.bytes >> 20));
  std::snprintf(packagesMetric, sizeof packagesMetric, "install %u packages", packagesCount);
  std::snprintf(includesMetric, sizeof includesMetric, "install a chain of %u includes", includesCount);
  const Row rows[] = {
      {"start-up of the 50 MB installer", &startup[0], &startup[1]},
      {"start-up, against a bare window", &startup[0], &startup[2]},
      {std::string(bulkMetric) + ", bar moving", &installs[0], &installs[2]},
      {std::string(bulkMetric) + ", no handler", &installs[1], &installs[2]},
      {"uninstall of the same files", &installs[6], &installs[7]},
      {std::string(largeMetric) + " / 2000", &installs[3], &installs[0]},
      {std::string(packagesMetric) + " / 2000 files", &installs[4], &installs[0]},
      {std::string(includesMetric) + " / 2000 files", &installs[5], &installs[0]},
  };

  std::printf("under Wine, medians after %d warm-up round(s): start-up %d rounds, install %d rounds,\n"
              "each run after a pause of %d ms\n",
              kWarmUpRuns, startupRuns, installRuns, settleMs);
  std::printf("%-44s %12s %12s %9s\n", "metric", "subject", "against", "ratio");
  for (const Row& row : rows) PrintRow(row);
  bool complete = PrintFailures(startup);
  complete = PrintFailures(installs) && complete;
  std::printf("against: start-up, a plain Win32 program that reads the installer once and shows\n"
              "one window (and one that only shows it); install, the same files written with\n"
              "CreateFile/WriteFile from one blob read into memory first; uninstall, the same\n"
              "files deleted with DeleteFile and RemoveDirectory; the larger installs, the\n"
              "2,000-file install with the bar moving\n");
  return complete ? 0 : 1;
}
