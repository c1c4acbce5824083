#include "bench/setup/child_timing.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace {

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

bool Start(const std::string& commandLine, PROCESS_INFORMATION* process) {
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  return CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, process) != 0;
}

void Finish(PROCESS_INFORMATION* process, DWORD waitMs, TimedRun* run) {
  if (WaitForSingleObject(process->hProcess, waitMs) != WAIT_OBJECT_0) {
    TerminateProcess(process->hProcess, 1);
    WaitForSingleObject(process->hProcess, INFINITE);
    if (run->ok) run->failure = "did not end after its window closed";
    run->ok = false;
  }
  CloseHandle(process->hThread);
  CloseHandle(process->hProcess);
}

struct WindowSearch {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK ConsiderWindow(HWND window, LPARAM data) {
  WindowSearch* search = reinterpret_cast<WindowSearch*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

TimedRun TimeUntilWindow(const std::string& commandLine, const char* windowClass,
                         double limitSeconds) {
  TimedRun run;
  PROCESS_INFORMATION process = {};
  const double start = Now();
  if (!Start(commandLine, &process)) {
    run.failure = "cannot start " + commandLine;
    return run;
  }
  WindowSearch search = {process.dwProcessId, nullptr};
  // The one-millisecond wait is the polling interval and notices a child that gave up.
  while (!search.found) {
    EnumWindows(ConsiderWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found) break;
    if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) {
      run.failure = "ended without showing a window";
      Finish(&process, 0, &run);
      return run;
    }
    if (Now() - start > limitSeconds) {
      run.failure = "showed no window in time";
      Finish(&process, 0, &run);
      return run;
    }
  }
  run.seconds = Now() - start;
  char foundClass[256] = "";
  GetClassNameA(search.found, foundClass, sizeof foundClass);
  if (std::strcmp(foundClass, windowClass) == 0) {
    run.ok = true;
  } else {
    char title[256] = "";
    GetWindowTextA(search.found, title, sizeof title);
    run.failure = std::string("showed the window \"") + title + "\" (" + foundClass + ") first";
  }
  PostMessageA(search.found, WM_CLOSE, 0, 0);
  Finish(&process, run.ok ? 30000 : 0, &run);
  return run;
}

TimedRun TimeUntilExit(const std::string& commandLine, double limitSeconds) {
  TimedRun run;
  PROCESS_INFORMATION process = {};
  const double start = Now();
  if (!Start(commandLine, &process)) {
    run.failure = "cannot start " + commandLine;
    return run;
  }
  if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(limitSeconds * 1000)) !=
      WAIT_OBJECT_0) {
    run.failure = "did not end in time";
    Finish(&process, 0, &run);
    return run;
  }
  run.seconds = Now() - start;
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  run.exitStatus = status;
  run.ok = true;
  Finish(&process, 0, &run);
  return run;
}
