#include <windows.h>

#include "checks.h"
#include "shortcut_read.h"

namespace {

// The size of a file, or -1 when it is not there (or is a directory).
long long FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool IsDirectory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Expand(const CheckContext& context, const std::wstring& text, std::wstring* out) {
  if (context.folders->Expand(text, out)) return true;
  context.report->Fail(L"cannot expand " + text);
  return false;
}

}  // namespace

void CheckFiles(const CheckContext& context) {
  Report& report = *context.report;
  report.Section(L"Files and fonts");
  for (const ExpectedFile& file : context.expected->files) {
    std::wstring path;
    if (!Expand(context, file.dest, &path)) continue;
    const long long entrySize = FileSize(context.payloadDir + L"\\" + file.source);
    const long long size = FileSize(path);
    const std::wstring kind = file.font ? L"font " : (file.shared ? L"shared " : L"");
    if (entrySize < 0 && context.optionalEntries.count(file.source)) {
      report.Note(L"not built yet, so not installed: " + path + L" (entry \"" + file.source + L"\")");
    } else if (entrySize < 0) {
      report.Fail(L"payload entry \"" + file.source + L"\" for " + path);
    } else if (size != entrySize) {
      report.Fail(kind + path + (size < 0 ? L" is not there" : L" has the wrong size"));
    } else {
      report.Ok(kind + path + L" (" + std::to_wstring(size) + L" bytes)");
    }
  }
}

void CheckLinks(const CheckContext& context) {
  Report& report = *context.report;
  report.Section(L"Shortcuts");
  for (const ExpectedLink& link : context.expected->links) {
    std::wstring path;
    std::wstring target;
    if (!Expand(context, link.path, &path) || !Expand(context, link.target, &target)) continue;
    std::wstring stored;
    if (FileSize(path) < 0)
      report.Fail(path + L" is not there");
    else if (!ReadShortcutTarget(path, &stored))
      report.Fail(path + L" is not a shortcut");
    else if (CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, stored.c_str(), -1, target.c_str(), -1) != CSTR_EQUAL)
      report.Fail(path + L" points at " + stored + L", not " + target);
    else
      report.Ok(path + L" -> " + stored);
  }
}

void CheckDirectories(const CheckContext& context) {
  Report& report = *context.report;
  report.Section(L"Folders made and files removed");
  for (const ExpectedDirectory& directory : context.expected->mkdirs) {
    std::wstring path;
    if (!Expand(context, directory.dest, &path)) continue;
    if (IsDirectory(path))
      report.Ok(L"folder " + path + (directory.confirm == L"true" ? L" (removal asks first)" : L""));
    else
      report.Fail(L"folder " + path);
  }
  for (const std::wstring& dest : context.expected->deletes) {
    std::wstring path;
    if (!Expand(context, dest, &path)) continue;
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
      report.Ok(L"removed " + path);
    else
      report.Fail(L"still there, should be removed: " + path);
  }
}

void CheckMadeFiles(const CheckContext& context, const std::vector<std::wstring>& paths) {
  Report& report = *context.report;
  report.Section(L"Programs run by setup");
  for (const std::wstring& program : context.expected->programs) report.Note(L"ran " + program);
  for (const std::wstring& dest : paths) {
    std::wstring path;
    if (!Expand(context, dest, &path)) continue;
    if (FileSize(path) >= 0)
      report.Ok(L"made " + path);
    else
      report.Fail(L"not made: " + path);
  }
}
