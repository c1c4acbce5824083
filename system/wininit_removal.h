// Deleting files at the next start of a Windows 9x system: "NUL=<path>" lines in the
// "[rename]" section of wininit.ini in the Windows directory. The system carries them out
// before Windows starts (in real mode, hence short 8.3 paths) and then empties the file. It
// deletes files only, never directories.
#pragma once

#include <cstdint>

#include "foundation/strings.h"

// Returns the text of a wininit.ini with the line "NUL=" + path added at the end of its
// "[rename]" section (section name A-Z folded), or with a new section at the end when there is
// none. Lines added end in CR LF; the rest of the text is kept byte for byte.
NarrowString WininitWithRemoval(const char* text, uint32_t length, const NarrowString& path);

// Returns path in the system's code page, as its short path when the system has one (the form
// that programs started before long file names are available can read).
NarrowString ShortNarrowPath(const WideString& path);

// Adds the deletion of the file at path (written as its short path when the system has one) to
// windowsDirectory\wininit.ini, creating the file when missing. Returns true when the file was
// written; on false it is unchanged or, after a failed write, may be cut short.
bool ScheduleWininitRemoval(const WideString& windowsDirectory, const WideString& path);
