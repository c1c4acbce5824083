// The decisions of plan generation: the walk over the selected packages of the log's working
// copy that produces the plan's lines and edits the copy (references dropped, entries and
// packages removed). Everything the walk needs from outside goes through a table of effects,
// so it runs with recording stand-ins as well (tests, a fuzzing build over fuzzed logs).
// Plain C++17 over the engine's element interface.
#pragma once

#include "foundation/dyn_array.h"
#include "foundation/strings.h"
#include "runtime/engine_interfaces.h"

// What the walk asks of the world.
struct PlanWalkEffects {
  void* context;
  // Asks whether directory, made with confirmation, may be deleted with everything in it;
  // quietYes is the answer the configuration gives for quiet runs ("quiet_answer" "yes").
  // Returns true for yes.
  bool (*confirmTreeRemoval)(void* context, const WideString& directory, bool quietYes);
  // Null while planning. In the executing run: true when the item of this plan line (as the
  // walk writes it) is still there after the plan ran, so its record must stay in the log.
  bool (*stayed)(void* context, const WideString& line);
};

// What the walk decided. The plan text and the components are only acted on once the edited
// copy and the plan are both safely on disk.
struct PlanDraft {
  WideString text;        // the plan's lines, each ending in a single line feed
  StringList components;  // removed files registered as components, to unregister, in order
  StringList componentDirectories;  // the directory each was registered into; null: none named
  StringList packages;    // the IDs of the packages walked, in the order walked
};

// Walks the packages of packages whose "ID" is in ids (every package of each ID; IDs not in the
// log are skipped), newest first: in reverse order of their place in the log, whatever the
// order of ids, so that a package that wrote a value again is undone before the one it covered.
// For each it appends to draft, in this order: "del" lines for its files, "regdelete",
// "regrevert" or "regdropbackup" lines for its registry records, "rd" lines for its "dir"
// records, and "rmtree" lines for its "mkdir" records whose "confirm" is exactly "true" and
// that effects confirmed. After all packages follow "regrd" lines, deepest first, for the
// "regkey" records (keys an install created) whose last user went now. A shared entry loses one
// reference and, at the last, goes with its item; one whose count is damaged goes without its
// item (the other holders' records remove it later). A file whose record says it existed before
// the install ("existed") stays, unregistered by nothing. A file that another package in the log
// also records stays for that package, which also takes over the "dir" records of the folders
// above it. A value that a newer package wrote again stays as that package's: the backup holding
// this package's value is dropped and the newer record takes over this one's "created" and
// "newvalue". The package then leaves packages, unless effects.stayed keeps records of it: those
// stay, with its "dir" records, and the shared entries of their items keep their reference.
// Paths, key paths and value names are written in double quotes as plan_fields.h spells them,
// so that each reads back exactly; a root name stands bare when it is a plain word.
void WalkSelectedPackages(IXmlElement* packages, IXmlElement* files, const StringList& ids,
                          const PlanWalkEffects& effects, PlanDraft* draft);
