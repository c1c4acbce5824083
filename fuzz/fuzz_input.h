// Reading a fuzzer's input piece by piece: bytes, small numbers and separated parts. Past the
// end every read gives zero or an empty part, so targets never read outside the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/strings.h"

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool AtEnd() const { return at_ >= size_; }
  size_t Left() const { return size_ - at_; }
  const uint8_t* Here() const { return data_ + at_; }

  // The next byte, or 0 past the end.
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

  // The bytes up to the next separator (consumed, not returned) or the end.
  std::string Part(uint8_t separator) {
    const size_t start = at_;
    while (at_ < size_ && data_[at_] != separator) ++at_;
    std::string part(reinterpret_cast<const char*>(data_ + start), at_ - start);
    if (at_ < size_) ++at_;
    return part;
  }

  // Everything not read yet.
  std::string Rest() {
    std::string rest(reinterpret_cast<const char*>(data_ + at_), size_ - at_);
    at_ = size_;
    return rest;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A check that holds for every input; a broken one aborts, which the fuzzer reports.
inline void FuzzCheck(bool condition) {
  if (!condition) std::abort();
}

// Text of bytes as both string widths; an embedded zero ends the text as it would in the programs.
inline NarrowString NarrowOf(const std::string& bytes) {
  return NarrowString(bytes.c_str(), static_cast<int>(TextLength(bytes.c_str())));
}
inline WideString WideOf(const std::string& bytes) {
  WideString text;
  text.AssignConverting(bytes.c_str(), static_cast<int>(TextLength(bytes.c_str())));
  return text;
}
