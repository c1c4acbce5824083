#include "system/path_spellings.h"

#include <windows.h>

#include "system/platform.h"
#include "system/win_text.h"

namespace {

// A path of the system grows past MAX_PATH only with the long-path prefix; a result that asks
// for more room is read again with that room, a few times.
constexpr int kReadAttempts = 4;

// Calls read(buffer, room) until the result fits; read returns the length written (without
// the terminator), the room needed (with it) when the buffer is too small, or 0 on failure.
template <typename Char, typename Read>
bool ReadGrowing(Read read, BasicString<Char>* out) {
  DWORD room = MAX_PATH + 1;
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    BasicString<Char> buffer;
    Char* chars = buffer.PrepareBuffer(room - 1);
    if (!chars) return false;
    const DWORD length = read(chars, room);
    if (length == 0) return false;
    if (length < room) {
      *out = BasicString<Char>(chars, static_cast<int>(length));
      return true;
    }
    room = length + 1;
  }
  return false;
}

template <typename WideRead, typename NarrowRead>
bool ReadForm(const WideString& path, WideString* result, WideRead wideRead, NarrowRead narrowRead) {
  if (path.Length() == 0) return false;
  if (IsWidePlatform()) {
    const wchar_t* wide = WideArg(path);
    return ReadGrowing<WideChar>(
        [&](WideChar* buffer, DWORD room) {
          return wideRead(wide, reinterpret_cast<wchar_t*>(buffer), room);
        },
        result);
  }
  const NarrowString narrowPath = NarrowCopy(path);
  const char* narrow = NarrowArg(narrowPath);
  NarrowString read;
  if (!ReadGrowing<NarrowChar>(
          [&](NarrowChar* buffer, DWORD room) { return narrowRead(narrow, buffer, room); }, &read))
    return false;
  *result = WideFromSystem(read);
  return !result->IsNull();
}

}  // namespace

bool ReadFullPath(const WideString& path, WideString* full) {
  return ReadForm(
      path, full,
      [](const wchar_t* in, wchar_t* out, DWORD room) {
        return GetFullPathNameW(in, room, out, nullptr);
      },
      [](const char* in, char* out, DWORD room) { return GetFullPathNameA(in, room, out, nullptr); });
}

bool ReadShortPath(const WideString& path, WideString* shortPath) {
  return ReadForm(
      path, shortPath,
      [](const wchar_t* in, wchar_t* out, DWORD room) { return GetShortPathNameW(in, out, room); },
      [](const char* in, char* out, DWORD room) { return GetShortPathNameA(in, out, room); });
}
