// Access to the stand-in runtime libraries and the log they keep in RUNTIME_FIXTURE_LOG.
#pragma once

#include <string>

#include "foundation/strings.h"

// The full path of the fixture library called name ("fixture_plain", ...), ".dll" included.
std::string FixturePath(const char* name);

// The calls the fixtures recorded since the last ClearFixtureLog ("attach;init;...").
std::string FixtureLog();
void ClearFixtureLog();

// Sets (or, with null, removes) an environment variable through the narrow system call.
void SetVariable(const char* name, const char* value);

// True when a module with this path is loaded in the process.
bool ModuleLoaded(const std::string& path);

// Conversions for assertions.
std::string Narrow(const WideString& text);
WideString Wide(const std::string& text);
