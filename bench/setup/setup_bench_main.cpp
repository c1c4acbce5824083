// Start-up and install time of packed installers under Wine, each against a plain Win32
// program doing the least the same job needs, timed the same way. Prints one table.
//   setup_bench --shown-installer EXE --window-baseline EXE --bulk-installer EXE
//               --bulk-writer EXE --blob FILE --install-target DIR --writer-target DIR
//               [--startup-runs N] [--install-runs N]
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
constexpr double kInstallLimitSeconds = 300;
constexpr int kWarmUpRuns = 1;  // fills the file cache and Wine's own caches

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

struct Comparison {
  std::string metric;
  Series subject;
  Series baseline;
};

std::string Quote(const std::string& path) { return "\"" + path + "\""; }

std::string UninstallLogPath() {
  char system[MAX_PATH] = "";
  GetSystemDirectoryA(system, sizeof system);
  return std::string(system) + "\\OrreryUninstall.xml";
}

// Runs subject and baseline alternately, so that a drift of the machine touches both alike.
void RunAlternately(int runs, const std::function<TimedRun()>& subject,
                    const std::function<TimedRun()>& baseline, Comparison* comparison) {
  for (int run = 0; run < kWarmUpRuns + runs; ++run) {
    const TimedRun a = subject();
    const TimedRun b = baseline();
    if (run < kWarmUpRuns) continue;
    comparison->subject.Add(a);
    comparison->baseline.Add(b);
  }
}

// A bulk run counts only when every file arrived with every byte.
TimedRun CheckedBulkRun(const std::string& commandLine, const std::string& target) {
  TimedRun run = TimeUntilExit(commandLine, kInstallLimitSeconds);
  const TreeSize size = MeasureTree(target);
  if (run.ok && (size.files != kBulkFileCount || size.bytes != kBulkTotalBytes)) {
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
void PrintSpread(const char* label, const Series& series) {
  if (series.seconds.empty()) return;
  const auto range = std::minmax_element(series.seconds.begin(), series.seconds.end());
  std::printf(" %s %.1f..%.1f ms", label, *range.first * 1000, *range.second * 1000);
}

bool PrintRow(const Comparison& row) {
  std::printf("%-34s", row.metric.c_str());
  PrintFigure(row.subject);
  PrintFigure(row.baseline);
  if (!row.subject.seconds.empty() && !row.baseline.seconds.empty())
    std::printf(" %8.2fx\n", Median(row.subject.seconds) / Median(row.baseline.seconds));
  else
    std::printf(" %9s\n", "-");
  std::printf("  spread:");
  PrintSpread("installer", row.subject);
  std::printf(",");
  PrintSpread("baseline", row.baseline);
  std::printf("\n");
  bool complete = true;
  for (const Series* series : {&row.subject, &row.baseline}) {
    if (series->failed == 0) continue;
    complete = false;
    std::printf("  %d %s run(s) did not count: %s\n", series->failed,
                series == &row.subject ? "installer" : "baseline", series->firstFailure.c_str());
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
  for (const char* required : {"--shown-installer", "--window-baseline", "--bulk-installer",
                               "--bulk-writer", "--blob", "--install-target", "--writer-target"}) {
    if (options.count(required) == 0) {
      std::fprintf(stderr, "setup_bench: %s is missing\n", required);
      return 2;
    }
  }
  const int startupRuns = RunCount(options, "--startup-runs", 9);
  const int installRuns = RunCount(options, "--install-runs", 5);
  const std::string installTarget = options["--install-target"];
  const std::string writerTarget = options["--writer-target"];

  Comparison startup{"start-up to shown window", {}, {}};
  const std::string shownInstaller = Quote(options["--shown-installer"]);
  const std::string windowBaseline = Quote(options["--window-baseline"]);
  RunAlternately(
      startupRuns,
      [&] { return TimeUntilWindow(shownInstaller, "LaminaMarkupWindow", kWindowLimitSeconds); },
      [&] { return TimeUntilWindow(windowBaseline, "BenchBaselineWindow", kWindowLimitSeconds); },
      &startup);

  char metric[64];
  std::snprintf(metric, sizeof metric, "install %u files, %u MB", kBulkFileCount,
                static_cast<unsigned>(kBulkTotalBytes >> 20));
  Comparison install{metric, {}, {}};
  const std::string bulkInstaller = Quote(options["--bulk-installer"]);
  const std::string bulkWriter =
      Quote(options["--bulk-writer"]) + " " + Quote(options["--blob"]) + " " + Quote(writerTarget);
  Clean(installTarget, writerTarget);
  RunAlternately(
      installRuns,
      [&] {
        const TimedRun run = CheckedBulkRun(bulkInstaller, installTarget);
        Clean(installTarget, writerTarget);
        return run;
      },
      [&] {
        const TimedRun run = CheckedBulkRun(bulkWriter, writerTarget);
        Clean(installTarget, writerTarget);
        return run;
      },
      &install);
  RemoveEmptyParent(installTarget);
  RemoveEmptyParent(writerTarget);

  std::printf("installer under Wine, medians after %d warm-up run(s): start-up %d runs, install %d runs\n",
              kWarmUpRuns, startupRuns, installRuns);
  std::printf("%-34s %12s %12s %9s\n", "metric", "installer", "baseline", "ratio");
  bool complete = PrintRow(startup);
  complete = PrintRow(install) && complete;
  std::printf("baselines: start-up, a plain Win32 program showing one window; install, the same\n"
              "files written with CreateFile/WriteFile from one blob read into memory first\n");
  return complete ? 0 : 1;
}
