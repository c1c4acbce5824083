#include "foundation/payload_trailer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/payload_checksum.h"

namespace {

uint32_t Checksum(const std::vector<uint8_t>& bytes) {
  uint32_t reg = kPayloadChecksumStart;
  PayloadChecksum(&reg, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return reg;
}

// image + payload + trailer, with the trailer's fields as given.
std::vector<uint8_t> Frame(const std::vector<uint8_t>& image, const std::vector<uint8_t>& payload,
                           uint32_t sizeField, uint32_t checksumField) {
  std::vector<uint8_t> file(image);
  file.insert(file.end(), payload.begin(), payload.end());
  uint8_t trailer[kTrailerSize];
  WriteTrailer(trailer, sizeField, checksumField);
  file.insert(file.end(), trailer, trailer + kTrailerSize);
  return file;
}

std::vector<uint8_t> Frame(const std::vector<uint8_t>& image, const std::vector<uint8_t>& payload) {
  return Frame(image, payload, static_cast<uint32_t>(payload.size()), Checksum(payload));
}

const uint8_t kUntouched = 0xAA;

int Locate(const std::vector<uint8_t>& file, const uint8_t** payload, uint32_t* size) {
  return LocatePayloadInBuffer(file.data(), static_cast<uint32_t>(file.size()), payload, size);
}

TEST(PayloadTrailer, TrailerLayout) {
  uint8_t trailer[kTrailerSize];
  WriteTrailer(trailer, 0x04030201u, 0xDDCCBBAAu);
  EXPECT_EQ(std::memcmp(trailer, "AuralisInstaller", 16), 0);
  const uint8_t fields[8] = {1, 2, 3, 4, 0xAA, 0xBB, 0xCC, 0xDD};
  EXPECT_EQ(std::memcmp(trailer + 16, fields, 8), 0);
}

TEST(PayloadTrailer, ValidFramesVerify) {
  const std::vector<uint8_t> image = {'M', 'Z', 0, 1, 2};
  struct Case {
    std::vector<uint8_t> image, payload;
  } cases[] = {
      {image, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {image, {}},     // an empty payload: checksum 0xFFFFFFFF
      {{}, {0x42}},    // 25 bytes: one payload byte and the trailer
      {{}, {9, 9, 9}}, // the payload starts at the first byte of the file
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = Frame(c.image, c.payload);
    const uint8_t* payload = nullptr;
    uint32_t size = 12345;
    ASSERT_EQ(Locate(file, &payload, &size), 0) << "payload size " << c.payload.size();
    EXPECT_EQ(payload, file.data() + c.image.size());
    EXPECT_EQ(size, c.payload.size());
  }
  EXPECT_EQ(Checksum({}), 0xFFFFFFFFu);
  EXPECT_EQ(Frame({}, {0x42}).size(), 25u);
}

TEST(PayloadTrailer, DamagedFramesFailAndLeaveOutputsAlone) {
  const std::vector<uint8_t> image = {'M', 'Z', 0x90, 0x90};
  const std::vector<uint8_t> payload = {10, 20, 30, 40, 50};
  const std::vector<uint8_t> good = Frame(image, payload);

  std::vector<std::vector<uint8_t>> bad;
  std::vector<uint8_t> appended = good;
  appended.push_back(0);
  bad.push_back(appended);                                             // byte after the trailer
  bad.push_back(Frame(image, payload, 10, Checksum(payload)));        // size past the file
  bad.push_back(Frame(image, payload, 0xFFFFFFFFu, Checksum(payload)));
  bad.push_back(Frame(image, payload, 5, Checksum(payload) ^ 1));      // checksum differs
  bad.push_back(std::vector<uint8_t>(good.end() - 24, good.end()));   // trailer alone: 24 bytes
  std::vector<uint8_t> magic = good;
  magic[magic.size() - 24] ^= 0x20;
  bad.push_back(magic);
  for (size_t i = 0; i < payload.size(); ++i) {  // any single payload byte changed
    std::vector<uint8_t> flipped = good;
    flipped[image.size() + i] ^= 0x01;
    bad.push_back(flipped);
  }

  for (size_t i = 0; i < bad.size(); ++i) {
    const uint8_t* out = &kUntouched;
    uint32_t size = 777;
    EXPECT_EQ(Locate(bad[i], &out, &size), kPayloadInvalid) << "case " << i;
    EXPECT_EQ(out, &kUntouched) << "case " << i;
    EXPECT_EQ(size, 777u) << "case " << i;
  }

  const uint8_t* out = &kUntouched;
  uint32_t size = 777;
  EXPECT_EQ(LocatePayloadInBuffer(good.data(), 0, &out, &size), kPayloadInvalid);
  EXPECT_EQ(LocatePayloadInBuffer(nullptr, 100, &out, &size), kPayloadNoContent);
  EXPECT_EQ(out, &kUntouched);
  EXPECT_EQ(size, 777u);
}

TEST(PayloadTrailer, SizeFieldIsCheckedBeforeAnyPayloadByteIsRead) {
  // A size one byte too large, with the checksum of the byte in front of the buffer and the
  // three in it: only a check made before reading keeps this from verifying.
  std::vector<uint8_t> memory(64, 0x5A);
  std::vector<uint8_t> file = Frame({1, 2}, {3}, 4, Checksum({0x5A, 1, 2, 3}));
  std::memcpy(memory.data() + 32, file.data(), file.size());
  const uint8_t* out = nullptr;
  uint32_t size = 0;
  EXPECT_EQ(LocatePayloadInBuffer(memory.data() + 32, static_cast<uint32_t>(file.size()), &out,
                                  &size),
            kPayloadInvalid);
}

}  // namespace
