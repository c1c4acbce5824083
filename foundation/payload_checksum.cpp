#include "foundation/payload_checksum.h"

namespace {

constexpr uint32_t kGenerator = 0x04C11DB7u;

// table[0] is the bytewise table: entry i is i << 24 shifted left eight times, XOR-ing the
// generator after every shift that carries out a one bit. table[k][i] is table[0][i] followed
// by k zero bytes, which lets eight bytes be folded in at once.
struct ChecksumTables {
  uint32_t table[8][256];
  constexpr ChecksumTables() : table() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t reg = i << 24;
      for (int bit = 0; bit < 8; ++bit)
        reg = (reg & 0x80000000u) ? (reg << 1) ^ kGenerator : reg << 1;
      table[0][i] = reg;
    }
    for (int k = 1; k < 8; ++k)
      for (uint32_t i = 0; i < 256; ++i) {
        uint32_t prev = table[k - 1][i];
        table[k][i] = (prev << 8) ^ table[0][prev >> 24];
      }
  }
};

constexpr ChecksumTables kTables;

inline uint32_t Step(uint32_t reg, uint8_t b) {
  return kTables.table[0][(reg >> 24) ^ b] ^ (reg << 8);
}

}  // namespace

void PayloadChecksumBytewise(uint32_t* reg, const uint8_t* bytes, uint32_t count) {
  uint32_t r = *reg;
  for (uint32_t i = 0; i < count; ++i) r = Step(r, bytes[i]);
  *reg = r;
}

void PayloadChecksum(uint32_t* reg, const uint8_t* bytes, uint32_t count) {
  const auto& t = kTables.table;
  uint32_t r = *reg;
  // Bytes are read one by one, so neither alignment nor the host's byte order matters.
  while (count >= 8) {
    r ^= (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
         uint32_t(bytes[3]);
    r = t[7][r >> 24] ^ t[6][(r >> 16) & 0xFF] ^ t[5][(r >> 8) & 0xFF] ^ t[4][r & 0xFF] ^
        t[3][bytes[4]] ^ t[2][bytes[5]] ^ t[1][bytes[6]] ^ t[0][bytes[7]];
    bytes += 8;
    count -= 8;
  }
  for (uint32_t i = 0; i < count; ++i) r = Step(r, bytes[i]);
  *reg = r;
}
