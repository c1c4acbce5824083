// Making the folder that a placed file or a shortcut goes into, or that a "mkdir" action names,
// with a "dir" record in the uninstall log for every level made, recorded before it exists.
#pragma once

#include "foundation/strings.h"
#include "installer/install_effects.h"
#include "installer/known_folders.h"
#include "log/log_save_call.h"
#include "runtime/engine_interfaces.h"

// Makes the missing levels of the folder that the file at path (expanded: every separator a
// "\") goes into: everything before its last separator; a path without one at index 1 or later
// needs no folder and gives 2. With a package record, every level about to be made is recorded
// as a "dir" record, deepest first (once: only a level the package has not recorded yet, as for
// shortcuts), and save is called before any level is made, so that a process ended in between
// leaves no folder the log does not know. When the deepest level could not be made, the records
// of the levels that do not exist are taken back; the levels made before the failure stay on
// disk and keep theirs. The folder is made through effects. Returns makeDirectoryPath's result:
// 1 made now, 2 there already or failed, 0 no ancestor exists. With folders (may be null), a
// folder known there is not looked for again (2), and one made now becomes known as made.
int MakeFolderFor(const InstallEffects& effects, const WideString& path,
                  IXmlElement* packageRecord, bool once, const LogSaveCall& save,
                  KnownFolders* folders = nullptr);

// Whether the folder that the file at path goes into (as MakeFolderFor finds it) exists
// already: kUnknown when it does not (placing the file then makes it and saves first), kMade
// when folders knows this package made it, kFound otherwise (also for a path that needs no
// folder). With folders (may be null), a known folder is not looked for again and one found
// becomes known.
KnownFolders::State FolderStateFor(const WideString& path, KnownFolders* folders = nullptr);

// Makes the folder named by a "mkdir" action (expanded; trailing separators ignored) with its
// missing parents. The parents about to be made are recorded as "dir" records, deepest first,
// and save is called before any level is made, as for MakeFolderFor; the folder itself is the
// action's own "mkdir" record, which the caller appends first so that the same save holds it.
// Without an existing ancestor (a relative path) the levels are made unrecorded. Returns true
// when the folder was made now.
bool MakeActionFolder(const InstallEffects& effects, const WideString& path,
                      IXmlElement* packageRecord, const LogSaveCall& save);
