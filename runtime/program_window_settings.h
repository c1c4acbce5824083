// The window settings both programs hand the engine with their markup: the face "tahoma" at
// 12 pixels and the language "English".
#pragma once

#include "runtime/window_settings.h"

// Clears the fields the engine reads, copies the programs' font description over them and
// sets the language. Cannot fail.
void BuildProgramWindowSettings(WindowSettings* settings);
