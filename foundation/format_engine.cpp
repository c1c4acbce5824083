#include "foundation/format_engine.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "foundation/exact_decimal.h"

namespace {

// Where the characters go: a bounded destination, or nowhere while measuring.
template <typename Char> struct Sink {
  Char* destination;
  uint32_t capacity;
  uint32_t written;   // characters stored in destination
  uint32_t produced;  // characters the text has so far (what %n reports)
  // Pointer arguments are checked against [watchBegin, watchEnd) when watchEnd is set.
  const void* watchBegin;
  const void* watchEnd;
  bool pointsInto;

  template <typename T> const T* Watch(const T* p) {
    if (watchEnd && p) {
      const char* c = reinterpret_cast<const char*>(p);
      if (c >= static_cast<const char*>(watchBegin) && c < static_cast<const char*>(watchEnd))
        pointsInto = true;
    }
    return p;
  }

  void Put(Char c) {
    if (produced < kFormatCountLimit) ++produced;
    if (destination && written < capacity) destination[written++] = c;
  }
  void Repeat(Char c, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) Put(c);
  }
  void Ascii(const char* text, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) Put(static_cast<Char>(static_cast<unsigned char>(text[i])));
  }
};

enum Phase { kFlags, kWidth, kPrecision, kAfterSize };

// The state of one directive.
struct Directive {
  bool left = false, plus = false, blank = false, alternate = false, zero = false, dot = false;
  uint32_t width = 0, precision = 0;  // each 0 to 1023
  int size = 0;                       // 1 = h, 2 = l
  Phase phase = kFlags;
};

// Blanks in front, the sign, then zeros up to the width when the zero flag asks for them; what
// remains of the width goes after the text when left-justified (zeros with the zero flag).
template <typename Char> struct Padding {
  uint32_t fill;
  const Directive& d;
  void Before(Sink<Char>& out, char sign) const {
    if (!d.left && !d.zero) out.Repeat(' ', fill);
    if (sign) out.Put(static_cast<Char>(sign));
  }
  void Zeros(Sink<Char>& out) const {
    if (!d.left && d.zero) out.Repeat('0', fill);
  }
  void After(Sink<Char>& out) const {
    if (d.left) out.Repeat(d.zero ? '0' : ' ', fill);
  }
};

inline uint32_t FillFor(uint32_t width, uint32_t length) {
  return width > length ? width - length : 0;
}

char SignFor(const Directive& d, bool negative) {
  if (negative) return '-';
  if (d.plus) return '+';
  if (d.blank) return ' ';
  return 0;
}

template <typename Char>
void FormatInteger(Sink<Char>& out, const Directive& d, char conversion, uint32_t raw) {
  const bool decimalSigned = conversion == 'd' || conversion == 'i';
  uint32_t value = d.size == 1 ? (raw & 0xFFFFu) : raw;
  bool negative = decimalSigned && d.size != 1 && static_cast<int32_t>(value) < 0;
  uint32_t magnitude = negative ? 0u - value : value;
  char sign = decimalSigned ? SignFor(d, negative) : 0;

  uint32_t base = 10;
  if (conversion == 'o') base = 8;
  if (conversion == 'x' || conversion == 'X' || conversion == 'p') base = 16;
  const char* digitSet = (conversion == 'x') ? "0123456789abcdef" : "0123456789ABCDEF";
  uint32_t precision = conversion == 'p' ? 8 : d.precision;
  if (precision == 0) precision = 1;

  char digits[12];
  uint32_t count = 0;
  for (uint32_t v = magnitude; v != 0; v /= base) digits[count++] = digitSet[v % base];
  uint32_t precisionZeros = precision > count ? precision - count : 0;

  const char* prefix = "";
  if (d.alternate) {
    if (conversion == 'x') prefix = "0x";
    if (conversion == 'X' || conversion == 'p') prefix = "0X";
    if (conversion == 'o') prefix = "o";
  }
  // The prefix counts neither against the width nor in the text.
  uint32_t length = (sign ? 1 : 0) + count + precisionZeros;
  Padding<Char> pad{FillFor(d.width, length), d};
  pad.Before(out, sign);
  out.Ascii(prefix, static_cast<uint32_t>(std::strlen(prefix)));
  pad.Zeros(out);
  out.Repeat('0', precisionZeros);
  while (count > 0) out.Put(static_cast<Char>(digits[--count]));
  pad.After(out);
}

