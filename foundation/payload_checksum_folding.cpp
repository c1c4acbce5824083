// The carry-less multiply form of the payload checksum and the processor test that chooses it.
// Only the folding function is compiled for SSE (a target attribute), so the rest of the program
// runs on any x86 processor and takes the sliced form where this one is not available.
#include "foundation/payload_checksum.h"

#if (defined(__i386__) || defined(__x86_64__)) && defined(__GNUC__)

#include <cpuid.h>
#include <immintrin.h>

#include <atomic>

// 32-bit Windows keeps the stack 4-byte aligned; the folding function realigns it for its
// 16-byte spills, since it may be reached from a thread or callback that did not.
#if defined(__i386__)
#define CHECKSUM_FOLDING __attribute__((target("sse2,ssse3,pclmul"), force_align_arg_pointer))
#else
#define CHECKSUM_FOLDING __attribute__((target("sse2,ssse3,pclmul")))
#endif
#define CHECKSUM_FOLDING_STEP static inline __attribute__((target("sse2,ssse3,pclmul")))

namespace {

// CPUID leaf 1: EDX bit 24 FXSAVE, bit 26 SSE2; ECX bit 1 PCLMULQDQ, bit 9 SSSE3.
constexpr unsigned kEdxFxsave = 1u << 24;
constexpr unsigned kEdxSse2 = 1u << 26;
constexpr unsigned kEcxPclmul = 1u << 1;
constexpr unsigned kEcxSsse3 = 1u << 9;

// 0 not asked yet, 1 not available, 2 available. Every thread that asks finds the same answer.
std::atomic<int> g_folding{0};

bool ProcessorCanFold() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  // __get_cpuid first tests that CPUID exists at all (a 486 without it answers 0).
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  return (edx & kEdxFxsave) && (edx & kEdxSse2) && (ecx & kEcxPclmul) && (ecx & kEcxSsse3);
}

// x^n modulo the generator (x^32 + 0x04C11DB7), as the 32 low coefficients.
constexpr uint64_t PowerOfX(int n) {
  uint32_t r = 1;
  for (int i = 0; i < n; ++i) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
  return r;
}

constexpr uint64_t kXTo576 = PowerOfX(4 * 128 + 64);
constexpr uint64_t kXTo512 = PowerOfX(4 * 128);
constexpr uint64_t kXTo192 = PowerOfX(128 + 64);
constexpr uint64_t kXTo128 = PowerOfX(128);

// A block's bytes as one 128-bit polynomial, its first byte the highest coefficients: the byte
// order of the most-significant-bit-first register.
CHECKSUM_FOLDING_STEP __m128i LoadBlock(const uint8_t* bytes, __m128i reverse) {
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), reverse);
}

// The same block with the bits of every byte in reverse order, by two nibble lookups.
CHECKSUM_FOLDING_STEP __m128i LoadBlockReversedBits(const uint8_t* bytes, __m128i reverse) {
  const __m128i nibbles = _mm_set1_epi8(0x0F);
  // The reversed low nibble becomes the high one, and the reversed high nibble the low one.
  const __m128i lowToHigh = _mm_setr_epi8(
      0x00, static_cast<char>(0x80), 0x40, static_cast<char>(0xC0), 0x20, static_cast<char>(0xA0),
      0x60, static_cast<char>(0xE0), 0x10, static_cast<char>(0x90), 0x50, static_cast<char>(0xD0),
      0x30, static_cast<char>(0xB0), 0x70, static_cast<char>(0xF0));
  const __m128i highToLow = _mm_setr_epi8(0x0, 0x8, 0x4, 0xC, 0x2, 0xA, 0x6, 0xE, 0x1, 0x9, 0x5,
                                          0xD, 0x3, 0xB, 0x7, 0xF);
  const __m128i block = LoadBlock(bytes, reverse);
  const __m128i low = _mm_and_si128(block, nibbles);
  const __m128i high = _mm_and_si128(_mm_srli_epi16(block, 4), nibbles);
  return _mm_or_si128(_mm_shuffle_epi8(lowToHigh, low), _mm_shuffle_epi8(highToLow, high));
}

