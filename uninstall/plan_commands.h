// The walk over the tokens of a removal plan: which command runs with which operands, in which
// order, and which items could not be removed. Every change to the machine goes through a table
// of effects, so the walk itself is plain C++17 and runs with recording stand-ins as well.
#pragma once

#include <cstdint>

#include "foundation/dyn_array.h"
#include "foundation/strings.h"

// A plan line "unregfailed "<path>"": the component file at path could not be unregistered
// while the plan was made; the executing run counts its registration as an item not removed.
constexpr const WideChar* kUnregistrationFailedCommand = u"unregfailed";

// Returns the text naming a component whose registration could not be removed.
WideString ComponentRegistrationItem(const WideString& path);

// What became of one item.
enum ItemResult : int {
  kItemRemoved = 0,     // removed or restored now
  kItemAbsent = 1,      // already gone, or nothing to restore: counts as done
  kItemScheduled = 2,   // removed at the next restart: counts as done
  kItemKept = 3,        // left as it should be: a key that still holds something
  kItemFailed = -1,     // still there
  kItemRefused = -2,    // never removed: a root, or a folder or key the system or others need
};

// The changes a plan makes. Registry operands are passed as they stand in the plan (root name,
// key path, value name); the effect looks the root up.
struct PlanEffects {
  void* context;
  ItemResult (*deleteFile)(void* context, const WideString& path);
  // An empty value name means the key with all its subkeys.
  ItemResult (*deleteRegistry)(void* context, const WideString& root, const WideString& key,
                               const WideString& value);
  ItemResult (*revertRegistry)(void* context, const WideString& root, const WideString& key,
                               const WideString& value);
  // Removes the directory only when it is empty; kItemFailed (it still holds something) does
  // not count as an item left, kItemRefused does.
  ItemResult (*removeEmptyDirectory)(void* context, const WideString& path);
  ItemResult (*removeTree)(void* context, const WideString& path);
  // Removes the key only when it holds no values and no subkeys (kItemKept otherwise).
  ItemResult (*removeEmptyKey)(void* context, const WideString& root, const WideString& key);
  // Drops the backup of value kept below root\key (the value itself stays), and the backup key
  // once it is empty. Null: the command is skipped.
  ItemResult (*dropBackup)(void* context, const WideString& root, const WideString& key,
                           const WideString& value);
};

// The items that were not removed (failed or refused) and the plan lines that could not be
// read, in the order they happened, each as a text for the user.
struct PlanOutcome {
  StringList failed;
  StringList unreadable;  // "line N: <the line>", for the support log; also counted in failed
  // Every command whose item is still there (any result but removed, absent or scheduled), as
  // PlanLineKey of its fields: the records of these items stay in the log.
  StringList stayed;
  // The operands of the "package" lines: the packages whose removal the plan carries out.
  StringList packages;
};

// Returns the key of the command at fields[first] with its count - 1 operands: the command word
// in lower case and the operands, joined by U+0001. The same command read from any plan line
// gives the same key.
WideString PlanLineKey(const StringList& fields, int32_t first, int32_t count);

// Carries out the plan text line by line (lines end with a line feed; fields as
// plan_fields.h reads them): del, regdelete, regrevert, regdropbackup and regrd at once
// ("package" only names a package, in outcome->packages; unregfailed counts as an item not
// removed); then the rd directories, deepest first (plan order among equals); then the rmtree
// trees in plan order; then once more the rd directories that were not empty, which a tree may
// have emptied. Command words match
// without regard to case; an empty line is skipped. A line that cannot be read, names no
// command or has another number of operands than its command takes is reported in outcome and
// skipped; the walk goes on with the next line. Items not removed are added to outcome->failed.
void RunPlanCommands(const WideString& text, const PlanEffects& effects, PlanOutcome* outcome);

// Returns the number of levels of a path: its "\" and "/" characters, a trailing one (or run of
// them) not counted.
int32_t PathDepth(const WideString& path);

// Indexes into a list.
typedef DynArray<int32_t, 16> IndexList;

// Replaces *order with the indexes of paths, deepest first and in list order among paths of
// equal depth.
void DeepestFirst(const StringList& paths, IndexList* order);
