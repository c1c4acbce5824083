// The uninstall a quiet run ("/S") does in place of the window: every package of the uninstall
// log, as the window's "remove everything" would choose, with each folder question taking its
// quiet answer. Then, as after BeginUninstall, the run starts the executing run.
#pragma once

#include "foundation/strings.h"
#include "uninstall/uninstaller_script_object.h"

// With the runtime bound: opens the payload as the window run accepts it, without publishing
// object to the script host (a refused one: the damaged-file message, which the quiet run
// records instead of showing), selects every package of object->logPath's log and writes the
// plan as BeginUninstall does (RelaunchCommandLine set). Returns kExitSuccess when
// the plan is written; kExitPayloadRefused or kExitFatal otherwise. Every engine object of the
// run, and the payload, are released on return. programPath null: the running executable.
int RunQuietUninstall(UninstallerScriptObject* object, const WideString& programPath = WideString());
