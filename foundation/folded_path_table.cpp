/*
 * Keeps paths in a hash table with open addressing: a path is folded and hashed, then looked for
 * from slot hash & mask onwards until its key or an empty slot turns up. Finding, adding and
 * removing share this probe, so they agree on where a key lives. The table doubles before it is
 * more than half full, which leaves the empty slots that end a probe. Removal closes the gap it
 * makes, so no run of slots is broken.
 */
#include "foundation/folded_path_table.h"

namespace {

constexpr int32_t kFirstSize = 64;

// FNV-1a over the folded characters.
uint32_t HashOf(const WideString& key) {
  uint32_t hash = 2166136261u;
  for (uint32_t i = 0; i < key.Length(); ++i) {
    hash ^= static_cast<uint16_t>(key.Data()[i]);
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace

// Needs a table that is not empty. The size is a power of two, so the mask wraps the index: with
// 64 slots, 63 is followed by 0.
int32_t FoldedPathTable::SlotOf(const WideString& key, uint32_t hash) const {
  const uint32_t mask = static_cast<uint32_t>(slots_.Count()) - 1;
  for (uint32_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[static_cast<int32_t>(i)];
    if (slot.key.IsNull() || (slot.hash == hash && slot.key.Equals(key)))
      return static_cast<int32_t>(i);
  }
}

uintptr_t FoldedPathTable::Find(const WideString& path) const {
  if (used_ == 0 || path.Length() == 0) return 0;
  const WideString key = FoldedAZ(path);
  const Slot& slot = slots_[SlotOf(key, HashOf(key))];
  return slot.key.IsNull() ? 0 : slot.value;
}

bool FoldedPathTable::Add(const WideString& path, uintptr_t value) {
  if (path.Length() == 0 || value == 0) return false;
  // The 33rd path in 64 slots gives 66 > 64 and doubles the table. This must come before the slot
  // is looked up, because growing moves the storage.
  if ((used_ + 1) * 2 > slots_.Count()) Grow();
  WideString key = FoldedAZ(path);
  const uint32_t hash = HashOf(key);
  Slot& slot = slots_[SlotOf(key, hash)];
  if (!slot.key.IsNull()) return false;
  slot.hash = hash;
  slot.key = static_cast<WideString&&>(key);
  slot.value = value;
  ++used_;
  return true;
}

void FoldedPathTable::Set(const WideString& path, uintptr_t value) {
  // Add also returns false for an empty path or a zero value, so these are ruled out before the
  // existing slot is written.
  if (Add(path, value) || path.Length() == 0 || value == 0) return;
  const WideString key = FoldedAZ(path);
  slots_[SlotOf(key, HashOf(key))].value = value;
}

bool FoldedPathTable::Remove(const WideString& path) {
  if (used_ == 0 || path.Length() == 0) return false;
  const WideString key = FoldedAZ(path);
  int32_t hole = SlotOf(key, HashOf(key));
  if (slots_[hole].key.IsNull()) return false;
  slots_[hole].key.Release();
  --used_;
  // Moves back every later slot of the run that its probe would no longer reach past the hole.
  const uint32_t mask = static_cast<uint32_t>(slots_.Count()) - 1;
  for (uint32_t i = (static_cast<uint32_t>(hole) + 1) & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[static_cast<int32_t>(i)];
    if (slot.key.IsNull()) return true;
    const uint32_t home = slot.hash & mask;
    const uint32_t fromHome = (i - home) & mask;
    const uint32_t fromHole = (i - static_cast<uint32_t>(hole)) & mask;
    // Such a slot has its home after the hole and must stay. With the hole at 5, a key in slot 7
    // stays if its home is 6 (1 < 2) and moves if it is 5 (2 < 2 fails).
    if (fromHome < fromHole) continue;
    Slot& target = slots_[hole];
    target.hash = slot.hash;
    target.key = static_cast<WideString&&>(slot.key);
    target.value = slot.value;
    slot.key.Release();
    hole = static_cast<int32_t>(i);
  }
}

void FoldedPathTable::Clear() {
  slots_.SetSize(0, true);
  used_ = 0;
}

void FoldedPathTable::Grow() {
  const int32_t size = slots_.Count() ? slots_.Count() * 2 : kFirstSize;
  DynArray<Slot, 16> old;
  old.SetSize(slots_.Count(), true);
  for (int32_t i = 0; i < slots_.Count(); ++i) {
    old[i].hash = slots_[i].hash;
    old[i].key = static_cast<WideString&&>(slots_[i].key);
    old[i].value = slots_[i].value;
  }
  slots_.SetSize(0, true);
  slots_.SetSize(size, true);
  for (Slot& from : old) {
    if (from.key.IsNull()) continue;
    // The stored hash is used again, but the slot is new because the mask has changed.
    Slot& slot = slots_[SlotOf(from.key, from.hash)];
    slot.hash = from.hash;
    slot.key = static_cast<WideString&&>(from.key);
    slot.value = from.value;
  }
}
