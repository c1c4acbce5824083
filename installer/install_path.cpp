#include "installer/install_path.h"

namespace {

// A function-local value, so that it exists before any other start-up code asks for it.
WideString& InstallPathStorage() {
  static WideString path;
  return path;
}

}  // namespace

const WideString& InstallPathValue() { return InstallPathStorage(); }

void SetInstallPathValue(const WideString& path) { InstallPathStorage() = path; }