// s prints text of the engine's own width, S converts text of the other width.
template <typename Char, typename From>
void FormatText(Sink<Char>& out, const Directive& d, const From* text) {
  static const From kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
  if (!text) text = kNull;
  uint32_t width = d.width;
  uint32_t length = 0;
  if (d.dot) {
    while (length < d.precision && text[length]) ++length;
    if (width < d.precision) width = d.precision;
  } else {
    length = TextLength(text);
  }
  Padding<Char> pad{FillFor(width, length), d};
  pad.Before(out, 0);
  pad.Zeros(out);
  for (uint32_t i = 0; i < length; ++i) {
    if constexpr (std::is_same<Char, From>::value) {
      out.Put(text[i]);
    } else {
      Char c;
      ConvertText(&c, &text[i], 1);
      out.Put(c);
    }
  }
  pad.After(out);
}

// Adds one unit at the last of count digits, carrying leftwards; returns true when the carry
// ran out of the first digit (the digits are then all '0' and a leading '1' is missing).
bool RoundUp(char* digits, int count) {
  for (int i = count - 1; i >= 0; --i) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

// Longest body: 309 integer digits, a carry digit, ".", 1023 fraction digits, "e+308".
constexpr int kFloatBody = 1400;

template <typename Char>
void FormatFloat(Sink<Char>& out, const Directive& d, char conversion, double value) {
  value *= d.size == 1 ? 1.0000002384185791 : 1.0000000000000004;
  char body[kFloatBody];
  int length = 0;
  char sign;

  if (std::isinf(value) || std::isnan(value)) {
    sign = SignFor(d, std::signbit(value));
    if (!sign) sign = ' ';
    std::memcpy(body, std::isinf(value) ? "INF" : "NaN", 3);
    length = 3;
  } else {
    sign = SignFor(d, value < 0);
    ExactDecimal exact(std::fabs(value));
    int p = d.dot ? static_cast<int>(d.precision) : 6;

    // Every digit the layouts below may need: the integer digits, then p + 1 fraction digits
    // (the last one only decides the rounding).
    char digits[kFloatBody];
    int integerCount = exact.IntegerCount();
    std::memcpy(digits, exact.IntegerDigits(), integerCount);
    int exactAfter = exact.FractionExhausted() ? 0 : -1;  // fraction digits before the end
    for (int i = 0; i <= p; ++i) {
      digits[integerCount + i] = static_cast<char>('0' + exact.NextFractionDigit());
      if (exactAfter < 0 && exact.FractionExhausted()) exactAfter = i + 1;
    }
    // Without "#", fraction digits that are exactly zero to the end are not printed.
    if (!d.alternate && exactAfter >= 0 && exactAfter < p) p = exactAfter;

    const bool isFixed = conversion == 'f';
    const bool isGeneral = conversion == 'g' || conversion == 'G';
    const bool valueAtLeastOne = !(integerCount == 1 && digits[0] == '0');
    int x = valueAtLeastOne ? integerCount - 1 : 0;
    int fractionCount;  // fraction digits printed
    int exponent = -1;  // -1: fixed form

    if (isFixed || p > x) {
      fractionCount = isFixed ? p : (p - (x + 1) > 0 ? p - (x + 1) : 0);
      int kept = integerCount + fractionCount;
      bool carried = digits[kept] >= '5' && RoundUp(digits, kept);
      if (carried) body[length++] = '1';
      std::memcpy(body + length, digits, integerCount);
      length += integerCount;
      if (fractionCount > 0 || d.alternate) body[length++] = '.';
      std::memcpy(body + length, digits + integerCount, fractionCount);
      length += fractionCount;
    } else {
      // One integer digit and p - 1 fraction digits; the value is at least 10^p here.
      int significant = p > 0 ? p : 1;
      exponent = x;
      if (digits[significant] >= '5' && RoundUp(digits, significant)) {
        digits[0] = '1';
        ++exponent;
      }
      fractionCount = significant - 1;
      body[length++] = digits[0];
      if (fractionCount > 0 || d.alternate) body[length++] = '.';
      std::memcpy(body + length, digits + 1, fractionCount);
      length += fractionCount;
    }
    if (isGeneral) {
      while (fractionCount > 0 && body[length - 1] == '0') {
        --length;
        --fractionCount;
      }
      if (fractionCount == 0 && body[length - 1] == '.') --length;
    }
    if (exponent >= 0) {
      body[length++] = (conversion == 'E' || conversion == 'G') ? 'E' : 'e';
      body[length++] = '+';
      body[length++] = static_cast<char>('0' + exponent / 100 % 10);
      body[length++] = static_cast<char>('0' + exponent / 10 % 10);
      body[length++] = static_cast<char>('0' + exponent % 10);
    }
  }

  Padding<Char> pad{FillFor(d.width, static_cast<uint32_t>(length + (sign ? 1 : 0))), d};
  pad.Before(out, sign);
  pad.Zeros(out);
  out.Ascii(body, static_cast<uint32_t>(length));
  pad.After(out);
}

template <typename Char>
uint32_t Run(Sink<Char>& out, const Char* format, va_list* args) {
  typedef typename OtherWidth<Char>::Type Other;
  Char* const destination = out.destination;
  const uint32_t capacity = out.capacity;
  if (destination && capacity == 0) return 0;
  const Char* p = format;
  while (p && *p) {
    if (*p != '%') {
      out.Put(*p++);
      continue;
    }
    ++p;
    Directive d;
    bool open = true;
    while (open) {
      Char c = *p;
      if (c == 0) {
        p = nullptr;  // the format ended inside a directive: so does the output
        break;
      }
      ++p;
      switch (c) {
        case '-': d.left = true; break;
        case '+': d.plus = true; break;
        case ' ': d.blank = true; break;
        case '#': d.alternate = true; break;
        case '0':
          if (d.phase == kFlags) {
            d.zero = true;
            break;
          }
          [[fallthrough]];
        case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8':
        case '9': {
          uint32_t digit = static_cast<uint32_t>(c - '0');
          if (d.phase == kFlags || d.phase == kWidth) {
            d.phase = kWidth;
            d.width = (d.width * 10 + digit) % 1024;
          } else if (d.phase == kPrecision) {
            d.precision = (d.precision * 10 + digit) % 1024;
          }
          break;
        }
        case '.':
          if (d.phase != kAfterSize) {
            d.phase = kPrecision;
            d.dot = true;
          }
          break;
        case '*':
          if (d.phase == kFlags || d.phase == kWidth) {
            d.width = va_arg(*args, uint32_t) & 1023u;
            d.phase = kWidth;
          } else if (d.phase == kPrecision) {
            d.precision = va_arg(*args, uint32_t) & 1023u;
          }
          break;
        case 'h': d.size = 1; d.phase = kAfterSize; break;
        case 'l': d.size = 2; d.phase = kAfterSize; break;
        case '%': out.Put('%'); open = false; break;
        case 'c': case 'C':
          out.Put(static_cast<Char>(va_arg(*args, uint32_t)));
          open = false;
          break;
        case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'p':
          FormatInteger(out, d, static_cast<char>(c), va_arg(*args, uint32_t));
          open = false;
          break;
        case 's':
          FormatText<Char, Char>(out, d, out.Watch(va_arg(*args, const Char*)));
          open = false;
          break;
        case 'S':
          FormatText<Char, Other>(out, d, out.Watch(va_arg(*args, const Other*)));
          open = false;
          break;
        case 'e': case 'E': case 'f': case 'g': case 'G':
          FormatFloat(out, d, static_cast<char>(c), va_arg(*args, double));
          open = false;
          break;
        case 'n': {
          int32_t* target = va_arg(*args, int32_t*);
          out.Watch(target);
          if (target) *target = static_cast<int32_t>(out.produced);
          open = false;
          break;
        }
        default:
          open = false;  // not a conversion: the directive is dropped
          break;
      }
    }
  }
  if (!destination) return out.produced;
  if (out.written < capacity) destination[out.written] = 0;
  return out.written;
}

template <typename Char>
uint32_t Engine(Char* destination, uint32_t capacity, const Char* format, va_list args,
                const void* begin, const void* end, bool* pointsInto) {
  Sink<Char> out{destination, capacity, 0, 0, begin, end, false};
  va_list own;
  va_copy(own, args);
  uint32_t n = Run(out, format, &own);
  va_end(own);
  if (pointsInto) *pointsInto = out.pointsInto;
  return n;
}

}  // namespace

