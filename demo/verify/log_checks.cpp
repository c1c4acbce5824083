#include "checks.h"

namespace {

void Expect(Report& report, bool present, const std::wstring& what) {
  if (present)
    report.Ok(what);
  else
    report.Fail(what);
}

}  // namespace

void CheckLog(const CheckContext& context, const InstallLog& log) {
  Report& report = *context.report;
  const ExpectedInstall& expected = *context.expected;
  report.Section(L"Uninstall log " + log.Path());
  for (const ExpectedPackage& package : expected.packages) {
    const pugi::xml_node record = log.Package(package.id);
    Expect(report, static_cast<bool>(record), L"package \"" + package.name + L"\" " + package.id);
    if (!record) continue;
    int records = 0;
    int missing = 0;
    auto count = [&](bool present, const std::wstring& what) {
      ++records;
      if (!present) {
        ++missing;
        report.Fail(L"  no record of " + what);
      }
    };
    std::wstring path;
    for (const ExpectedFile& file : expected.files)
      if (file.package == package.id && context.folders->Expand(file.dest, &path)) {
        count(InstallLog::HasPathRecord(record, "file", path), path);
        if (file.shared) count(log.SharedFileCount(path) >= 1, L"the shared count of " + path);
      }
    for (const ExpectedLink& link : expected.links)
      if (link.package == package.id && context.folders->Expand(link.path, &path))
        count(InstallLog::HasPathRecord(record, "file", path), path);
    for (const ExpectedDirectory& directory : expected.mkdirs)
      if (directory.package == package.id && context.folders->Expand(directory.dest, &path))
        count(InstallLog::HasPathRecord(record, "mkdir", path), L"folder " + path);
    for (const ExpectedRegistry& entry : expected.registry)
      if (entry.package == package.id) {
        const std::wstring what = entry.root + L"\\" + entry.dest + (entry.hasKey ? L" [" + entry.key + L"]" : L"");
        count(InstallLog::HasRegistryRecord(record, entry.dest, entry.hasKey, entry.key), what);
        if (entry.shared) count(log.SharedRegistryCount(entry.dest, entry.hasKey, entry.key) >= 1, L"the shared count of " + what);
      }
    for (const ExpectedFileType& type : expected.fileTypes)
      if (type.package == package.id)
        count(InstallLog::HasRegistryRecord(record, type.ext, false, L""), L"file type " + type.ext);
    report.Note(L"  " + std::to_wstring(records - missing) + L" of " + std::to_wstring(records) +
                L" records of this package checked");
  }
}
