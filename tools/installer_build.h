// Building an installer: a copy of the stub, the payload made from a directory, the trailer.
#pragma once

#include <filesystem>
#include <string>

#include "tools/payload_format.h"

struct InstallerBuildOptions {
  std::filesystem::path stub;  // the program the payload is appended to
  std::filesystem::path out;   // the installer to write
  std::filesystem::path dir;   // every file below it becomes an entry
  PayloadFormat format = PayloadFormat::kZip;
};

// Writes options.out as stub, payload and trailer. Returns false with a one-line reason in
// *error; options.out is then untouched (an existing file keeps its content).
bool BuildInstaller(const InstallerBuildOptions& options, std::string* error);
