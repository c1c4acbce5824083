#include "system/wininit_removal.h"

#include <windows.h>

#include "system/file_stream.h"
#include "system/paths.h"
#include "system/win_text.h"

namespace {

char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// True when the line [begin, end) is a section header "[name]" (blanks around it allowed).
bool IsHeader(const char* begin, const char* end) {
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  return begin < end && *begin == '[';
}

bool IsRenameHeader(const char* begin, const char* end) {
  static const char kName[] = "[RENAME]";
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  for (const char* n = kName; *n; ++n, ++begin)
    if (begin >= end || Fold(*begin) != *n) return false;
  return true;
}

}  // namespace

NarrowString WininitWithRemoval(const char* text, uint32_t length, const NarrowString& path) {
  NarrowString entry("NUL=");
  entry.Append(path.Data(), static_cast<int>(path.Length()));
  entry.Append("\r\n");

  // Where the entry goes: the end of the [rename] section, which is the start of the next
  // header line after it, or the end of the text.
  const char* end = text + length;
  const char* insertAt = nullptr;
  bool inRename = false;
  for (const char* line = text; line < end;) {
    const char* lineEnd = line;
    while (lineEnd < end && *lineEnd != '\n') ++lineEnd;
    if (IsHeader(line, lineEnd)) {
      if (inRename) {
        insertAt = line;
        break;
      }
      inRename = IsRenameHeader(line, lineEnd);
    }
    line = lineEnd < end ? lineEnd + 1 : end;
  }
  if (inRename && !insertAt) insertAt = end;

  NarrowString result;
  result.Assign("");
  const bool endsInLineFeed = length == 0 || text[length - 1] == '\n';
  if (!insertAt) {
    result.Append(text, static_cast<int>(length));
    if (!endsInLineFeed) result.Append("\r\n");
    result.Append("[rename]\r\n");
    result.Append(entry.Data(), static_cast<int>(entry.Length()));
    return result;
  }
  const uint32_t head = static_cast<uint32_t>(insertAt - text);
  result.Append(text, static_cast<int>(head));
  if (head != 0 && text[head - 1] != '\n') result.Append("\r\n");
  result.Append(entry.Data(), static_cast<int>(entry.Length()));
  result.Append(insertAt, static_cast<int>(length - head));
  return result;
}

NarrowString ShortNarrowPath(const WideString& path) {
  const NarrowString longPath = NarrowCopy(path);
  char shortPath[MAX_PATH + 1] = {};
  const DWORD got = GetShortPathNameA(NarrowArg(longPath), shortPath, MAX_PATH + 1);
  if (got != 0 && got <= MAX_PATH) return NarrowString(shortPath, static_cast<int>(got));
  return longPath;
}

bool ScheduleWininitRemoval(const WideString& windowsDirectory, const WideString& path) {
  if (windowsDirectory.Length() == 0 || path.Length() == 0) return false;
  // The system reads the entries before long file names are available.
  const NarrowString entryPath = ShortNarrowPath(path);

  WideString iniPath(windowsDirectory);
  iniPath.Append(u"\\wininit.ini");
  NarrowString updated;
  {
    FileStream current;
    const uint8_t* content = nullptr;
    uint32_t size = 0;
    if (current.Open(iniPath, kStreamRead | kStreamShareRead | kStreamOpenExisting)) {
      if (!current.Size(&size)) return false;
      if (size != 0 && !current.MapContent(&content, &size)) return false;
      updated = WininitWithRemoval(content ? reinterpret_cast<const char*>(content) : "", size,
                                   entryPath);
    } else if (PathExists(iniPath)) {
      // Rewriting a file that could not be read would lose the entries it holds.
      return false;
    } else {
      updated = WininitWithRemoval("", 0, entryPath);
    }
  }
  FileStream out;
  if (!out.Open(iniPath, kStreamRead | kStreamWrite | kStreamCreateAlways)) return false;
  uint32_t written = 0;
  return out.Write(updated.Data(), updated.Length(), &written) && written == updated.Length() &&
         out.Flush();
}
