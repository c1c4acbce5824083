#include "system/file_operations.h"

#include <windows.h>

#include "system/directory_listing.h"
#include "system/paths.h"
#include "system/platform.h"
#include "system/win_text.h"

namespace {

// The wide-or-narrow choice of a call on one path: the wide call on the NT family; on the 9x
// family the narrow twin, with the path in the system's code page.
template <typename WideCall>
bool OnPath(const WideString& path, WideCall wide, bool (*narrowTwin)(const NarrowString&)) {
  if (IsWidePlatform()) return wide(WideArg(path)) != 0;
  return narrowTwin(NarrowCopy(path));
}

}  // namespace

bool DeleteOneFile(const WideString& path) {
  return path.Length() != 0 && OnPath(path, DeleteFileW, DeleteOneFile);
}

bool DeleteOneFile(const NarrowString& path) {
  return path.Length() != 0 && DeleteFileA(NarrowArg(path)) != 0;
}

bool MoveWithoutReplacing(const WideString& from, const WideString& to) {
  if (IsWidePlatform()) return MoveFileW(WideArg(from), WideArg(to)) != 0;
  return MoveFileA(NarrowArg(NarrowCopy(from)), NarrowArg(NarrowCopy(to))) != 0;
}

bool CopyFileReplacing(const WideString& source, const WideString& target) {
  if (source.Length() == 0 || target.Length() == 0) return false;
  if (IsWidePlatform()) return CopyFileW(WideArg(source), WideArg(target), FALSE) != 0;
  return CopyFileA(NarrowArg(NarrowCopy(source)), NarrowArg(NarrowCopy(target)), FALSE) != 0;
}

bool MakeDirectory(const WideString& path) {
  return OnPath(path, [](const wchar_t* wide) { return CreateDirectoryW(wide, nullptr); },
                MakeDirectory);
}

bool MakeDirectory(const NarrowString& path) {
  return CreateDirectoryA(NarrowArg(path), nullptr) != 0;
}

bool RemoveEmptyDirectory(const WideString& path) {
  return path.Length() != 0 && OnPath(path, RemoveDirectoryW, RemoveEmptyDirectory);
}

bool RemoveEmptyDirectory(const NarrowString& path) {
  return path.Length() != 0 && RemoveDirectoryA(NarrowArg(path)) != 0;
}

namespace {

bool IsExistingDirectory(const WideString& path) { return PathKind(path) == kPathDirectory; }
bool IsExistingDirectory(const NarrowString& path) { return IsDirectory(path); }

template <typename Char> BasicString<Char> Prefix(const BasicString<Char>& text, uint32_t n) {
  return BasicString<Char>(text.Data(), static_cast<int>(n));
}

template <typename Char> bool CreateDirectoriesOf(const BasicString<Char>& path) {
  if (path.Length() == 0) return false;
  BasicString<Char> copy = path;
  copy.MakeUnique();
  Char* text = copy.MutableData();
  const uint32_t n = copy.Length();
  for (uint32_t i = 0; i < n; ++i)
    if (text[i] == '/') text[i] = '\\';
  // Ancestors that already exist fail here; only the full path's result counts.
  for (uint32_t i = 1; i < n; ++i)
    if (text[i] == '\\') MakeDirectory(Prefix(copy, i));
  return MakeDirectory(copy);
}

template <typename Char>
int CreateDirectoryPathOf(const BasicString<Char>& path, int* firstCreated,
                          const BeforeCreatingLevels& before) {
  const Char* text = path.Data();
  const uint32_t n = path.Length();
  // The folder itself first: placing many files into one folder asks for it again and again.
  // A path without a separator has no ancestor to build on, whether it exists or not.
  bool separated = false;
  for (uint32_t i = 0; i < n && !separated; ++i) separated = text[i] == '\\';
  if (separated && IsExistingDirectory(path)) return 2;
  // Deepest existing ancestor: prefixes ending just after a "\", longest first.
  uint32_t found = n;
  for (uint32_t i = n; i-- > 0;) {
    if (text[i] == '\\' && IsExistingDirectory(Prefix(path, i + 1))) {
      found = i;
      break;
    }
  }
  if (found == n) return 0;
  if (found == n - 1) return 2;
  if (firstCreated) *firstCreated = static_cast<int>(found);
  // A path that is there already has nothing to record.
  if (before.call && !IsExistingDirectory(path)) before.call(before.context, static_cast<int>(found));
  bool created = false;
  uint32_t at = found;
  for (;;) {
    if (at < n && text[at] == '\\') ++at;
    if (at >= n) break;
    uint32_t end = at;
    while (end < n && text[end] != '\\') ++end;
    created = CreateDirectoriesOf(Prefix(path, end));
    at = end;
  }
  return created ? 1 : 2;
}

template <typename Char> bool IsDotEntry(const BasicString<Char>& name) {
  const Char* t = name.Data();
  const uint32_t n = name.Length();
  return (n == 1 && t[0] == '.') || (n == 2 && t[0] == '.' && t[1] == '.');
}

template <typename Char> int DeleteTreeOf(const BasicString<Char>& path, bool keepGoing) {
  static const Char kAll[] = {'\\', '*', 0};
  static const Char kSeparator[] = {'\\', 0};
  BasicString<Char> pattern = path;
  pattern.Append(kAll);
  DirectoryListing listing;
  BasicListedEntry<Char> entry;
  if (!listing.Start(pattern, &entry)) return -1;
  int result = 0;
  do {
    if (entry.directory && IsDotEntry(entry.name)) continue;
    BasicString<Char> child = path;
    child.Append(kSeparator);
    child.Append(entry.name.Data(), static_cast<int>(entry.name.Length()));
    if (entry.directory && !entry.link) {
      if (result == 0) result = DeleteTreeOf(child, keepGoing);
    } else if (entry.directory) {
      // A junction or directory link: removing the link leaves its target alone.
      result = RemoveEmptyDirectory(child) ? 0 : -2;
    } else {
      result = DeleteOneFile(child) ? 0 : -2;
    }
    if (result < 0 && !keepGoing) return result;
  } while (listing.Next(&entry));
  listing.Close();
  return RemoveEmptyDirectory(path) ? 0 : -3;
}

}  // namespace

bool CreateDirectories(const WideString& path) { return CreateDirectoriesOf(path); }
bool CreateDirectories(const NarrowString& path) { return CreateDirectoriesOf(path); }

int CreateDirectoryPath(const WideString& path, int* firstCreated,
                        const BeforeCreatingLevels& before) {
  return CreateDirectoryPathOf(path, firstCreated, before);
}

int CreateDirectoryPath(const NarrowString& path, int* firstCreated,
                        const BeforeCreatingLevels& before) {
  return CreateDirectoryPathOf(path, firstCreated, before);
}

int DeleteDirectoryTree(const WideString& path, bool continueAfterErrors) {
  return DeleteTreeOf(path, continueAfterErrors);
}

int DeleteDirectoryTree(const NarrowString& path, bool continueAfterErrors) {
  return DeleteTreeOf(path, continueAfterErrors);
}
