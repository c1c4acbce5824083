// The bulk payloads of the install benchmark: files of mixed sizes in sub-directories, 2,000
// files of 50 MB in all, and a large one four times that. Both the payload maker and the
// baseline programs derive names, sizes and bytes from here, so they agree without reading
// each other's output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BulkSize {
  uint32_t files;
  uint64_t bytes;
};

constexpr BulkSize kBulkPayload = {2000, 50ull << 20};
constexpr BulkSize kLargeBulkPayload = {8000, 200ull << 20};

struct BulkFile {
  std::string entry;  // payload entry name, flat: "bulk0000"
  std::string path;   // relative destination with backslashes: "set3\group1\file0000.dat"
  uint32_t size;
  uint64_t offset;    // where its bytes start in the concatenated blob
};

// The files in blob order; sizes add up to size.bytes exactly.
std::vector<BulkFile> BulkLayout(BulkSize size);

// The bulk payload of size.files files, or null when there is none of that count.
const BulkSize* BulkPayloadOf(uint32_t files);

// The bytes of file index: every other file is incompressible, the rest word-like text, so the
// installer inflates a realistic mix.
void FillBulkFile(uint32_t index, uint8_t* out, uint32_t size);
