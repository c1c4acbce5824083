#include "log/log_journal.h"

#include <cstdlib>
#include <cstring>

#include "foundation/payload_checksum.h"
#include "log/log_schema.h"

namespace {

constexpr uint8_t kJournalMagic[4] = {'O', 'r', 'J', 'n'};
constexpr uint32_t kJournalVersion = 1;
// The first block a log's text is saved into; it doubles while the text does not fit.
constexpr uint32_t kFirstSaveBlock = 64 * 1024;

void PutWord(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t Word(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
         static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

}  // namespace

bool LogText::Reserve(uint32_t count) {
  if (count <= capacity_) return true;
  uint32_t capacity = capacity_ < 256 ? 256 : capacity_;
  while (capacity < count) capacity = capacity > UINT32_MAX / 2 ? count : capacity * 2;
  uint8_t* grown = static_cast<uint8_t*>(std::realloc(bytes_, capacity));
  if (!grown) return false;
  bytes_ = grown;
  capacity_ = capacity;
  return true;
}

bool LogText::Assign(const uint8_t* bytes, uint32_t count) {
  if (!Reserve(count)) return false;
  if (count) std::memmove(bytes_, bytes, count);
  length_ = count;
  return true;
}

bool LogText::Append(const uint8_t* bytes, uint32_t count) {
  if (count > UINT32_MAX - length_ || !Reserve(length_ + count)) return false;
  if (count) std::memcpy(bytes_ + length_, bytes, count);
  length_ += count;
  return true;
}

void LogText::Swap(LogText* other) {
  uint8_t* bytes = bytes_;
  const uint32_t length = length_, capacity = capacity_;
  bytes_ = other->bytes_;
  length_ = other->length_;
  capacity_ = other->capacity_;
  other->bytes_ = bytes;
  other->length_ = length;
  other->capacity_ = capacity;
}

void LogText::Clear() {
  std::free(bytes_);
  bytes_ = nullptr;
  length_ = 0;
  capacity_ = 0;
}

bool LogText::SaveDocument(IXmlDocument* document) {
  length_ = 0;
  // The engine writes into a block of fixed size; a text that does not fit is written again
  // into one twice as large, so a log costs a few more saves only while it grows past a size.
  uint32_t block = capacity_ > kFirstSaveBlock ? capacity_ : kFirstSaveBlock;
  for (;;) {
    if (!Reserve(block)) return false;
    FileStream stream;
    if (!stream.OpenMemory(bytes_, capacity_, true, u"log", nullptr)) return false;
    const bool saved = document->Save(&stream, kXmlSaveLog) == 0;
    const int32_t end = stream.Seek(0, kSeekCurrent);
    stream.Close();
    if (saved && end >= 0 && static_cast<uint32_t>(end) < capacity_) {
      length_ = static_cast<uint32_t>(end);
      return true;
    }
    // A failed save that did not fill the block is not a block too small.
    if (end >= 0 && static_cast<uint32_t>(end) < capacity_) return false;
    if (capacity_ > UINT32_MAX / 2) return false;
    block = capacity_ * 2;
  }
}

bool LogText::WriteFlushed(const WideString& path) const {
  FileStream file;
  if (!file.Open(path, kStreamRead | kStreamWrite | kStreamCreateAlways)) return false;
  uint32_t count = 0;
  const bool written =
      (length_ == 0 || (file.Write(bytes_, length_, &count) && count == length_)) && file.Flush();
  file.Close();
  return written;
}

uint32_t LogTextChecksum(const uint8_t* bytes, uint32_t count) {
  uint32_t reg = kPayloadChecksumStart;
  PayloadChecksum(&reg, bytes, count);
  return reg;
}

WideString LogJournalPath(const WideString& logPath) {
  if (logPath.IsNull()) return WideString();
  WideString journal(logPath);
  journal.Append(kLogJournalSuffix);
  return journal;
}

bool AppendJournalHeader(uint32_t baseLength, uint32_t baseChecksum, LogText* journal) {
  uint8_t header[kJournalHeaderBytes];
  std::memcpy(header, kJournalMagic, 4);
  PutWord(header + 4, kJournalVersion);
  PutWord(header + 8, baseLength);
  PutWord(header + 12, baseChecksum);
  return journal->Append(header, sizeof header);
}

bool AppendJournalEntry(const LogText& before, const LogText& after, LogText* journal) {
  const uint32_t shorter = before.Length() < after.Length() ? before.Length() : after.Length();
  uint32_t prefix = 0;
  while (prefix < shorter && before.Bytes()[prefix] == after.Bytes()[prefix]) ++prefix;
  uint32_t suffix = 0;
  while (suffix < shorter - prefix &&
         before.Bytes()[before.Length() - 1 - suffix] == after.Bytes()[after.Length() - 1 - suffix])
    ++suffix;
  const uint32_t removed = before.Length() - prefix - suffix;
  const uint32_t inserted = after.Length() - prefix - suffix;
  uint8_t header[kJournalEntryHeaderBytes];
  PutWord(header, prefix);
  PutWord(header + 4, removed);
  PutWord(header + 8, inserted);
  PutWord(header + 12, after.Length());
  PutWord(header + 16, LogTextChecksum(after.Bytes(), after.Length()));
  uint32_t reg = kPayloadChecksumStart;
  PayloadChecksum(&reg, header, 20);
  PayloadChecksum(&reg, after.Bytes() + prefix, inserted);
  PutWord(header + 20, reg);
  const uint32_t start = journal->Length();
  if (journal->Append(header, sizeof header) && journal->Append(after.Bytes() + prefix, inserted))
    return true;
  journal->Assign(journal->Bytes(), start);
  return false;
}

int ApplyJournal(const uint8_t* base, uint32_t baseLength, const uint8_t* journal,
                 uint32_t journalLength, LogText* text, int32_t* applied) {
  *applied = 0;
  if (journalLength < kJournalHeaderBytes || std::memcmp(journal, kJournalMagic, 4) != 0 ||
      Word(journal + 4) != kJournalVersion)
    return kJournalNotAJournal;
  if (Word(journal + 8) != baseLength || Word(journal + 12) != LogTextChecksum(base, baseLength))
    return kJournalOtherBase;
  if (!text->Assign(base, baseLength)) return kJournalNoMemory;
  LogText next;
  uint32_t at = kJournalHeaderBytes;
  while (journalLength - at >= kJournalEntryHeaderBytes) {
    const uint8_t* entry = journal + at;
    const uint32_t prefix = Word(entry), removed = Word(entry + 4), inserted = Word(entry + 8);
    const uint32_t resultLength = Word(entry + 12);
    const uint32_t length = text->Length();
    if (inserted > journalLength - at - kJournalEntryHeaderBytes || prefix > length ||
        removed > length - prefix || resultLength != length - removed + inserted)
      break;
    const uint8_t* bytes = entry + kJournalEntryHeaderBytes;
    uint32_t reg = kPayloadChecksumStart;
    PayloadChecksum(&reg, entry, 20);
    PayloadChecksum(&reg, bytes, inserted);
    if (reg != Word(entry + 20)) break;
    if (!next.Assign(text->Bytes(), prefix) || !next.Append(bytes, inserted) ||
        !next.Append(text->Bytes() + prefix + removed, length - prefix - removed))
      return kJournalNoMemory;
    if (LogTextChecksum(next.Bytes(), next.Length()) != Word(entry + 16)) break;
    text->Swap(&next);
    ++*applied;
    at += kJournalEntryHeaderBytes + inserted;
  }
  return kJournalApplied;
}
