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
// folder known there is not looked for again (2), and one made now becomes known as made. A
// folder known as recorded ahead (RecordFolderAhead) is made without recording its levels again
// or saving, as long as every level to be made is one recorded ahead; any other level is
// recorded and saved first as above.
int MakeFolderFor(const InstallEffects& effects, const WideString& path,
                  IXmlElement* packageRecord, bool once, const LogSaveCall& save,
                  KnownFolders* folders = nullptr);

// For a file recorded ahead whose folder (as MakeFolderFor finds it) is missing: records the
// folder's missing levels in packageRecord now, deepest first as MakeFolderFor would, and
// knows the folder and those levels in folders as recorded, so that the save of the files
// recorded ahead holds them and placing the files makes them without a save of their own.
// Returns false, recording nothing, without a record or folders, when no level of the folder
// exists (a relative path, a missing drive) or a level is a file: the making then records and
// saves as without this call.
bool RecordFolderAhead(const WideString& path, IXmlElement* packageRecord, KnownFolders* folders);

// For a file whose folder was recorded ahead and that will not be placed (its payload entry is
// missing): takes back the records of the folder's levels that do not exist and forgets them in
// folders, so that a later file into them records them again as it makes them.
void TakeBackFolderAhead(const WideString& path, IXmlElement* packageRecord,
                         KnownFolders* folders);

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
