// The string operations on top of the format engine (FormatRange, AppendFormat, Format,
// Formatted) in both widths: fuzzed text, range, format, a buffer shared or not, and arguments
// that point into the string itself (then without %n and %S, which would misuse them).
#include <cstdarg>

#include "format_arguments.h"
#include "fuzz_input.h"

namespace {

template <typename Char> BasicString<Char> TextOf(const std::string& bytes);
template <> NarrowString TextOf<NarrowChar>(const std::string& bytes) { return NarrowOf(bytes); }
template <> WideString TextOf<WideChar>(const std::string& bytes) { return WideOf(bytes); }

struct Request {
  uint8_t mode;  // bit 0 shared, bit 1 arguments into the string, bits 2-3 operation, bit 4 null
  int start;
  int count;
  uint32_t seed;
};

template <typename Char>
void Exercise(const Request& r, const std::string& textBytes, std::string formatBytes) {
  const bool alias = (r.mode & 2) != 0;
  if (alias) {
    for (char& c : formatBytes) {
      if (c == 'n') c = 'd';
      if (c == 'S') c = 's';
    }
  }
  const BasicString<Char> format = TextOf<Char>(formatBytes);
  BasicString<Char> text;
  if (!(r.mode & 16)) text = TextOf<Char>(textBytes);
  BasicString<Char> snapshot(text.Data(), static_cast<int>(text.Length()));
  BasicString<Char> shared;
  if (r.mode & 1) shared = text;

  const double doubles[kFormatDoubles] = {1.5, -2.25, 1e-7, 3e200, 0.0, 42.0, -7e-300, 0.125};
  FormatArguments a;
  PrepareFormatArguments(r.seed, doubles, &a);
  if (alias && !text.IsNull()) {
    for (int i = 0; i < kFormatSlots; ++i)
      a.slots[i] = const_cast<Char*>(text.Data()) + (r.seed + 7u * i) % (text.Length() + 1);
  }

  const uint32_t length = text.Length();
  uint32_t first = 0, removed = 0;
  int produced = 0;
  switch ((r.mode >> 2) & 3) {
    case 0: {
      produced = text.FormatRange(format.Data(), r.start, r.count, FORMAT_ARGUMENTS(a));
      first = r.start < 0 ? length : static_cast<uint32_t>(r.start);
      if (first > length) first = length;
      removed = r.count < 0 ? length : static_cast<uint32_t>(r.count);
      if (removed > length - first) removed = length - first;
      break;
    }
    case 1:
      produced = text.AppendFormat(format.Data(), FORMAT_ARGUMENTS(a));
      first = length;
      break;
    case 2:
      produced = text.Format(format.Data(), FORMAT_ARGUMENTS(a));
      removed = length;
      break;
    default:
      text = BasicString<Char>::Formatted(format.Data(), FORMAT_ARGUMENTS(a));
      produced = static_cast<int>(text.Length());
      removed = length;
      break;
  }
  FuzzCheck(produced >= 0);
  FuzzCheck(text.Length() == length - removed + static_cast<uint32_t>(produced));
  if (!text.IsNull()) FuzzCheck(text.Data()[text.Length()] == 0);
  // The text around the range stays as it was.
  for (uint32_t i = 0; i < first && !text.IsNull(); ++i) FuzzCheck(text.Data()[i] == snapshot.Data()[i]);
  const uint32_t trailing = length - first - removed;
  for (uint32_t i = 0; i < trailing; ++i)
    FuzzCheck(text.Data()[text.Length() - trailing + i] == snapshot.Data()[first + removed + i]);
  if (r.mode & 1) FuzzCheck(shared.Equals(snapshot));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  Request r;
  r.mode = input.Byte();
  r.start = static_cast<int>(input.Byte()) - 1;
  r.count = static_cast<int>(input.Byte()) - 1;
  r.seed = input.Byte();
  const std::string text = input.Part(0);
  const std::string format = CutFormat(input.Rest());
  Exercise<NarrowChar>(r, text, format);
  Exercise<WideChar>(r, text, format);
  return 0;
}
