// The bulk payload of the install benchmark: 2,000 files of mixed sizes in sub-directories,
// 50 MB in all. Both the payload maker and the baseline writer derive names, sizes and bytes
// from here, so they agree without reading each other's output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kBulkFileCount = 2000;
constexpr uint64_t kBulkTotalBytes = 50ull << 20;

struct BulkFile {
  std::string entry;  // payload entry name, flat: "bulk0000"
  std::string path;   // relative destination with backslashes: "set3\group1\file0000.dat"
  uint32_t size;
  uint64_t offset;    // where its bytes start in the concatenated blob
};

// The files in blob order; sizes add up to kBulkTotalBytes exactly.
std::vector<BulkFile> BulkLayout();

// The bytes of file index: every other file is incompressible, the rest word-like text, so the
// installer inflates a realistic mix.
void FillBulkFile(uint32_t index, uint8_t* out, uint32_t size);
