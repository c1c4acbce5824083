// The format engine's directive parser over fuzzed formats in both widths, with the safe
// arguments of format_arguments.h: into exact-size destinations, measured, and compared.
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "foundation/format_engine.h"
#include "format_arguments.h"
#include "fuzz_input.h"

namespace {

// Both wrappers take four fixed arguments in integer registers, so that the variadic ones lie
// alike for both: a format with more floating conversions than doubles given reads past them
// into the integer arguments, and those must be the same ones in every pass.
template <typename Char>
uint32_t Measure(const Char* format, const void* begin, const void* end, bool* into, ...) {
  va_list args;
  va_start(args, into);
  const uint32_t n = FormatMeasure(format, args, begin, end, into);
  va_end(args);
  return n;
}

template <typename Char>
uint32_t Into(Char* destination, uint32_t capacity, const Char* format, const void* unused, ...) {
  va_list args;
  va_start(args, unused);
  const uint32_t n = FormatEngine(destination, capacity, format, args);
  va_end(args);
  return n;
}

template <typename Char>
void Exercise(const std::string& bytes, uint32_t capacity, uint32_t seed, const double* doubles) {
  Char* format = static_cast<Char*>(std::malloc((bytes.size() + 1) * sizeof(Char)));
  for (size_t i = 0; i < bytes.size(); ++i) format[i] = static_cast<unsigned char>(bytes[i]);
  format[bytes.size()] = 0;

  FormatArguments a;
  PrepareFormatArguments(seed, doubles, &a);
  bool into = false;
  const uint8_t* arena = FormatArena();
  const uint32_t measured = Measure(format, arena, arena + kArenaCells * 8, &into, FORMAT_ARGUMENTS(a));
  FuzzCheck(measured <= kFormatCountLimit);

  PrepareFormatArguments(seed, doubles, &a);
  FuzzCheck(Into(static_cast<Char*>(nullptr), capacity, format, nullptr, FORMAT_ARGUMENTS(a)) ==
            measured);

  // An exact-size destination: a write past capacity is reported.
  Char* destination = static_cast<Char*>(std::malloc((capacity ? capacity : 1) * sizeof(Char)));
  PrepareFormatArguments(seed, doubles, &a);
  const uint32_t written = Into(destination, capacity, format, nullptr, FORMAT_ARGUMENTS(a));
  const uint32_t expected = capacity == 0 ? 0 : (measured < capacity ? measured : capacity);
  FuzzCheck(written == expected);
  if (written < capacity) FuzzCheck(destination[written] == 0);
  std::free(destination);
  std::free(format);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint32_t capacity = input.Byte();
  const uint32_t seed = input.Byte();
  double doubles[kFormatDoubles] = {0.5, -1.0, 1e300, 5e-324, 123456.789, -0.0, 1e22, 9.5};
  const int given = input.Byte() % (kFormatDoubles + 1);
  for (int i = 0; i < given && input.Left() >= 8; ++i) {
    std::memcpy(&doubles[i], input.Here(), 8);
    for (int j = 0; j < 8; ++j) input.Byte();
  }
  const std::string format = CutFormat(input.Rest());
  Exercise<NarrowChar>(format, capacity, seed, doubles);
  Exercise<WideChar>(format, capacity, seed, doubles);
  return 0;
}
