// The script objects published with the script host, by script name. Lookups come from the UI
// thread (scripts) and from any thread (the host's CallMethod), so the table has a lock; it is
// never held while a method runs.
#pragma once

#include "engine/lib/lamina/script_object_part.h"

// Adds part under its script name with a reference of the table's own, replacing (and
// releasing) an object of the same name. Returns false when the part has no script name.
bool PublishObject(ScriptObjectPart* part);
// The part published as name with one reference (release it through its IObject), or null.
ScriptObjectPart* FindPublishedObject(const WideString& name);