uint32_t FormatEngine(WideChar* destination, uint32_t capacity, const WideChar* format,
                      va_list args) {
  return Engine(destination, capacity, format, args, nullptr, nullptr, nullptr);
}

uint32_t FormatEngine(NarrowChar* destination, uint32_t capacity, const NarrowChar* format,
                      va_list args) {
  return Engine(destination, capacity, format, args, nullptr, nullptr, nullptr);
}

uint32_t FormatMeasure(const WideChar* format, va_list args, const void* begin, const void* end,
                       bool* pointsInto) {
  return Engine(static_cast<WideChar*>(nullptr), 0, format, args, begin, end, pointsInto);
}

uint32_t FormatMeasure(const NarrowChar* format, va_list args, const void* begin,
                       const void* end, bool* pointsInto) {
  return Engine(static_cast<NarrowChar*>(nullptr), 0, format, args, begin, end, pointsInto);
}

uint32_t FormatInto(WideChar* destination, uint32_t capacity, const WideChar* format, ...) {
  va_list args;
  va_start(args, format);
  uint32_t n = FormatEngine(destination, capacity, format, args);
  va_end(args);
  return n;
}

uint32_t FormatInto(NarrowChar* destination, uint32_t capacity, const NarrowChar* format, ...) {
  va_list args;
  va_start(args, format);
  uint32_t n = FormatEngine(destination, capacity, format, args);
  va_end(args);
  return n;
}
