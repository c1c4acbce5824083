#include "foundation/strings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

// No operation handles a failed allocation, so the program ends here with a short report.
[[noreturn]] void OutOfMemory() {
  std::fputs("Out of memory.\n", stderr);
  std::abort();
}

template <typename Char> uint32_t BoundedLength(const Char* text, uint32_t limit) {
  uint32_t n = 0;
  while (n < limit && text[n]) ++n;
  return n;
}

template <typename Char> Char FoldAZ(Char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<Char>(c + ('a' - 'A')) : c;
}

template <typename Char>
int CompareChars(const Char* a, const Char* b, bool caseSensitive, int count) {
  if (a == b) return 0;
  if (!a) return 1;
  if (!b) return -1;
  typedef typename std::conditional<sizeof(Char) == 1, unsigned char, uint16_t>::type Unit;
  for (uint32_t i = 0; count < 0 || i < static_cast<uint32_t>(count); ++i) {
    Unit x = static_cast<Unit>(caseSensitive ? a[i] : FoldAZ(a[i]));
    Unit y = static_cast<Unit>(caseSensitive ? b[i] : FoldAZ(b[i]));
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

}  // namespace

int DefaultStringAllocator(void** chars, uint32_t bytes) {
  void* block = *chars ? static_cast<char*>(*chars) - kStringHeaderBytes : nullptr;
  if (bytes == 0) {
    std::free(block);
    *chars = nullptr;
    return 1;
  }
  if (bytes > UINT32_MAX - kStringHeaderBytes) {
    *chars = nullptr;
    return 0;
  }
  void* grown = std::realloc(block, static_cast<size_t>(bytes) + kStringHeaderBytes);
  *chars = grown ? static_cast<char*>(grown) + kStringHeaderBytes : nullptr;
  return grown ? 1 : 0;
}

WideString FoldedAZ(const WideString& text) {
  WideString folded(text);
  if (folded.Length() == 0) return folded;
  folded.MakeUnique();
  WideChar* chars = folded.MutableData();
  for (uint32_t i = 0; i < folded.Length(); ++i) chars[i] = FoldAZ(chars[i]);
  return folded;
}

int Compare(const WideChar* a, const WideChar* b, bool caseSensitive, int count) {
  return CompareChars(a, b, caseSensitive, count);
}

int Compare(const NarrowChar* a, const NarrowChar* b, bool caseSensitive, int count) {
  return CompareChars(a, b, caseSensitive, count);
}

int Compare(const WideChar* a, const NarrowChar* b, bool caseSensitive, int count) {
  if (!a && !b) return 0;
  if (!a) return 1;
  if (!b) return -1;
  NarrowString narrow(a);
  return CompareChars(narrow.Data(), b, caseSensitive, count);
}

template <typename Char>
BasicString<Char>::BasicString(const BasicString& other) : chars_(other.chars_) {
  if (chars_) __atomic_add_fetch(&MutableHeader()->references, 1, __ATOMIC_SEQ_CST);
}

template <typename Char>
BasicString<Char>::BasicString(const Char* text, int count) : chars_(nullptr) {
  Assign(text, count);
}

template <typename Char>
BasicString<Char>::BasicString(const Other* text, int count) : chars_(nullptr) {
  AssignConverting(text, count);
}

template <typename Char>
BasicString<Char>::BasicString(const BasicString<Other>& other, int count) : chars_(nullptr) {
  AssignConverting(other.Data(), count < 0 ? static_cast<int>(other.Length()) : count);
}

template <typename Char>
BasicString<Char>& BasicString<Char>::operator=(const BasicString& other) {
  Char* shared = other.chars_;
  if (shared) {
    StringHeader* header = reinterpret_cast<StringHeader*>(
        reinterpret_cast<char*>(shared) - kStringHeaderBytes);
    __atomic_add_fetch(&header->references, 1, __ATOMIC_SEQ_CST);
  }
  Release();
  chars_ = shared;
  return *this;
}

template <typename Char>
BasicString<Char>& BasicString<Char>::operator=(BasicString&& other) noexcept {
  if (this != &other) {
    Release();
    chars_ = other.chars_;
    other.chars_ = nullptr;
  }
  return *this;
}

template <typename Char> void BasicString<Char>::Release() {
  if (!chars_) return;
  StringHeader* header = MutableHeader();
  if (__atomic_sub_fetch(&header->references, 1, __ATOMIC_SEQ_CST) == 0) {
    void* chars = chars_;
    header->allocator(&chars, 0);
  }
  chars_ = nullptr;
}

template <typename Char> void BasicString<Char>::SetLength(uint32_t m, StringAllocator allocator) {
  if (m == 0) m = 1;
  if (!allocator) allocator = DefaultStringAllocator;
  if (m > (UINT32_MAX - kStringHeaderBytes) / sizeof(Char)) OutOfMemory();

  if (chars_ && Header()->references != 1) {
    void* fresh = nullptr;
    if (!allocator(&fresh, m * static_cast<uint32_t>(sizeof(Char)))) OutOfMemory();
    StringHeader* header =
        reinterpret_cast<StringHeader*>(static_cast<char*>(fresh) - kStringHeaderBytes);
    header->references = 1;
    header->lengthPlusOne = m;
    header->capacity = m;
    header->allocator = allocator;
    Char* chars = static_cast<Char*>(fresh);
    uint32_t keep = Header()->lengthPlusOne < m ? Header()->lengthPlusOne : m;
    if (keep > 1) std::memcpy(chars, chars_, (keep - 1) * sizeof(Char));
    chars[m - 1] = 0;
    Release();
    chars_ = chars;
    return;
  }

  uint32_t c = chars_ ? Header()->capacity : 0;
  if (m > c || m < c / 2) {
    uint32_t d = (m > c && m <= 2ull * c) ? 2 * c : m;
    if (d > (UINT32_MAX - kStringHeaderBytes) / sizeof(Char)) d = m;
    void* block = chars_;
    StringAllocator use = chars_ ? Header()->allocator : allocator;
    if (!use(&block, d * static_cast<uint32_t>(sizeof(Char)))) OutOfMemory();
    bool created = chars_ == nullptr;
    chars_ = static_cast<Char*>(block);
    StringHeader* header = MutableHeader();
    if (created) {
      header->references = 1;
      header->allocator = allocator;
    }
    header->capacity = d;
  }
  MutableHeader()->lengthPlusOne = m;
  chars_[m - 1] = 0;
}

template <typename Char>
void BasicString<Char>::AssignOrAppend(const Char* text, int count, StringAllocator allocator,
                                       bool replace) {
  if (!text) {
    if (replace) Release();
    return;
  }
  uint32_t n = count < 0 ? TextLength(text) : static_cast<uint32_t>(count);
  // Text that lies inside this buffer may move when the buffer is resized: copy it first.
  if (chars_ && text >= chars_ && text < chars_ + Header()->capacity) {
    BasicString copy(text, static_cast<int>(BoundedLength(text, n)));
    AssignOrAppend(copy.Data(), static_cast<int>(n), allocator, replace);
    return;
  }
  uint32_t s = replace ? 0 : Length();
  SetLength(s + n + 1, allocator);
  uint32_t available = BoundedLength(text, n);
  std::memcpy(chars_ + s, text, available * sizeof(Char));
  std::memset(chars_ + s + available, 0, (n - available) * sizeof(Char));
  chars_[s + n] = 0;
}

template <typename Char>
void BasicString<Char>::Assign(const Char* text, int count, StringAllocator allocator) {
  AssignOrAppend(text, count, allocator, true);
}

template <typename Char>
void BasicString<Char>::Append(const Char* text, int count, StringAllocator allocator) {
  AssignOrAppend(text, count, allocator, false);
}

template <typename Char>
template <typename From>
void BasicString<Char>::ConvertIn(const From* text, int count, bool replace) {
  if (!text) {
    if (replace) Release();
    return;
  }
  uint32_t n = count < 0 ? TextLength(text) : static_cast<uint32_t>(count);
  uint32_t s = replace ? 0 : Length();
  SetLength(s + n + 1);
  uint32_t available = BoundedLength(text, n);
  ConvertText(chars_ + s, text, available);
  std::memset(chars_ + s + available, 0, (n - available) * sizeof(Char));
  chars_[s + n] = 0;
}

template <typename Char> void BasicString<Char>::AssignConverting(const Other* text, int count) {
  ConvertIn(text, count, true);
}

template <typename Char> void BasicString<Char>::AppendConverting(const Other* text, int count) {
  ConvertIn(text, count, false);
}

template <typename Char> bool BasicString<Char>::Equals(const BasicString& other) const {
  uint32_t n = Length();
  if (n != other.Length()) return false;
  return n == 0 || std::memcmp(chars_, other.chars_, n * sizeof(Char)) == 0;
}

template <typename Char>
int BasicString<Char>::Find(const BasicString& needle, bool caseSensitive, int start) const {
  uint32_t length = Length();
  uint32_t needleLength = needle.Length();
  if (!chars_ || needleLength == 0) return -1;
  if (start < 0) start = 0;
  if (static_cast<uint32_t>(start) > length) return -1;
  Char first = caseSensitive ? needle.chars_[0] : FoldAZ(needle.chars_[0]);
  for (uint32_t i = static_cast<uint32_t>(start); chars_[i]; ++i) {
    Char c = caseSensitive ? chars_[i] : FoldAZ(chars_[i]);
    if (c == first &&
        CompareChars(chars_ + i, needle.chars_, caseSensitive, static_cast<int>(needleLength)) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

template <typename Char> BasicString<Char> BasicString<Char>::Mid(int start, int count) const {
  if (start == 0 && count == -1) return *this;
  if (!chars_) return BasicString();
  int length = static_cast<int>(Length());
  if (start < 0) start = length + 1 + start;
  if (count < 0) count = length - start + 1 + count;
  // Ranges outside the string are clipped so that nothing outside the buffer is read.
  if (start < 0) start = 0;
  if (start > length) start = length;
  if (count < 0) count = 0;
  if (count > length - start) count = length - start;
  return BasicString(chars_ + start, count);
}

template <typename Char> bool BasicString<Char>::HasText() const {
  if (!chars_) return false;
  for (const Char* p = chars_; *p; ++p)
    if (*p != 9 && *p != 10 && *p != 13 && *p != 32) return true;
  return false;
}

template <typename Char> Char* BasicString<Char>::PrepareBuffer(uint32_t n) {
  if (chars_ && Header()->references > 1) Release();
  SetLength(n + 1);
  chars_[n] = 0;
  return chars_;
}

template <typename Char> void BasicString<Char>::MakeUnique() { SetLength(Length() + 1); }

template class BasicString<WideChar>;
template class BasicString<NarrowChar>;
