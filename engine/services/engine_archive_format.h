// The engine's own archive format (described in README.md beside this file): a writer for the
// packer and a bounds-checked reader for the engine archive object. Plain C++17, no system
// headers, no allocation.
#pragma once

#include <cstdint>

constexpr uint32_t kEngineArchiveHeaderBytes = 16;
constexpr uint32_t kEngineArchiveRecordBytes = 20;
constexpr uint32_t kEngineArchiveMaxName = 255;

// Results of OpenEngineArchiveView.
constexpr int32_t kEngineArchiveTooShort = -1;    // shorter than a header and one entry
constexpr int32_t kEngineArchiveBadHeader = -2;   // wrong magic or version
constexpr int32_t kEngineArchiveBadTable = -3;    // entry count, names or table checksum wrong
constexpr int32_t kEngineArchiveBadLayout = -4;   // entry data out of place, past or short of the end

// One entry to write: name is name[0, nameLength), data is data[0, size) (data may be null
// when size is 0).
struct EngineArchiveSource {
  const char* name;
  uint32_t nameLength;
  const uint8_t* data;
  uint32_t size;
};

// Returns the bytes the archive of these entries takes, or 0 when it cannot be written: no
// entries, a name empty, longer than kEngineArchiveMaxName, holding a 0 byte or used twice, or
// a total above 4 GiB - 1.
uint32_t EngineArchiveSize(const EngineArchiveSource* entries, uint32_t count);
// Writes the archive into out[0, capacity). Returns the bytes written (EngineArchiveSize), or 0
// when it cannot be written or capacity is too small (out's content then unspecified).
uint32_t WriteEngineArchive(const EngineArchiveSource* entries, uint32_t count, uint8_t* out,
                            uint32_t capacity);

// A validated archive in memory; the bytes are not copied and must outlive the view.
struct EngineArchiveView {
  const uint8_t* bytes = nullptr;
  uint32_t size = 0;
  uint32_t count = 0;
};

// One entry as listed: name[0, nameLength) and data[0, size) point into the archive's bytes.
struct EngineArchiveEntry {
  const char* name;
  uint32_t nameLength;
  const uint8_t* data;
  uint32_t size;
  uint32_t checksum;  // of the data, as written
};

// Checks bytes[0, size) as a whole archive with at least one entry. Returns 0 with *view set,
// or one of the negative results above with *view untouched. Every offset is checked against
// size, so later lookups never leave the buffer.
int32_t OpenEngineArchiveView(const uint8_t* bytes, uint32_t size, EngineArchiveView* view);
// Returns true with *entry filled for index < view.count; false (entry untouched) otherwise.
bool EngineArchiveEntryAt(const EngineArchiveView& view, uint32_t index, EngineArchiveEntry* entry);
// Returns the index of the first entry called name[0, nameLength) (case-sensitive), or -1.
int32_t FindEngineArchiveEntry(const EngineArchiveView& view, const char* name, uint32_t nameLength);
// Returns true when the entry's data matches its stored checksum.
bool EngineArchiveEntryIntact(const EngineArchiveEntry& entry);
