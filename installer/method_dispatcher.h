// The methods of the script object "installer": their names and identifiers in the order they
// are added, and the dispatcher the engine calls for each script call.
#pragma once

#include <cstdint>

#include "foundation/strings.h"
#include "runtime/engine_interfaces.h"

// Statuses of DispatchMethod besides 0.
constexpr int32_t kMethodBadArguments = -3;  // arguments do not convert, or no such method
constexpr int32_t kMethodNoWindow = -2;      // BrowseForFolder from a script without window

struct InstallerMethod {
  const WideChar* name;
  int32_t id;
};

// The eighteen methods in the order they are added to the definition.
constexpr int32_t kInstallerMethodCount = 18;
extern const InstallerMethod kInstallerMethods[kInstallerMethodCount];

// Carries out one call. Returns 0 when carried out; kMethodBadArguments when the arguments do
// not convert (SetInstallPath and SetSharedPath then set "0" and return 0), when a path does
// not expand or for an unknown identifier; kMethodNoWindow for BrowseForFolder without window.
// A result text, when the method has one, is set into call->result; otherwise it is untouched.
int32_t DispatchMethod(ScriptCall* call);

// Returns the shared path set by SetSharedPath; null until one is set.
const WideString& SharedPathValue();
