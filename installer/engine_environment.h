// The private temporary directory the engine runs from: its six libraries unpacked from the
// payload, the component runtime bound from there and the other five libraries registered with
// it; removed again at shutdown. Process-wide; used on the main thread only.
#pragma once

#include "foundation/strings.h"

// Creates a fresh private "orrytmp~<16 random hex digits>" directory (only this account and the
// administrators may enter it on the NT family; a name that exists is never taken) in the
// system's temporary directory, or in "<drive root>orrery_temp\" of the current directory's
// drive when that is unusable; sets IXA_SHARED_PATH and IXA_LIBRARY_PATH to its "ixa.dll" and
// "ixalib.conf"; writes the libraries out of the payload archive as new files, each held open
// against writing, deleting and renaming until cleanup and compared with its payload entry
// while held; binds the runtime from the directory and registers the other five, then puts the
// current directory back where it was (the drive root of the directory when that cannot be
// done), so that nothing started later stands in the directory. Returns true when the
// directory exists, all six libraries were written and the runtime is bound. On false the
// runtime is not bound, and a directory already made stays with the libraries written so far.
// Shows "Invalid temporary path returned by system ()" when the system reports no temporary
// directory, "Failed to fetch current path information" when the fallback cannot read the
// current directory (both with the caption "Error"), and the registration message of a library
// the runtime refuses.
bool SetupEngineEnvironment();

// Unbinds the runtime, lets go of the held libraries, leaves the directory to be deleted by
// moving the current directory to its drive root, and deletes the run's directory with
// everything in it; after a fallback the "orrery_temp" folder goes too when this run made it
// and nothing else is left in it. Afterwards EngineTempDirectory() is null again.
void CleanupEngineEnvironment();

// Returns the directory made by the last SetupEngineEnvironment (full path, no trailing "\"),
// or a null string when none was made or it was cleaned up.
WideString EngineTempDirectory();
