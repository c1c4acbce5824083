#include "engine/services/engine_archive_format.h"

#include <cstring>

#include "foundation/payload_checksum.h"

namespace {

constexpr uint8_t kMagic[4] = {'X', 'P', 'A', 'K'};
constexpr uint32_t kVersion = 1;

uint32_t Checksum(const uint8_t* bytes, uint32_t count) {
  uint32_t reg = kPayloadChecksumStart;
  PayloadChecksum(&reg, bytes, count);
  return reg;
}

uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void Put32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

bool UsableName(const char* name, uint32_t length) {
  if (!name || length == 0 || length > kEngineArchiveMaxName) return false;
  return std::memchr(name, 0, length) == nullptr;
}

// Adds b to *total; false when the sum would pass 4 GiB - 1.
bool AddSize(uint32_t* total, uint32_t b) {
  if (b > UINT32_MAX - *total) return false;
  *total += b;
  return true;
}

}  // namespace

uint32_t EngineArchiveSize(const EngineArchiveSource* entries, uint32_t count) {
  if (!entries || count == 0) return 0;
  if (count > (UINT32_MAX - kEngineArchiveHeaderBytes) / kEngineArchiveRecordBytes) return 0;
  uint32_t total = kEngineArchiveHeaderBytes + count * kEngineArchiveRecordBytes;
  for (uint32_t i = 0; i < count; ++i) {
    const EngineArchiveSource& e = entries[i];
    if (!UsableName(e.name, e.nameLength) || (e.size != 0 && !e.data)) return 0;
    for (uint32_t k = 0; k < i; ++k)
      if (entries[k].nameLength == e.nameLength &&
          std::memcmp(entries[k].name, e.name, e.nameLength) == 0)
        return 0;
    if (!AddSize(&total, e.nameLength) || !AddSize(&total, e.size)) return 0;
  }
  return total;
}

uint32_t WriteEngineArchive(const EngineArchiveSource* entries, uint32_t count, uint8_t* out,
                            uint32_t capacity) {
  const uint32_t total = EngineArchiveSize(entries, count);
  if (total == 0 || !out || capacity < total) return 0;
  std::memcpy(out, kMagic, 4);
  Put32(out + 4, kVersion);
  Put32(out + 8, count);
  const uint32_t tableEnd = kEngineArchiveHeaderBytes + count * kEngineArchiveRecordBytes;
  uint32_t nameAt = tableEnd;
  for (uint32_t i = 0; i < count; ++i) nameAt += entries[i].nameLength;
  const uint32_t namesEnd = nameAt;
  nameAt = tableEnd;
  uint32_t dataAt = namesEnd;
  for (uint32_t i = 0; i < count; ++i) {
    const EngineArchiveSource& e = entries[i];
    uint8_t* record = out + kEngineArchiveHeaderBytes + i * kEngineArchiveRecordBytes;
    Put32(record, nameAt);
    Put32(record + 4, e.nameLength);
    Put32(record + 8, dataAt);
    Put32(record + 12, e.size);
    Put32(record + 16, Checksum(e.data, e.size));
    std::memcpy(out + nameAt, e.name, e.nameLength);
    if (e.size) std::memcpy(out + dataAt, e.data, e.size);
    nameAt += e.nameLength;
    dataAt += e.size;
  }
  Put32(out + 12, Checksum(out + kEngineArchiveHeaderBytes, namesEnd - kEngineArchiveHeaderBytes));
  return total;
}

int32_t OpenEngineArchiveView(const uint8_t* bytes, uint32_t size, EngineArchiveView* view) {
  // The smallest archive: a header and one record with a one-byte name.
  if (!bytes || size < kEngineArchiveHeaderBytes + kEngineArchiveRecordBytes + 1)
    return kEngineArchiveTooShort;
  if (std::memcmp(bytes, kMagic, 4) != 0 || Get32(bytes + 4) != kVersion)
    return kEngineArchiveBadHeader;
  const uint32_t count = Get32(bytes + 8);
  // Every entry needs its record and at least one name byte; this also bounds the products.
  if (count == 0 || count > (size - kEngineArchiveHeaderBytes) / (kEngineArchiveRecordBytes + 1))
    return kEngineArchiveBadTable;
  const uint32_t tableEnd = kEngineArchiveHeaderBytes + count * kEngineArchiveRecordBytes;

  // Names follow the table back to back, in table order.
  uint32_t cursor = tableEnd;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* record = bytes + kEngineArchiveHeaderBytes + i * kEngineArchiveRecordBytes;
    const uint32_t at = Get32(record);
    const uint32_t length = Get32(record + 4);
    if (at != cursor || length == 0 || length > kEngineArchiveMaxName || length > size - cursor)
      return kEngineArchiveBadTable;
    if (std::memchr(bytes + at, 0, length)) return kEngineArchiveBadTable;
    cursor += length;
  }
  const uint32_t namesEnd = cursor;
  if (Checksum(bytes + kEngineArchiveHeaderBytes, namesEnd - kEngineArchiveHeaderBytes) !=
      Get32(bytes + 12))
    return kEngineArchiveBadTable;

  // Data follows the names back to back, in table order, and ends exactly at the end: no entry
  // overlaps another and nothing is missing or left over.
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* record = bytes + kEngineArchiveHeaderBytes + i * kEngineArchiveRecordBytes;
    const uint32_t at = Get32(record + 8);
    const uint32_t length = Get32(record + 12);
    if (at != cursor || length > size - cursor) return kEngineArchiveBadLayout;
    cursor += length;
  }
  if (cursor != size) return kEngineArchiveBadLayout;

  view->bytes = bytes;
  view->size = size;
  view->count = count;
  return 0;
}

bool EngineArchiveEntryAt(const EngineArchiveView& view, uint32_t index, EngineArchiveEntry* entry) {
  if (!view.bytes || index >= view.count) return false;
  const uint8_t* record = view.bytes + kEngineArchiveHeaderBytes + index * kEngineArchiveRecordBytes;
  entry->name = reinterpret_cast<const char*>(view.bytes + Get32(record));
  entry->nameLength = Get32(record + 4);
  entry->data = view.bytes + Get32(record + 8);
  entry->size = Get32(record + 12);
  entry->checksum = Get32(record + 16);
  return true;
}

int32_t FindEngineArchiveEntry(const EngineArchiveView& view, const char* name, uint32_t nameLength) {
  if (!name || nameLength == 0 || nameLength > kEngineArchiveMaxName) return -1;
  EngineArchiveEntry entry;
  for (uint32_t i = 0; i < view.count; ++i) {
    if (EngineArchiveEntryAt(view, i, &entry) && entry.nameLength == nameLength &&
        std::memcmp(entry.name, name, nameLength) == 0)
      return static_cast<int32_t>(i);
  }
  return -1;
}

bool EngineArchiveEntryIntact(const EngineArchiveEntry& entry) {
  return Checksum(entry.data, entry.size) == entry.checksum;
}
