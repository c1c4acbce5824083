#include "system/paths.h"

#include "system/file_system_calls.h"

namespace {

template <typename Char> bool IsSeparator(Char c) { return c == '\\' || c == '/'; }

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
  DirectorySearch search;
  BasicString<Char> name;
  DWORD attributes = 0;
  if (!StartSearch(&search, pattern, &name, &attributes)) return -1;
  int result = 0;
  do {
    const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (directory && IsDotEntry(name)) continue;
    BasicString<Char> child = path;
    child.Append(kSeparator);
    child.Append(name.Data(), static_cast<int>(name.Length()));
    if (directory && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      if (result == 0) result = DeleteTreeOf(child, keepGoing);
    } else if (directory) {
      // A junction or directory link: removing the link leaves its target alone.
      result = RemoveEmptyDirectory(child) ? 0 : -2;
    } else {
      result = RemoveFile(child) ? 0 : -2;
    }
    if (result < 0 && !keepGoing) {
      EndSearch(&search);
      return result;
    }
  } while (ContinueSearch(&search, &name, &attributes));
  EndSearch(&search);
  return RemoveEmptyDirectory(path) ? 0 : -3;
}

// Drops the last component of result[0, *counter) for a "..". Returns false when that component
// is "." or ".." (the ".." must then be kept); a drive root is left as it is.
bool DropLastComponent(const WideString& result, uint32_t* counter) {
  const WideChar* text = result.Data();
  uint32_t end = *counter;
  if (end == 0) return true;
  if (IsSeparator(text[end - 1])) --end;
  uint32_t start = end;
  while (start > 0 && !IsSeparator(text[start - 1])) --start;
  const uint32_t n = end - start;
  const WideChar* last = text + start;
  if ((n == 1 && last[0] == '.') || (n == 2 && last[0] == '.' && last[1] == '.')) return false;
  if (n == 2 && last[1] == ':') return true;
  *counter = start;
  return true;
}

}  // namespace

bool PathExists(const WideString& path) { return PathAttributes(path) != INVALID_FILE_ATTRIBUTES; }

bool PathExists(const NarrowString& path) {
  return PathAttributes(path) != INVALID_FILE_ATTRIBUTES;
}

int PathKind(const WideString& path) {
  const DWORD attributes = PathAttributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return kPathMissing;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? kPathDirectory : kPathFile;
}

bool IsDirectory(const NarrowString& path) {
  const DWORD attributes = PathAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool GetCurrentPath(WideString* path) { return ReadCurrentDirectory(path); }

bool SetCurrentPath(const WideString& path) { return ChangeCurrentDirectory(path); }

WideString JoinPath(const WideString& directory, const WideString& name,
                    const WideString& extension) {
  WideString result = directory;
  result.Append(u"\\");
  result.Append(name.Data(), static_cast<int>(name.Length()));
  if (extension.Length()) {
    result.Append(u".");
    result.Append(extension.Data(), static_cast<int>(extension.Length()));
  }
  return result;
}

WideString ParentDirectory(const WideString& path) {
  if (path.IsNull()) return WideString();
  const WideChar* text = path.Data();
  for (uint32_t i = path.Length(); i-- > 1;)
    if (IsSeparator(text[i])) return Prefix(path, i);
  return WideString(IsSeparator(text[0]) ? u"" : u".");
}

WideString ResolvePath(const WideString& base, const WideString& path) {
  const WideChar* text = path.Data();
  const uint32_t n = path.Length();
  if ((n >= 1 && IsSeparator(text[0])) || (n >= 2 && text[1] == ':')) return path;
  WideString result = base;
  uint32_t counter = result.Length();
  uint32_t at = 0;
  while (at < n) {
    const uint32_t start = at;
    while (at < n && !IsSeparator(text[at])) ++at;
    const uint32_t length = at - start;
    const uint32_t withSeparator = at < n ? length + 1 : length;
    at = start + withSeparator;
    if (length == 1 && text[start] == '.') continue;
    if (length == 2 && text[start] == '.' && text[start + 1] == '.' &&
        DropLastComponent(result, &counter))
      continue;
    result = Prefix(result, counter);
    if (counter == 0 || !IsSeparator(result.Data()[counter - 1])) result.Append(u"\\");
    result.Append(text + start, static_cast<int>(withSeparator));
    counter = result.Length();
  }
  return Prefix(result, counter);
}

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