template <bool kReversedBits>
CHECKSUM_FOLDING_STEP __m128i Load(const uint8_t* bytes, __m128i reverse) {
  return kReversedBits ? LoadBlockReversedBits(bytes, reverse) : LoadBlock(bytes, reverse);
}

// x * x^d + next modulo the generator, kept to 128 bits: the high half of x times x^(d+64) and
// the low half times x^d, where powers holds x^(d+64) mod P high and x^d mod P low.
CHECKSUM_FOLDING_STEP __m128i Fold(__m128i x, __m128i powers, __m128i next) {
  const __m128i high = _mm_clmulepi64_si128(x, powers, 0x11);
  const __m128i low = _mm_clmulepi64_si128(x, powers, 0x00);
  return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// Returns the register after blocks (at least 4) blocks of 16 bytes. The register is XOR-ed
// into the first four bytes, so that what follows is the checksum of a message from register 0;
// the folded 128 bits are congruent to that message, and its register is the bytewise update of
// those 16 bytes from 0.
template <bool kReversedBits>
CHECKSUM_FOLDING uint32_t FoldBlocks(uint32_t reg, const uint8_t* bytes, uint32_t blocks) {
  const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  const __m128i byFour =
      _mm_set_epi64x(static_cast<long long>(kXTo576), static_cast<long long>(kXTo512));
  const __m128i byOne =
      _mm_set_epi64x(static_cast<long long>(kXTo192), static_cast<long long>(kXTo128));
  __m128i x0 = _mm_xor_si128(Load<kReversedBits>(bytes, reverse),
                             _mm_set_epi32(static_cast<int>(reg), 0, 0, 0));
  __m128i x1 = Load<kReversedBits>(bytes + 16, reverse);
  __m128i x2 = Load<kReversedBits>(bytes + 32, reverse);
  __m128i x3 = Load<kReversedBits>(bytes + 48, reverse);
  bytes += 64;
  blocks -= 4;
  for (; blocks >= 4; blocks -= 4, bytes += 64) {
    x0 = Fold(x0, byFour, Load<kReversedBits>(bytes, reverse));
    x1 = Fold(x1, byFour, Load<kReversedBits>(bytes + 16, reverse));
    x2 = Fold(x2, byFour, Load<kReversedBits>(bytes + 32, reverse));
    x3 = Fold(x3, byFour, Load<kReversedBits>(bytes + 48, reverse));
  }
  x0 = Fold(x0, byOne, x1);
  x0 = Fold(x0, byOne, x2);
  x0 = Fold(x0, byOne, x3);
  for (; blocks > 0; --blocks, bytes += 16)
    x0 = Fold(x0, byOne, Load<kReversedBits>(bytes, reverse));

  uint8_t folded[16];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(folded), _mm_shuffle_epi8(x0, reverse));
  uint32_t result = 0;
  PayloadChecksumSliced(&result, folded, sizeof folded);
  return result;
}

}  // namespace

bool PayloadChecksumFoldingAvailable() {
  int known = g_folding.load(std::memory_order_relaxed);
  if (known == 0) {
    known = ProcessorCanFold() ? 2 : 1;
    g_folding.store(known, std::memory_order_relaxed);
  }
  return known == 2;
}

void PayloadChecksumFolded(uint32_t* reg, const uint8_t* bytes, uint32_t count) {
  if (count >= 64 && PayloadChecksumFoldingAvailable()) {
    const uint32_t blocks = count / 16;
    *reg = FoldBlocks<false>(*reg, bytes, blocks);
    bytes += blocks * 16;
    count -= blocks * 16;
  }
  PayloadChecksumSliced(reg, bytes, count);
}

bool PayloadChecksumFoldReversedBits(uint32_t* reg, const uint8_t* bytes, uint32_t blocks) {
  if (blocks < 4 || !PayloadChecksumFoldingAvailable()) return false;
  *reg = FoldBlocks<true>(*reg, bytes, blocks);
  return true;
}

#else

bool PayloadChecksumFoldingAvailable() { return false; }

void PayloadChecksumFolded(uint32_t* reg, const uint8_t* bytes, uint32_t count) {
  PayloadChecksumSliced(reg, bytes, count);
}

bool PayloadChecksumFoldReversedBits(uint32_t*, const uint8_t*, uint32_t) { return false; }

#endif
