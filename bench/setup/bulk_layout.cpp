#include "bench/setup/bulk_layout.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr uint32_t kTopFolders = 10;
constexpr uint32_t kSubFolders = 5;

struct XorShift {
  uint32_t state;
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
};

XorShift SeedFor(uint32_t index) { return XorShift{index * 2654435761u + 0x9E3779B9u}; }

}  // namespace

std::vector<BulkFile> BulkLayout(BulkSize total) {
  // Log-uniform raw sizes (many small files, a few large ones), then scaled to the total.
  XorShift random{0x2545F491u};
  std::vector<double> raw(total.files);
  double rawTotal = 0;
  for (double& size : raw) {
    const double unit = (random.Next() >> 8) / static_cast<double>(1u << 24);
    size = 128.0 * std::pow(8192.0, unit);
    rawTotal += size;
  }
  std::vector<BulkFile> files(total.files);
  uint64_t offset = 0;
  for (uint32_t i = 0; i < total.files; ++i) {
    uint32_t size = static_cast<uint32_t>(raw[i] * total.bytes / rawTotal);
    if (size == 0) size = 1;
    if (i + 1 == total.files) size = static_cast<uint32_t>(total.bytes - offset);
    char entry[16];
    char path[64];
    std::snprintf(entry, sizeof entry, "bulk%04u", i);
    std::snprintf(path, sizeof path, "set%u\\group%u\\file%04u.dat", i % kTopFolders,
                  (i / kTopFolders) % kSubFolders, i);
    files[i] = BulkFile{entry, path, size, offset};
    offset += size;
  }
  return files;
}

const BulkSize* BulkPayloadOf(uint32_t files) {
  for (const BulkSize* size : {&kBulkPayload, &kLargeBulkPayload})
    if (size->files == files) return size;
  return nullptr;
}

void FillBulkFile(uint32_t index, uint8_t* out, uint32_t size) {
  XorShift random = SeedFor(index);
  if (index % 2 == 0) {
    for (uint32_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(random.Next() >> 24);
    return;
  }
  static const char* const kWords[] = {"orbit", "lattice", "signal", "track", "volume", "skin",
                                       "playlist", "stereo", "buffer", "frame", "sample", "codec",
                                       "tempo", "album", "cover", "equaliser"};
  uint32_t at = 0;
  while (at < size) {
    const char* word = kWords[random.Next() % 16];
    for (const char* c = word; *c && at < size; ++c) out[at++] = static_cast<uint8_t>(*c);
    if (at < size) out[at++] = (random.Next() % 9 == 0) ? '\n' : ' ';
  }
}
