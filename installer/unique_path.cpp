#include "installer/unique_path.h"

#include "system/paths.h"
#include "system/temp_directory.h"

namespace {

// base, plus "\" unless it already ends with "\" or "/" (an empty base gets it too).
template <typename Char>
BasicString<Char> WithSeparator(const BasicString<Char>& base) {
  static const Char kSeparator[] = {'\\', 0};
  BasicString<Char> directory = base;
  const uint32_t n = base.Length();
  if (n == 0 || (base.Data()[n - 1] != '\\' && base.Data()[n - 1] != '/'))
    directory.Append(kSeparator);
  return directory;
}

template <typename Char>
BasicString<Char> MakeUniquePathOf(const BasicString<Char>& base, const BasicString<Char>& prefix) {
  static const Char kNameFormat[] = {'%', 's', '%', 'x', 0};
  static const Char kEmpty[] = {0};
  const BasicString<Char> directory = WithSeparator(base);
  const Char* name = prefix.IsNull() ? kEmpty : prefix.Data();
  for (uint32_t counter = 0;; ++counter) {
    BasicString<Char> candidate = directory;
    candidate.AppendFormat(kNameFormat, name, counter);
    if (!PathExists(candidate)) return candidate;
  }
}

}  // namespace

WideString MakeUniquePath(const WideString& base, const WideString& prefix) {
  return MakeUniquePathOf(base, prefix);
}

NarrowString MakeUniquePath(const NarrowString& base, const NarrowString& prefix) {
  return MakeUniquePathOf(base, prefix);
}

WideString SystemTempDirectory(const WideString& prefix) {
  WideString temp;
  if (!ReadTempDirectory(&temp)) return WideString();
  return MakeUniquePath(temp, prefix);
}
