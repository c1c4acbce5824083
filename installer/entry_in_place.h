// Reading an entry of a ZIP archive that lies whole in memory (the installer's payload) without
// minizip's stream: the data is inflated straight from the block into the caller's buffer, by
// one libdeflate decompressor kept from entry to entry, and checked against the stored CRC-32. Per
// entry this allocates nothing, where minizip allocates and frees a read buffer, an inflate state
// and a window, and copies every byte through the read buffer first.
#pragma once

#include <cstdint>

#include "foundation/strings.h"

// What the central directory record of an entry says about its data, and where the data is.
struct EntryInPlace {
  const uint8_t* data = nullptr;  // the first byte of the stored (compressed) data
  uint32_t compressedSize = 0;
  uint32_t size = 0;
  uint32_t crc = 0;
  uint32_t method = 0;  // 0 stored, 8 deflated
};

// Finds the data of the entry name whose central directory record starts at block +
// recordOffset. Returns true with *entry set when that record names it (the whole name, so that
// a directory moved by bytes in front of the archive is never read from the wrong place), it and
// the local header it points at are whole inside block[0, length), carry the signatures, agree
// with each other, and describe a stored or deflated entry without encryption or ZIP64 fields,
// whose data lies inside the block. False (entry untouched) means the entry is not for this
// reader; minizip reads it (and reports what is wrong with it).
bool LocateEntryInPlace(const uint8_t* block, uint32_t length, uint32_t recordOffset,
                        const NarrowChar* name, EntryInPlace* entry);

// The reflected CRC-32 of ZIP entries (zlib's crc32 from 0) of bytes[0, count), by carry-less
// multiply folding where the processor has it.
uint32_t ZipEntryChecksum(const uint8_t* bytes, uint32_t count);

// One raw-deflate decoder for whole entries, made on first use.
class EntryInflater {
 public:
  EntryInflater() = default;
  EntryInflater(const EntryInflater&) = delete;
  EntryInflater& operator=(const EntryInflater&) = delete;
  ~EntryInflater();

  // Writes the entry's entry.size bytes to out and checks them against entry.crc. Returns
  // true when the stored data expanded to exactly that many bytes, ended there, and has the
  // checksum; false otherwise (out then holds bytes of no use). Stored data is copied.
  bool Expand(const EntryInPlace& entry, uint8_t* out);

 private:
  void* decompressor_ = nullptr;  // libdeflate's, made by the first deflated entry
};
