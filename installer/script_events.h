// The script events of the installer: scripts register a script text for an event name and a
// context, and FireEvent runs every matching text in its context with the list "params"
// (element 0 named after the event, element 1 the payload). Process-wide; a re-entrant lock
// guards the registrations, held for a whole delivery, so a script run by a delivery on the
// same thread may register and unregister.
#pragma once

#include <cstdint>

#include "foundation/strings.h"
#include "runtime/engine_interfaces.h"

// Appends a registration (duplicates stay) holding a reference on runtime. An empty event name
// receives every event. Returns true.
bool RegisterEvent(const WideString& eventName, const WideString& contextName,
                   const WideString& scriptText, IScriptRuntime* runtime);

// Removes every registration whose event name and context name equal the given ones without
// regard to case, releasing their runtimes. Returns true when at least one was removed.
bool UnregisterEvent(const WideString& eventName, const WideString& contextName);

// Delivers eventName (compared case-sensitively) with payload (may be null: none) to the
// registrations in registration order. A registration whose context no longer resolves is
// removed and not run; one whose engine values cannot be made is skipped this time. A script
// that removes registrations during its run does not make the delivery skip one that is left.
// Returns true.
bool FireEvent(const WideString& eventName, IScriptValue* payload);

// Fires "installprogress" with value formatted by "%lf" (nothing when the engine value cannot
// be made) when the window could show the change (ProgressWorthShowing): every list's 1.0
// and the start of the next list always, values in between at steps of about a percent and
// some milliseconds apart. The package executor's progress callback; the At form takes the
// time of the report (milliseconds of the system's clock) instead of reading the clock.
void ReportProgress(double value);
void ReportProgressAt(double value, uint32_t now);

// Returns the number of registrations.
int32_t EventRegistrationCount();

// Removes every registration and releases its runtime. Called before the engine is unloaded,
// since registrations left until exit are dropped without releasing (the engine may be gone).
void ClearEventRegistrations();
