#include "foundation/path_forms.h"

namespace {

bool IsSeparator(WideChar c) { return c == u'\\' || c == u'/'; }

bool IsDriveLetter(WideChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

}  // namespace

bool IsAbsolutePath(const WideChar* path) {
  if (!path) return false;
  if (IsDriveLetter(path[0]) && path[1] == u':') return IsSeparator(path[2]);
  // A UNC path needs a server name after the two separators.
  return IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] != 0 && !IsSeparator(path[2]);
}

bool StaysInsideFolder(const WideChar* name) {
  if (!name || name[0] == 0 || IsSeparator(name[0])) return false;
  const WideChar* level = name;
  for (const WideChar* c = name;; ++c) {
    if (*c == u':') return false;
    if (*c == 0 || IsSeparator(*c)) {
      if (c - level == 2 && level[0] == u'.' && level[1] == u'.') return false;
      if (*c == 0) return true;
      level = c + 1;
    }
  }
}
