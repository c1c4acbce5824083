// a2removed.exe: checks, from inside the machine, that an uninstall took away everything an
// installation of a configuration's default parts had put in place, and put back what it had
// replaced. Two steps:
//   before the uninstall:  a2removed --index FILE --instdir DIR --save-backups FILE
//   after it:              a2removed --index FILE --instdir DIR --backups FILE
//                                    [--installed-log FILE] [--restored ROOT\KEY=VALUE]...
// --installed-log is a copy of the uninstall log as setup left it. Exit status: 0 nothing left,
// 1 something left, 2 bad usage or unreadable input.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "leftover_checks.h"
#include "registry_read.h"
#include "text.h"

namespace {

struct Options {
  std::wstring index, instdir, saveBackups, backups, installedLog;
  std::vector<std::wstring> restored;
};

bool ParseOptions(int count, wchar_t** arguments, Options* options) {
  for (int i = 1; i + 1 < count; i += 2) {
    const std::wstring name = arguments[i];
    const std::wstring value = arguments[i + 1];
    if (name == L"--index") options->index = value;
    else if (name == L"--instdir") options->instdir = value;
    else if (name == L"--save-backups") options->saveBackups = value;
    else if (name == L"--backups") options->backups = value;
    else if (name == L"--installed-log") options->installedLog = value;
    else if (name == L"--restored") options->restored.push_back(value);
    else return false;
  }
  const bool oneStep = options->saveBackups.empty() != options->backups.empty();
  return count % 2 == 1 && !options->index.empty() && !options->instdir.empty() && oneStep;
}

int Usage(const std::wstring& why) {
  std::fprintf(stderr, "a2removed: %s\n", Utf8FromWide(why).c_str());
  return 2;
}

// "ROOT\KEY=VALUE" into its parts; false when it has not that form.
bool ParseRestored(const std::wstring& item, RestoredValue* value) {
  const size_t slash = item.find(L'\\');
  const size_t equals = item.find(L'=');
  if (slash == std::wstring::npos || equals == std::wstring::npos || equals < slash) return false;
  *value = {item.substr(0, slash), item.substr(slash + 1, equals - slash - 1), item.substr(equals + 1)};
  return RootFromName(value->root) != nullptr;
}

int SaveBackupSnapshot(const ExpectedInstall& expected, const std::wstring& path) {
  std::vector<BackedUpValue> values;
  std::set<std::wstring> seen;
  for (const RegistryKey& key : WrittenKeys(expected)) {
    if (!seen.insert(Lower(key.root + L"\\" + key.path)).second) continue;
    for (const NamedValue& value : ListValues(RootFromName(key.root), key.path + L"\\OrreryUIPrev"))
      values.push_back({key.root, key.path, value.name, value.text});
  }
  if (!SaveBackups(path, values)) return Usage(L"cannot write " + path);
  for (const BackedUpValue& v : values)
    std::printf("  kept by setup: %s\\%s [%s] = \"%s\"\n", Utf8FromWide(v.root).c_str(), Utf8FromWide(v.key).c_str(),
                v.name.empty() ? "(default)" : Utf8FromWide(v.name).c_str(), Utf8FromWide(v.text).c_str());
  std::printf("%d replaced values saved to %s\n", static_cast<int>(values.size()), Utf8FromWide(path).c_str());
  return 0;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  Options options;
  if (!arguments || !ParseOptions(count, arguments, &options))
    return Usage(L"usage: a2removed --index FILE --instdir DIR (--save-backups FILE | --backups FILE "
                 L"[--installed-log FILE] [--restored ROOT\\KEY=VALUE]...)");
  LocalFree(arguments);

  ExpectedInstall expected;
  std::wstring error;
  if (!ReadExpectedInstall(options.index, &expected, &error)) return Usage(error);
  if (!options.saveBackups.empty()) return SaveBackupSnapshot(expected, options.saveBackups);

  std::vector<BackedUpValue> backups;
  if (!LoadBackups(options.backups, &backups)) return Usage(L"cannot read " + options.backups);
  pugi::xml_document logCopy;
  pugi::xml_node installedLog;
  if (!options.installedLog.empty()) {
    if (!logCopy.load_file(options.installedLog.c_str())) return Usage(L"cannot read " + options.installedLog);
    installedLog = logCopy.child("UninstallLog");
  }
  FolderVariables folders(options.instdir);
  LeftoverReport report;
  LeftoverContext context = {&expected, &folders, options.instdir, &installedLog, &backups, {}, &report};
  for (const std::wstring& item : options.restored) {
    RestoredValue value;
    if (!ParseRestored(item, &value)) return Usage(L"cannot read the value to restore \"" + item + L"\"");
    context.restored.push_back(value);
  }
  CheckFilesGone(context);
  CheckFoldersGone(context);
  CheckRegistryGone(context);
  CheckFileTypesGone(context);
  CheckBackupsRestored(context);
  CheckLogClean(context);

  std::printf("\n%d of %d removal checks passed\n", report.Checks() - report.Leftovers(), report.Checks());
  return report.Leftovers() == 0 ? 0 : 1;
}
