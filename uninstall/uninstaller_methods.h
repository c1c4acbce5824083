// The four methods of the script object "uninstaller": their names and numbers in the order
// they are added, and the dispatcher the engine calls for each script call.
#pragma once

#include <cstdint>

#include "foundation/strings.h"
#include "runtime/engine_interfaces.h"

// Method numbers.
enum : int32_t {
  kGetPackageList = 0,
  kPrepareToUninstall = 1,
  kBeginUninstall = 2,
  kGetPackageIdList = 3,
};

// Status for arguments that do not convert, an unknown method number and a plan that could not
// be made.
constexpr int32_t kUninstallerBadCall = -3;

struct UninstallerMethod {
  const WideChar* name;
  int32_t id;
};

// GetPackageList, GetPackageIDList, PrepareToUninstall, BeginUninstall.
constexpr int32_t kUninstallerMethodCount = 4;
extern const UninstallerMethod kUninstallerMethods[kUninstallerMethodCount];

// Carries out one call; call->context2 is the UninstallerScriptObject.
// GetPackageList / GetPackageIDList append the "name" / "ID" of every package of the log to the
// result (nothing for a missing or unusable log) and return 0. PrepareToUninstall appends its one
// text argument to the object's selected IDs and returns 0, or kUninstallerBadCall with nothing
// added when the arguments are not one text. BeginUninstall returns GeneratePlan's result: on 0
// the relaunch command line is set and the window (the object's, else the caller's) is asked to
// close. Any other number: kUninstallerBadCall.
int32_t DispatchUninstallerMethod(ScriptCall* call);
