// Recording stand-ins for what the package executor does to the machine: files, directories,
// shortcuts, fonts, programs, components, registry values, file types and message boxes. They
// replace the system layer's functions at link time, write every call down and change nothing;
// each answer is picked from the call's text and a salt, so that successes and failures occur.
#pragma once

#include <string>
#include <vector>

#include "foundation/strings.h"

struct InstallRecorder {
  std::vector<std::string> calls;  // "kind|argument" per call, in order
  uint32_t salt = 0;               // varies the answers between inputs
  bool faults = false;             // also refuse some replacements of the log
};

// Makes recorder the one the stand-ins write to (null: they record nothing and fail).
void UseInstallRecorder(InstallRecorder* recorder);
