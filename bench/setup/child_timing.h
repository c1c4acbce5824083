// Times a child program from just before CreateProcess: until it shows a window, or until it
// exits. The same clock and the same polling serve the programs under test and their baselines.
#pragma once

#include <string>

struct TimedRun {
  bool ok = false;
  double seconds = 0;
  std::string failure;  // why the run does not count, when !ok
  unsigned long exitStatus = 0;
};

// Until a visible top-level window of the child has class windowClass; the window is then
// asked to close and the child is awaited. Any other visible window first (a message box)
// fails the run, as does no window within limitSeconds.
TimedRun TimeUntilWindow(const std::string& commandLine, const char* windowClass,
                         double limitSeconds);

// Until the child exits; its status is kept for the caller to judge.
TimedRun TimeUntilExit(const std::string& commandLine, double limitSeconds);
