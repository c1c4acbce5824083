// Whether the Windows Media format runtime is installed, probed by name at run time.
#pragma once

// Loads "wmvcore.dll" from the system directory (by its full path, never beside the program)
// and looks up its reader factory "WMCreateReader", then unloads it again. Returns true only
// when the export exists.
bool MediaRuntimeAvailable();
