#include "uninstall/relaunch.h"

#include "system/command_line.h"

WideString& RelaunchCommandLine() {
  static WideString commandLine;
  return commandLine;
}

bool StartRelaunch() {
  const WideString& commandLine = RelaunchCommandLine();
  if (commandLine.Length() == 0) return false;
  return StartCommandLine(commandLine);
}
