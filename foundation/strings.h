// Reference-counted strings of two widths sharing one design: a single pointer to the first
// character, a 16-byte header in front of it, copy-on-write when a shared buffer changes.
// Plain C++17; no system headers.
#pragma once

#include <cstdarg>
#include <cstdint>

typedef char16_t WideChar;
typedef char NarrowChar;

// Resizes the block that starts kStringHeaderBytes (16 on the targets) before *chars to
// bytes + kStringHeaderBytes (bytes != 0; no block yet when *chars is null), or frees it
// (bytes == 0). out: *chars points at the new characters, or null on failure/free.
// Returns non-zero on success.
typedef int (*StringAllocator)(void** chars, uint32_t bytes);

// The C runtime allocator; the only one the programs use.
int DefaultStringAllocator(void** chars, uint32_t bytes);

// The header in front of every buffer. On the 32-bit targets it is exactly 16 bytes.
struct StringHeader {
  int32_t references;      // changed only by interlocked increment and decrement
  uint32_t lengthPlusOne;  // characters in use, terminator included
  uint32_t capacity;       // characters the buffer has room for, terminator included
  StringAllocator allocator;
};

// Bytes from the start of a block to its first character: 16 on the 32-bit targets (the layout
// the engine shares), larger only in native 64-bit builds of the tools.
constexpr uint32_t kStringHeaderBytes = sizeof(StringHeader);
static_assert(sizeof(void*) != 4 || kStringHeaderBytes == 16, "string header must be 16 bytes");

template <typename Char> class BasicString;
typedef BasicString<WideChar> WideString;
typedef BasicString<NarrowChar> NarrowString;

template <typename Char> struct OtherWidth;
template <> struct OtherWidth<WideChar> { typedef NarrowChar Type; };
template <> struct OtherWidth<NarrowChar> { typedef WideChar Type; };

template <typename Char>
class BasicString {
 public:
  typedef typename OtherWidth<Char>::Type Other;

  BasicString() : chars_(nullptr) {}
  BasicString(const BasicString& other);
  BasicString(BasicString&& other) noexcept : chars_(other.chars_) { other.chars_ = nullptr; }
  // A copy of count characters (-1: to the terminator); a null pointer gives a null string.
  explicit BasicString(const Char* text, int count = -1);
  // A converted copy of count characters of the other width.
  explicit BasicString(const Other* text, int count = -1);
  // A converted copy of the other string type (-1: all of it).
  explicit BasicString(const BasicString<Other>& other, int count = -1);
  ~BasicString() { Release(); }

  BasicString& operator=(const BasicString& other);
  BasicString& operator=(BasicString&& other) noexcept;

  // Drops one reference; the string becomes null.
  void Release();
  // Becomes a copy of count characters of text (-1: to the terminator); null text: null string.
  void Assign(const Char* text, int count = -1, StringAllocator allocator = nullptr);
  // Adds count characters at the end; null text changes nothing.
  void Append(const Char* text, int count = -1, StringAllocator allocator = nullptr);
  // As Assign and Append, converting each character from the other width.
  void AssignConverting(const Other* text, int count = -1);
  void AppendConverting(const Other* text, int count = -1);

  uint32_t Length() const { return chars_ ? Header()->lengthPlusOne - 1 : 0; }
  bool IsNull() const { return chars_ == nullptr; }
  const Char* Data() const { return chars_; }
  // Writable characters; the caller makes the buffer unique first (MakeUnique, PrepareBuffer).
  Char* MutableData() { return chars_; }
  const StringHeader* Header() const {
    return reinterpret_cast<const StringHeader*>(reinterpret_cast<const char*>(chars_) -
                                                 kStringHeaderBytes);
  }

  // Same length and characters, no case folding; null equals null and empty.
  bool Equals(const BasicString& other) const;
  // Index of the first occurrence of needle at or after start, or -1.
  int Find(const BasicString& needle, bool caseSensitive, int start = 0) const;
  // The range [start, start + count); negative start/count count from the end (-1 = end).
  BasicString Mid(int start, int count) const;
  // True when at least one character is not tab, line feed, carriage return or space.
  bool HasText() const;
  // An unshared buffer of exactly n characters (content of a shared buffer is not kept).
  // Returns the writable characters.
  Char* PrepareBuffer(uint32_t n);
  // Unshares the buffer, keeping the length.
  void MakeUnique();
  // The core of every writing operation: m = new length plus one.
  void SetLength(uint32_t m, StringAllocator allocator = nullptr);

  // Formatting through the program's own format engine (format_engine.h).
  // Replaces count characters at start (-1: the end) with the formatted text (count -1: all of
  // it; a range outside the string is clipped to it); returns the characters produced. The
  // arguments may point into this string: they are read as it was before the call.
  int FormatRangeV(const Char* format, int start, int count, va_list args);
  int FormatRange(const Char* format, int start, int count, ...);
  int Format(const Char* format, ...);
  int AppendFormat(const Char* format, ...);
  static BasicString Formatted(const Char* format, ...);

 private:
  StringHeader* MutableHeader() {
    return reinterpret_cast<StringHeader*>(reinterpret_cast<char*>(chars_) - kStringHeaderBytes);
  }
  void AssignOrAppend(const Char* text, int count, StringAllocator allocator, bool replace);
  template <typename From> void ConvertIn(const From* text, int count, bool replace);

  Char* chars_;
};

// Negative, zero or positive. Same pointer (two nulls included): 0; a null sorts after
// everything with a buffer. count -1 compares whole strings, otherwise at most count characters.
// Case-insensitive folds only A-Z.
int Compare(const WideChar* a, const WideChar* b, bool caseSensitive, int count = -1);
int Compare(const NarrowChar* a, const NarrowChar* b, bool caseSensitive, int count = -1);
// The wide string is converted to narrow first.
int Compare(const WideChar* a, const NarrowChar* b, bool caseSensitive, int count = -1);

// Returns text with A-Z turned to a-z, the folding of the comparisons without case (a null
// text gives a null string; text itself is never written).
WideString FoldedAZ(const WideString& text);

// Character counts up to the terminator (0 for null).
uint32_t TextLength(const WideChar* text);
uint32_t TextLength(const NarrowChar* text);

// The one conversion between widths: every character is converted; a wide character above 255
// becomes 0xFE. Exactly count characters are read and written (no terminator is added).
void ConvertText(NarrowChar* to, const WideChar* from, uint32_t count);
void ConvertText(WideChar* to, const NarrowChar* from, uint32_t count);

extern template class BasicString<WideChar>;
extern template class BasicString<NarrowChar>;
