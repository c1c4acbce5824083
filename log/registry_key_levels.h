// The key levels of a registry write that the uninstall must take away again: the levels the
// write creates, and the levels an earlier install created that the write uses (puts a value
// or a key into). Each is a "regkey" record of the package, counted once per package in the
// shared list, written before the key is created so that the saved log knows every key the
// install made; the uninstall removes a key with its last user once it is empty.
#pragma once

#include <cstdint>

#include "foundation/dyn_array.h"
#include "foundation/strings.h"
#include "log/registry_calls.h"
#include "log/registry_log.h"

// Returns the levels of keyPath, shallowest first: each the text up to the end of one of its
// names ("A", "A\B", "A\B\C"). Empty names (a doubled or a trailing "\") make no level.
StringList KeyLevels(const WideString& keyPath);

// Returns how many of the deepest levels do not exist, asking from the deepest level up until
// one exists (a level whose state cannot be read counts as existing). -1 when the deepest
// level's own state cannot be read.
int32_t CountMissingLevels(const RegistryCalls& calls, RegistryRoot root,
                           const StringList& levels);

// The "regkey" records one write adds, so that they can be taken back exactly.
class KeyLevelRecords {
 public:
  // key names the written key (its value name is not used); either list may be null.
  KeyLevelRecords(IXmlElement* packageRecord, IXmlElement* sharedList,
                  const RegistryEntryName& key);

  // Records, deepest first, each level of index createdFrom up to createdTo (the ones the write
  // creates; createdTo -1: the deepest included) and each other level the shared list counts
  // (one an install created and this package now uses), unless the package has a record of it
  // already. A new record raises the level's count in the shared list, or appends the level
  // there with "RefCount" "1". Returns true when anything was recorded.
  bool Add(int32_t createdFrom, int32_t createdTo = -1);
  // Removes what Add recorded and puts the counts back as they were.
  void TakeBack();

  const StringList& levels() const { return levels_; }

 private:
  struct Change {
    WideString level;
    bool appendedEntry;       // the shared entry was appended, not counted up
    WideString countBefore;   // its "RefCount" text before, when counted up
  };
  RegistryEntryName NameOf(const WideString& level) const;

  IXmlElement* packageRecord_;
  IXmlElement* sharedList_;
  const RegistryEntryName& key_;
  StringList levels_;
  DynArray<Change, 4> changes_;
};
