#include "foundation/exact_decimal.h"

#include <cmath>
#include <cstring>

namespace {

// Divides the little-endian number in limbs[0, count) by divisor in place; returns the remainder.
uint32_t DivideSmall(uint32_t* limbs, int count, uint32_t divisor) {
  uint64_t remainder = 0;
  for (int i = count - 1; i >= 0; --i) {
    uint64_t current = (remainder << 32) | limbs[i];
    limbs[i] = static_cast<uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  return static_cast<uint32_t>(remainder);
}

}  // namespace

ExactDecimal::ExactDecimal(double value) : integerCount_(0), shift_(0) {
  std::memset(fraction_, 0, sizeof fraction_);
  int exponent = 0;
  double mantissa = std::frexp(value, &exponent);
  uint64_t m = static_cast<uint64_t>(std::ldexp(mantissa, 53));
  int e = exponent - 53;  // value = m * 2^e exactly

  // The integer part as a big number (at most 1024 bits).
  uint32_t whole[34];
  std::memset(whole, 0, sizeof whole);
  if (m != 0) {
    if (e >= 0) {
      int limb = e / 32, bit = e % 32;
      whole[limb] = static_cast<uint32_t>(m << bit);
      whole[limb + 1] = static_cast<uint32_t>(bit == 0 ? m >> 32 : m >> (32 - bit));
      whole[limb + 2] = bit == 0 ? 0u : static_cast<uint32_t>(m >> (64 - bit));
    } else {
      shift_ = -e;
      uint64_t integer = shift_ >= 64 ? 0 : (m >> shift_);
      uint64_t fraction = shift_ >= 64 ? m : (m & ((uint64_t(1) << shift_) - 1));
      whole[0] = static_cast<uint32_t>(integer);
      whole[1] = static_cast<uint32_t>(integer >> 32);
      fraction_[0] = static_cast<uint32_t>(fraction);
      fraction_[1] = static_cast<uint32_t>(fraction >> 32);
    }
  }

  // Decimal digits of the integer part, nine at a time from the least significant end.
  char reversed[320];
  int count = 0;
  int used = 34;
  while (used > 0 && whole[used - 1] == 0) --used;
  while (used > 0) {
    uint32_t chunk = DivideSmall(whole, used, 1000000000u);
    while (used > 0 && whole[used - 1] == 0) --used;
    for (int i = 0; i < 9 && (used > 0 || chunk != 0); ++i) {
      reversed[count++] = static_cast<char>('0' + chunk % 10);
      chunk /= 10;
    }
  }
  if (count == 0) reversed[count++] = '0';
  for (int i = 0; i < count; ++i) integer_[i] = reversed[count - 1 - i];
  integer_[count] = 0;
  integerCount_ = count;
}

int ExactDecimal::NextFractionDigit() {
  if (shift_ == 0) return 0;
  // fraction * 10: the bits at and above shift_ are the digit.
  uint64_t carry = 0;
  int top = shift_ / 32 + 1;
  for (int i = 0; i <= top && i < kLimbs; ++i) {
    uint64_t product = static_cast<uint64_t>(fraction_[i]) * 10 + carry;
    fraction_[i] = static_cast<uint32_t>(product);
    carry = product >> 32;
  }
  int limb = shift_ / 32, bit = shift_ % 32;
  uint64_t high = (static_cast<uint64_t>(fraction_[limb + 1]) << 32) | fraction_[limb];
  int digit = static_cast<int>((high >> bit) & 0xF);
  fraction_[limb] &= bit == 0 ? 0u : ((1u << bit) - 1);
  fraction_[limb + 1] = 0;
  return digit;
}

bool ExactDecimal::FractionExhausted() const {
  for (int i = 0; i < kLimbs; ++i)
    if (fraction_[i]) return false;
  return true;
}
