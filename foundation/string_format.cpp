// The formatting members of both string types, on top of the format engine.
#include <cstring>
#include <utility>

#include "foundation/format_engine.h"
#include "foundation/strings.h"

template <typename Char>
int BasicString<Char>::FormatRangeV(const Char* format, int start, int count, va_list args) {
  const uint32_t c = chars_ ? Header()->capacity : 0;
  bool aliased = false;
  va_list measure;
  va_copy(measure, args);
  const uint32_t k = FormatMeasure(format, measure, chars_, chars_ + c, &aliased);
  va_end(measure);

  // -1 means the end (start) or everything (count); a range outside the string is clipped to it.
  const uint32_t length = Length();
  uint32_t i = start < 0 ? length : static_cast<uint32_t>(start);
  if (i > length) i = length;
  uint32_t n = count < 0 ? length : static_cast<uint32_t>(count);
  if (n > length - i) n = length - i;
  const uint32_t trailing = length - i - n;
  const uint32_t m = length - n + k + 1;

  const bool shared = chars_ && Header()->references != 1;
  if (!shared && !aliased) {
    // In place: the trailing characters move before a shrink and after a growth.
    if (k < n) std::memmove(chars_ + i + k, chars_ + i + n, trailing * sizeof(Char));
    SetLength(m);
    if (k > n) std::memmove(chars_ + i + k, chars_ + i + n, trailing * sizeof(Char));
    FormatEngine(chars_ + i, k, format, args);
    return static_cast<int>(k);
  }

  // A shared buffer must not change, and arguments that point into this one must still read its
  // old text: the result goes into a new buffer with the capacity setting the length would give.
  uint32_t capacity = m;
  StringAllocator allocator = nullptr;
  if (!shared) {
    allocator = Header()->allocator;
    if (m <= c && m >= c / 2) capacity = c;
    else if (m > c && m <= 2ull * c) capacity = 2 * c;
  }
  BasicString fresh;
  fresh.SetLength(capacity, allocator);
  if (capacity != m) fresh.SetLength(m);
  std::memcpy(fresh.chars_, chars_, i * sizeof(Char));
  std::memcpy(fresh.chars_ + i + k, chars_ + i + n, trailing * sizeof(Char));
  FormatEngine(fresh.chars_ + i, k, format, args);
  *this = std::move(fresh);
  return static_cast<int>(k);
}

template <typename Char>
int BasicString<Char>::FormatRange(const Char* format, int start, int count, ...) {
  va_list args;
  va_start(args, count);
  int n = FormatRangeV(format, start, count, args);
  va_end(args);
  return n;
}

template <typename Char> int BasicString<Char>::Format(const Char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = FormatRangeV(format, 0, -1, args);
  va_end(args);
  return n;
}

template <typename Char> int BasicString<Char>::AppendFormat(const Char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = FormatRangeV(format, -1, 0, args);
  va_end(args);
  return n;
}

template <typename Char>
BasicString<Char> BasicString<Char>::Formatted(const Char* format, ...) {
  va_list args;
  va_start(args, format);
  BasicString result;
  result.FormatRangeV(format, 0, -1, args);
  va_end(args);
  return result;
}

#define AURALIS_FORMAT_MEMBERS(Char)                                                   \
  template int BasicString<Char>::FormatRangeV(const Char*, int, int, va_list);        \
  template int BasicString<Char>::FormatRange(const Char*, int, int, ...);             \
  template int BasicString<Char>::Format(const Char*, ...);                            \
  template int BasicString<Char>::AppendFormat(const Char*, ...);                      \
  template BasicString<Char> BasicString<Char>::Formatted(const Char*, ...);

AURALIS_FORMAT_MEMBERS(WideChar)
AURALIS_FORMAT_MEMBERS(NarrowChar)
