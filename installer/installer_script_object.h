// The script object "installer" (class "Installer-Script-Object") that the install window's
// scripts call, published once to the engine's script host at start-up.
#pragma once

#include "runtime/script_object_base.h"

// The one instance: a ScriptObjectBase with a single script-object part. It lives until the
// process ends (the host keeps the definition until the engine library unloads).
class InstallerScriptObject : public ScriptObjectBase {
 protected:
  ~InstallerScriptObject() override = default;
};

// Initialises COM on the calling thread, makes the object with its script-object part, names
// it, adds the eighteen methods with DispatchMethod and publishes it. Returns true when
// published; false when there is no script host, the part cannot be made or the host refuses
// (then no object is left behind).
bool PublishInstallerScriptObject();
