// Throughput of the payload check (CRC-32/MPEG-2) over a 64 MB buffer, in its bytewise
// table-driven form and in the eight-bytes-per-step form the programs use, each against zlib's
// crc32 over the same buffer.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <zlib.h>

#include "foundation/payload_checksum.h"

namespace {

constexpr uint32_t kBufferBytes = 64u << 20;
constexpr int kRuns = 5;

typedef uint32_t (*Checksum)(const std::vector<uint8_t>& bytes);

uint32_t Bytewise(const std::vector<uint8_t>& bytes) {
  uint32_t reg = kPayloadChecksumStart;
  PayloadChecksumBytewise(&reg, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return reg;
}

uint32_t Sliced(const std::vector<uint8_t>& bytes) {
  uint32_t reg = kPayloadChecksumStart;
  PayloadChecksum(&reg, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return reg;
}

uint32_t Zlib(const std::vector<uint8_t>& bytes) {
  return static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

struct Result {
  double megabytesPerSecond;
  uint32_t value;
};

// The best of several runs, so that a stray pause does not count.
Result Measure(Checksum checksum, const std::vector<uint8_t>& bytes) {
  Result result{0.0, 0};
  for (int run = 0; run < kRuns; ++run) {
    auto start = std::chrono::steady_clock::now();
    result.value = checksum(bytes);
    std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    double rate = bytes.size() / (1024.0 * 1024.0) / seconds.count();
    if (rate > result.megabytesPerSecond) result.megabytesPerSecond = rate;
  }
  return result;
}

}  // namespace

int main() {
  std::vector<uint8_t> bytes(kBufferBytes);
  uint32_t state = 0x12345678u;
  for (uint8_t& b : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    b = static_cast<uint8_t>(state >> 24);
  }

  Result zlib = Measure(Zlib, bytes);
  Result bytewise = Measure(Bytewise, bytes);
  Result sliced = Measure(Sliced, bytes);
  if (bytewise.value != sliced.value) {
    std::printf("payload check forms disagree: 0x%08X and 0x%08X\n",
                static_cast<unsigned>(bytewise.value), static_cast<unsigned>(sliced.value));
    return 1;
  }

  std::printf("payload check over %u MB (best of %d runs), checksum 0x%08X\n",
              static_cast<unsigned>(kBufferBytes >> 20), kRuns, static_cast<unsigned>(sliced.value));
  std::printf("  %-36s %9.1f MB/s  %5.2fx zlib crc32\n", "table-driven, one byte per step",
              bytewise.megabytesPerSecond, bytewise.megabytesPerSecond / zlib.megabytesPerSecond);
  std::printf("  %-36s %9.1f MB/s  %5.2fx zlib crc32\n", "table-driven, eight bytes per step",
              sliced.megabytesPerSecond, sliced.megabytesPerSecond / zlib.megabytesPerSecond);
  std::printf("  %-36s %9.1f MB/s\n", "zlib crc32 (peer)", zlib.megabytesPerSecond);
  return 0;
}
