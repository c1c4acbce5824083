#include "foundation/payload_checksum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

uint32_t Fast(const uint8_t* bytes, uint32_t count) {
  uint32_t reg = kPayloadChecksumStart;
  PayloadChecksum(&reg, bytes, count);
  return reg;
}

uint32_t Bytewise(const uint8_t* bytes, uint32_t count) {
  uint32_t reg = kPayloadChecksumStart;
  PayloadChecksumBytewise(&reg, bytes, count);
  return reg;
}

TEST(PayloadChecksum, KnownVectors) {
  const uint8_t* check = reinterpret_cast<const uint8_t*>("123456789");
  EXPECT_EQ(Fast(check, 9), 0x0376E6E7u);
  EXPECT_EQ(Bytewise(check, 9), 0x0376E6E7u);
  EXPECT_EQ(Fast(check, 0), 0xFFFFFFFFu) << "no bytes leave the register as it was";
  const uint8_t zero = 0;
  // One zero byte: the register shifted through the generator eight times.
  uint32_t expected = 0xFFFFFFFFu;
  for (int bit = 0; bit < 8; ++bit)
    expected = (expected & 0x80000000u) ? (expected << 1) ^ 0x04C11DB7u : expected << 1;
  EXPECT_EQ(Fast(&zero, 1), expected);
  std::vector<uint8_t> a(32, 'a');
  EXPECT_EQ(Fast(a.data(), 32), Bytewise(a.data(), 32));
}

TEST(PayloadChecksum, EightByteStepsMatchTheBytewiseUpdate) {
  std::mt19937 random(12345);
  std::vector<uint8_t> buffer(4096 + 16);
  for (auto& b : buffer) b = static_cast<uint8_t>(random());
  for (uint32_t start = 0; start < 8; ++start)
    for (uint32_t length : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 63u, 1000u, 4096u}) {
      EXPECT_EQ(Fast(buffer.data() + start, length), Bytewise(buffer.data() + start, length))
          << "start " << start << " length " << length;
    }
  // Updating in pieces gives the register of one update over the whole.
  uint32_t reg = kPayloadChecksumStart;
  PayloadChecksum(&reg, buffer.data(), 13);
  PayloadChecksum(&reg, buffer.data() + 13, 3);
  PayloadChecksum(&reg, buffer.data() + 16, 4000);
  EXPECT_EQ(reg, Bytewise(buffer.data(), 4016));
}

}  // namespace
