#include "installer/entry_read_ahead.h"

#include <cstdlib>
#include <cstring>

#include "installer/payload_archive.h"

EntryReadAhead::~EntryReadAhead() {
  Abandon();
  std::free(block_);
}

void EntryReadAhead::Abandon() {
  if (!thread_.IsOpen()) return;
  abandoned_.store(true, std::memory_order_release);
  WaitForThread(thread_);
  thread_.Close();
  abandoned_.store(false, std::memory_order_relaxed);
}

uint32_t EntryReadAhead::Run(void* self) {
  EntryReadAhead* ahead = static_cast<EntryReadAhead*>(self);
  for (int32_t i = 0; i < ahead->count_; ++i) {
    if (ahead->abandoned_.load(std::memory_order_acquire)) break;
    int32_t expected = kQueued;
    if (!ahead->states_[i].compare_exchange_strong(expected, kDecoding)) continue;
    const Slot& slot = ahead->slots_[i];
    const bool decoded = ahead->inflater_.Expand(slot.entry, ahead->block_ + slot.offset);
    ahead->states_[i].store(decoded ? kReady : kFailed, std::memory_order_release);
  }
  return 0;
}

void EntryReadAhead::End() {
  Abandon();
  count_ = 0;
  next_ = 0;
  std::free(block_);
  block_ = nullptr;
  capacity_ = 0;
}

void EntryReadAhead::Start(const PayloadArchive* archive, const NarrowString* names,
                           int32_t count) {
  // The decoded bytes of the last run are kept for this one.
  Abandon();
  count_ = 0;
  next_ = 0;
  if (!archive || !names || count < kMinEntries) return;
  if (count > kMaxEntries) count = kMaxEntries;
  uint32_t total = 0;
  bool queued = false;
  for (int32_t i = 0; i < count; ++i) {
    Slot& slot = slots_[i];
    slot.name = names[i];
    slot.entry = EntryInPlace();
    int32_t state = kLeft;
    if (!slot.name.IsNull() && archive->LocateInPlace(slot.name.Data(), &slot.entry) &&
        slot.entry.size > 0 && slot.entry.size <= kMaxBytes - total) {
      slot.offset = total;
      total += slot.entry.size;
      state = kQueued;
      queued = true;
    }
    states_[i].store(state, std::memory_order_relaxed);
  }
  count_ = count;
  if (!queued) return;
  if (capacity_ < total) {
    uint8_t* grown = static_cast<uint8_t*>(std::malloc(total));
    if (!grown) {
      count_ = 0;
      return;
    }
    std::free(block_);
    block_ = grown;
    capacity_ = total;
  }
  // The slots are written before the thread starts, which orders them before its reads.
  if (!StartThread(Run, this, &thread_)) count_ = 0;
}

bool EntryReadAhead::Take(const NarrowChar* name, const uint8_t** bytes, uint32_t* size) {
  if (!name || !bytes || !size) return false;
  int32_t found = next_;
  while (found < count_ && (slots_[found].name.IsNull() ||
                            std::strcmp(slots_[found].name.Data(), name) != 0))
    ++found;
  if (found == count_) return false;
  // The files in between were not placed (or not from the payload): the thread skips them.
  for (int32_t i = next_; i < found; ++i) {
    int32_t expected = kQueued;
    states_[i].compare_exchange_strong(expected, kLeft);
  }
  next_ = found + 1;
  int32_t state = kQueued;
  // Not started yet: the caller reads it now, rather than waiting for the entries before it.
  if (states_[found].compare_exchange_strong(state, kLeft)) return false;
  while ((state = states_[found].load(std::memory_order_acquire)) == kDecoding) PauseThread(0);
  if (state != kReady) return false;
  *bytes = block_ + slots_[found].offset;
  *size = slots_[found].entry.size;
  return true;
}
