#include "foundation/exit_codes.h"

const char* ExitCodeMeaning(int code) {
  switch (code) {
    case kExitSuccess:
      return "done completely";
    case kExitRestartNeeded:
      return "done, but a restart is needed to finish";
    case kExitCancelled:
      return "cancelled by the user";
    case kExitFatal:
      return "a fatal error";
    case kExitAnotherSetup:
      return "another setup or uninstall was running, nothing was changed";
    case kExitPayloadRefused:
      return "the program's own data is damaged or cut";
    default:
      return "unknown exit code";
  }
}
