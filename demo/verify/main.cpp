// a2verify.exe: checks, from inside the machine, that an installation of the default parts of
// a configuration is complete, and prints what it found.
//   a2verify --index FILE --payload DIR --instdir DIR [--optional ENTRY]...
//            [--made PATH]... [--backup ROOT\KEY=VALUE]...
// Exit status: 0 everything present, 1 something missing, 2 bad usage or unreadable input.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "checks.h"
#include "text.h"

namespace {

struct Options {
  std::wstring index, payload, instdir;
  std::set<std::wstring> optional;
  std::vector<std::wstring> made, backups;
};

bool ParseOptions(int count, wchar_t** arguments, Options* options) {
  for (int i = 1; i + 1 < count; i += 2) {
    const std::wstring name = arguments[i];
    const std::wstring value = arguments[i + 1];
    if (name == L"--index") options->index = value;
    else if (name == L"--payload") options->payload = value;
    else if (name == L"--instdir") options->instdir = value;
    else if (name == L"--optional") options->optional.insert(value);
    else if (name == L"--made") options->made.push_back(value);
    else if (name == L"--backup") options->backups.push_back(value);
    else return false;
  }
  return count % 2 == 1 && !options->index.empty() && !options->payload.empty() && !options->instdir.empty();
}

int Usage(const char* why) {
  std::fprintf(stderr, "a2verify: %s\n", why);
  return 2;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  Options options;
  if (!arguments || !ParseOptions(count, arguments, &options))
    return Usage("usage: a2verify --index FILE --payload DIR --instdir DIR [--optional ENTRY] [--made PATH] [--backup ROOT\\KEY=VALUE]");
  LocalFree(arguments);

  ExpectedInstall expected;
  std::wstring error;
  if (!ReadExpectedInstall(options.index, &expected, &error)) return Usage(Utf8FromWide(error).c_str());
  InstallLog log;
  const bool logRead = log.Load(&error);

  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  FolderVariables folders(options.instdir);
  Report report;
  const CheckContext context = {&expected, &folders, options.payload, options.optional, &report};
  CheckFiles(context);
  CheckLinks(context);
  CheckDirectories(context);
  CheckMadeFiles(context, options.made);
  CheckRegistry(context);
  CheckFileTypes(context);
  CheckBackups(context, options.backups);
  if (logRead) {
    CheckLog(context, log);
  } else {
    report.Section(L"Uninstall log");
    report.Fail(error);
  }
  CoUninitialize();

  std::printf("\n%d of %d checks passed\n", report.Checks() - report.Failures(), report.Checks());
  return report.Failures() == 0 ? 0 : 1;
}
