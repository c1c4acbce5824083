// The exact decimal digits of a finite, non-negative double, for the format engine's
// floating-point conversions. A double is M * 2^E exactly, so its integer part is a big integer
// and its fraction a terminating binary fraction: both are expanded without rounding error.
// Plain C++17; no system headers.
#pragma once

#include <cstdint>

class ExactDecimal {
 public:
  // value must be finite and not negative.
  explicit ExactDecimal(double value);

  // The integer part's digits as ASCII, most significant first; "0" for a value below 1.
  const char* IntegerDigits() const { return integer_; }
  int IntegerCount() const { return integerCount_; }

  // The next digit (0-9) of the fraction; 0 once the fraction is used up.
  int NextFractionDigit();
  // True when every fraction digit still to come is 0.
  bool FractionExhausted() const;

 private:
  static constexpr int kLimbs = 38;  // up to 1126 fraction bits plus room for the digit
  char integer_[320];
  int integerCount_;
  uint32_t fraction_[kLimbs];  // the fraction is fraction_ / 2^shift_
  int shift_;
};
