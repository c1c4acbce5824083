// Shell shortcuts (.lnk files) through the shell link object. The calling thread has COM
// initialised (apartment-threaded); nothing here initialises it.
#pragma once

#include "foundation/strings.h"

// Creates a shortcut file at shortcutPath pointing at target. A null description or working
// directory is left unset in the link. Returns true when the file was saved; on failure the file
// may be missing.
bool CreateShortcut(const NarrowString& target, const NarrowString& shortcutPath,
                    const NarrowString& description, const NarrowString& workingDirectory);

// What a shortcut file records: the target path, the description and the working directory
// (empty texts for fields the link does not hold).
struct ShortcutFields {
  NarrowString target;
  NarrowString description;
  NarrowString workingDirectory;
};

// Loads the shortcut file at shortcutPath. Returns true with *fields filled; on failure *fields
// is untouched.
bool ReadShortcut(const NarrowString& shortcutPath, ShortcutFields* fields);
