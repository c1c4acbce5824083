// The journal beside the uninstall log: what the installer recorded since the log on disk was
// written, as a list of byte edits of the log's text. A checkpoint in the middle of a package
// appends one edit and flushes it, which costs the same for the 8,000th record as for the first,
// where writing and replacing the whole log grows with the log. The log itself is only replaced
// at the end of the run (or when the journal has grown long), and every opener of the log
// folds a journal left by a run that ended early into the log first (log/journal_fold.h).
//
// Layout, little-endian 32-bit words:
//   header: "OrJn", version 1, length and checksum of the log text it edits (its base)
//   entry:  prefix, removed, inserted, result length, result checksum, entry checksum,
//           then the inserted bytes
// An entry keeps text[0, prefix), drops the next removed bytes and puts the inserted bytes in
// their place; the checksums are the payload checksum (CRC-32/MPEG-2) of the whole text after
// the edit and of the entry's first five words with its bytes. An entry cut short by a crash
// fails its checksum, and it and everything after it are ignored: the edit was flushed before
// the machine changed, so what a cut entry recorded was never done.
#pragma once

#include <cstdint>

#include "foundation/strings.h"
#include "runtime/engine_interfaces.h"
#include "system/file_stream.h"

constexpr uint32_t kJournalHeaderBytes = 16;
constexpr uint32_t kJournalEntryHeaderBytes = 24;

// A block of bytes that grows by doubling: a log's text or a journal read whole.
class LogText {
 public:
  LogText() = default;
  ~LogText() { Clear(); }
  LogText(const LogText&) = delete;
  LogText& operator=(const LogText&) = delete;

  const uint8_t* Bytes() const { return bytes_; }
  uint32_t Length() const { return length_; }
  // Replaces the content by count bytes. Returns false (content unchanged) when memory runs out.
  bool Assign(const uint8_t* bytes, uint32_t count);
  // Appends count bytes. Returns false (content unchanged) when memory runs out.
  bool Append(const uint8_t* bytes, uint32_t count);
  // Exchanges the contents of the two blocks.
  void Swap(LogText* other);
  void Clear();

  // Writes document as a log save writes it into this block (replacing the content). Returns
  // false with the content emptied when the engine's save fails or memory runs out.
  bool SaveDocument(IXmlDocument* document);

  // Writes the content to a new file at path (replacing a file there, shared with nobody) and
  // flushes and closes it. Returns true when all of it is on disk.
  bool WriteFlushed(const WideString& path) const;

 private:
  bool Reserve(uint32_t count);
  uint8_t* bytes_ = nullptr;
  uint32_t length_ = 0;
  uint32_t capacity_ = 0;
};

// The payload checksum of count bytes, started at kPayloadChecksumStart.
uint32_t LogTextChecksum(const uint8_t* bytes, uint32_t count);

// Returns the journal of the log at logPath: its full name followed by ".jnl".
WideString LogJournalPath(const WideString& logPath);

// Appends to *journal the header of a journal whose base has baseLength bytes with the
// checksum baseChecksum (LogTextChecksum).
bool AppendJournalHeader(uint32_t baseLength, uint32_t baseChecksum, LogText* journal);

// Appends to *journal the entry that turns before into after (the shortest edit between their
// common start and common end). Returns false when memory runs out.
bool AppendJournalEntry(const LogText& before, const LogText& after, LogText* journal);

// Results of ApplyJournal.
enum : int {
  kJournalApplied = 0,      // *text is base with the journal's valid entries applied
  kJournalNotAJournal = -1, // the header is cut or is no journal header
  kJournalOtherBase = -2,   // the journal edits another text than base (left from an earlier log)
  kJournalNoMemory = -3,
};

// Applies journal[0, journalLength) to base[0, baseLength): every entry from the first up to
// the first that is cut, fails a checksum or does not fit the text. Returns kJournalApplied with
// *text the result and *applied the number of entries applied (0: *text is base), or a negative
// code above.
int ApplyJournal(const uint8_t* base, uint32_t baseLength, const uint8_t* journal,
                 uint32_t journalLength, LogText* text, int32_t* applied);
