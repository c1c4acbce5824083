// What a payload listing tells about one entry.
#pragma once

#include <cstdint>
#include <string>

struct PayloadEntryInfo {
  std::string name;
  uint32_t size = 0;            // uncompressed bytes
  uint32_t compressedSize = 0;  // bytes as stored
  uint32_t crc32 = 0;           // the entry's own CRC-32 (zlib's), checked when listed
};
