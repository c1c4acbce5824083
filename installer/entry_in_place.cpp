#include "installer/entry_in_place.h"

#include <cstring>

#include <libdeflate.h>
#include <zlib.h>

#if (defined(__i386__) || defined(__x86_64__)) && defined(__GNUC__)
#include <cpuid.h>
#endif

#include "foundation/payload_checksum.h"

namespace {

constexpr uint32_t kCentralSignature = 0x02014B50u;
constexpr uint32_t kLocalSignature = 0x04034B50u;
constexpr uint32_t kCentralRecordBytes = 46;
constexpr uint32_t kLocalHeaderBytes = 30;
constexpr uint32_t kEncryptedFlag = 0x0001u;
constexpr uint32_t kDescriptorFlag = 0x0008u;  // sizes and CRC follow the data
constexpr uint32_t kZip64Marker = 0xFFFFFFFFu;
constexpr uint32_t kStored = 0;
constexpr uint32_t kDeflated = 8;

uint32_t Half(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8);
}

uint32_t Word(const uint8_t* at) { return Half(at) | (Half(at + 2) << 16); }

// True when [offset, offset + count) lies inside a block of length bytes.
bool Inside(uint64_t offset, uint64_t count, uint32_t length) { return offset + count <= length; }

uint32_t ReverseBits(uint32_t w) {
  w = ((w >> 1) & 0x55555555u) | ((w & 0x55555555u) << 1);
  w = ((w >> 2) & 0x33333333u) | ((w & 0x33333333u) << 2);
  w = ((w >> 4) & 0x0F0F0F0Fu) | ((w & 0x0F0F0F0Fu) << 4);
  return (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
}

#if (defined(__i386__) || defined(__x86_64__)) && defined(__GNUC__)
// libdeflate's processor test, "known" with no feature set once decided.
extern "C" volatile uint32_t libdeflate_x86_cpu_features;
constexpr uint32_t kLibdeflateFeaturesKnown = 0x80000000u;

// libdeflate asks the processor for its features by CPUID, which some 486 processors lack;
// there it is told, before its first use, that the features are known and none are present,
// so that it takes its portable decoder.
void SettleDecoderFeatures() {
  if (__get_cpuid_max(0, nullptr) == 0) libdeflate_x86_cpu_features = kLibdeflateFeaturesKnown;
}
#else
void SettleDecoderFeatures() {}
#endif

}  // namespace

bool LocateEntryInPlace(const uint8_t* block, uint32_t length, uint32_t recordOffset,
                        const NarrowChar* name, EntryInPlace* entry) {
  if (!block || !name || !entry || !Inside(recordOffset, kCentralRecordBytes, length))
    return false;
  const uint8_t* record = block + recordOffset;
  if (Word(record) != kCentralSignature) return false;
  const uint32_t flags = Half(record + 8);
  const uint32_t method = Half(record + 10);
  const uint32_t crc = Word(record + 16);
  const uint32_t compressedSize = Word(record + 20);
  const uint32_t size = Word(record + 24);
  const uint32_t nameLength = Half(record + 28);
  const uint32_t localOffset = Word(record + 42);
  if ((flags & kEncryptedFlag) || (method != kStored && method != kDeflated)) return false;
  if (compressedSize == kZip64Marker || size == kZip64Marker || localOffset == kZip64Marker)
    return false;
  if (method == kStored && compressedSize != size) return false;
  if (nameLength != std::strlen(name) ||
      !Inside(uint64_t{recordOffset} + kCentralRecordBytes, nameLength, length) ||
      std::memcmp(record + kCentralRecordBytes, name, nameLength) != 0)
    return false;

  // The local header must describe the same entry, as minizip requires before it reads.
  if (!Inside(localOffset, kLocalHeaderBytes, length)) return false;
  const uint8_t* local = block + localOffset;
  if (Word(local) != kLocalSignature || Half(local + 8) != method || Half(local + 26) != nameLength)
    return false;
  if (!(Half(local + 6) & kDescriptorFlag) &&
      (Word(local + 14) != crc || Word(local + 18) != compressedSize || Word(local + 22) != size))
    return false;
  const uint64_t dataOffset =
      uint64_t{localOffset} + kLocalHeaderBytes + nameLength + Half(local + 28);
  if (!Inside(dataOffset, compressedSize, length)) return false;

  entry->data = block + dataOffset;
  entry->compressedSize = compressedSize;
  entry->size = size;
  entry->crc = crc;
  entry->method = method;
  return true;
}

uint32_t ZipEntryChecksum(const uint8_t* bytes, uint32_t count) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // The folding works on the register bit-reversed: zlib's register before the first byte is
  // all ones, which reads the same both ways.
  uint32_t reg = 0xFFFFFFFFu;
  const uint32_t blocks = count / 16;
  if (PayloadChecksumFoldReversedBits(&reg, bytes, blocks)) {
    crc = ~ReverseBits(reg);
    bytes += blocks * 16;
    count -= blocks * 16;
  }
  return static_cast<uint32_t>(crc32(crc, bytes, count));
}

EntryInflater::~EntryInflater() {
  if (decompressor_)
    libdeflate_free_decompressor(static_cast<libdeflate_decompressor*>(decompressor_));
}

bool EntryInflater::Expand(const EntryInPlace& entry, uint8_t* out) {
  if (entry.size > 0 && !out) return false;
  if (entry.method == kStored) {
    if (entry.compressedSize != entry.size) return false;
    if (entry.size) std::memcpy(out, entry.data, entry.size);
  } else {
    if (entry.method != kDeflated) return false;
    if (!decompressor_) {
      SettleDecoderFeatures();
      decompressor_ = libdeflate_alloc_decompressor();
      if (!decompressor_) return false;
    }
    // Without a count to return, the data must expand to exactly the entry's size and end
    // there; anything short, long or malformed is refused.
    if (libdeflate_deflate_decompress(static_cast<libdeflate_decompressor*>(decompressor_),
                                      entry.data, entry.compressedSize, out, entry.size,
                                      nullptr) != LIBDEFLATE_SUCCESS)
      return false;
  }
  return ZipEntryChecksum(out, entry.size) == entry.crc;
}
