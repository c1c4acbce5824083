// A table from paths, compared with A-Z folded as the log and the file system compare them, to
// one non-zero value each (a pointer or a small number): finding a path costs the same whatever
// the number of paths, where a walk over a list grows with it.
#pragma once

#include <cstdint>

#include "foundation/dyn_array.h"
#include "foundation/strings.h"

class FoldedPathTable {
 public:
  FoldedPathTable() = default;
  FoldedPathTable(const FoldedPathTable&) = delete;
  FoldedPathTable& operator=(const FoldedPathTable&) = delete;

  // The value of path; 0 when the table has none (or path is empty).
  uintptr_t Find(const WideString& path) const;
  // Adds path with value (non-zero) unless the table has it; returns true when added.
  bool Add(const WideString& path, uintptr_t value);
  // Sets the value of path (non-zero), adding it when missing.
  void Set(const WideString& path, uintptr_t value);
  // Removes path; returns true when it was there.
  bool Remove(const WideString& path);
  // Calls visit(value) for every path's value, in no particular order.
  template <typename Visit> void ForEachValue(Visit visit) const {
    for (const Slot& slot : slots_)
      if (!slot.key.IsNull()) visit(slot.value);
  }
  int32_t Count() const { return used_; }
  // Empties the table.
  void Clear();

 private:
  struct Slot {
    uint32_t hash;
    WideString key;   // the folded path; null for an empty slot
    uintptr_t value;
  };

  // The slot of key, or the empty slot where it would go.
  int32_t SlotOf(const WideString& key, uint32_t hash) const;
  void Grow();

  DynArray<Slot, 16> slots_;  // empty, or a power of two in size and at most half full
  int32_t used_ = 0;
};
