// Decoding the payload entries of a run of files on a second thread while the files before them
// are written: inflating and checking an entry then overlaps the system's work on the file in
// front of it, instead of following it. Only an archive held in memory is read ahead, and only
// entries for the in-place reader (entry_in_place.h); every other entry, and one the thread has
// not started on when its file comes, is read by the caller as before.
//
// The thread of a run is started by Start and ends by itself after the run, or when the next
// Start or the destruction abandons it; the hand-over of an entry is a state word per entry, so
// that a file costs no system object to wait on (under Wine each would be a server request).
#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/strings.h"
#include "installer/entry_in_place.h"
#include "system/thread.h"

class PayloadArchive;

class EntryReadAhead {
 public:
  // How many entries one run holds at most, and how many bytes they may take together. A run
  // of fewer than kMinEntries is not read ahead: a thread would cost more than it overlaps.
  static constexpr int32_t kMaxEntries = 256;
  static constexpr uint32_t kMaxBytes = 32u << 20;
  static constexpr int32_t kMinEntries = 4;

  EntryReadAhead() = default;
  EntryReadAhead(const EntryReadAhead&) = delete;
  EntryReadAhead& operator=(const EntryReadAhead&) = delete;
  // Abandons the run and waits for its thread.
  ~EntryReadAhead();

  // Abandons the previous run (waiting for the entry in progress) and starts decoding names from
  // archive (borrowed: it stays open until the next Start, End or the destruction), the entries
  // of the next files in the order they will be asked for (the first kMaxEntries, and as many
  // as fit kMaxBytes). A null archive reads nothing ahead. Returns at once.
  void Start(const PayloadArchive* archive, const NarrowString* names, int32_t count);

  // Abandons the run, waits for its thread and frees the decoded bytes; Take then hands
  // nothing out.
  void End();

  // The decoded bytes of the entry name when it is one of the run's, at or after the last one
  // taken, and was decoded whole and checked: waits while the thread is on it. Entries of the
  // run before it are given up. Returns true with *bytes and *size set (the bytes stay valid
  // until the next Start); false when the caller must read the entry itself.
  bool Take(const NarrowChar* name, const uint8_t** bytes, uint32_t* size);

 private:
  enum : int32_t { kQueued = 0, kDecoding = 1, kReady = 2, kFailed = 3, kLeft = 4 };
  struct Slot {
    NarrowString name;
    EntryInPlace entry;
    uint32_t offset = 0;  // where its bytes go in the block
  };

  static uint32_t Run(void* self);
  void Abandon();

  Slot slots_[kMaxEntries];
  std::atomic<int32_t> states_[kMaxEntries];
  int32_t count_ = 0;
  int32_t next_ = 0;  // the first entry Take may still hand out
  uint8_t* block_ = nullptr;
  uint32_t capacity_ = 0;
  std::atomic<bool> abandoned_{false};
  ThreadHandle thread_;
  EntryInflater inflater_;  // the thread's own
};
