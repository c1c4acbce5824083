#include <windows.h>

#include <set>
#include <strings.h>

#include "leftover_checks.h"
#include "text.h"

namespace {

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Paths as the log and the configuration write them: either separator, any case.
std::wstring Key(const std::wstring& path) {
  std::wstring key = Lower(path);
  for (wchar_t& c : key)
    if (c == L'/') c = L'\\';
  return key;
}

class PathChecker {
 public:
  explicit PathChecker(LeftoverReport* report) : report_(report) {}
  // Files the log marks as there before the install: they stay, as they were.
  void KeepExisting(const std::vector<std::wstring>& paths) {
    for (const std::wstring& path : paths) existed_.insert(Key(path));
  }
  // Checks path once, however often it is asked for.
  void ExpectGone(const std::wstring& path, const std::wstring& kind) {
    if (!checked_.insert(Key(path)).second) return;
    if (existed_.count(Key(path))) {
      if (Exists(path)) report_->Gone(kind + path + L" (there before the install: kept)");
      else report_->Left(kind + path + L" was there before the install and is gone");
      return;
    }
    if (Exists(path)) report_->Left(kind + path);
    else report_->Gone(kind + path);
  }

 private:
  LeftoverReport* report_;
  std::set<std::wstring> checked_;
  std::set<std::wstring> existed_;
};

bool Named(const pugi::xml_node& node, const char* name) {
  return node.type() == pugi::node_element && strcasecmp(node.name(), name) == 0;
}

// Every record of that element in every package of the log copy, by its "path"; with
// existedOnly, only those marked as there before the install.
std::vector<std::wstring> LoggedPaths(const LeftoverContext& context, const char* element,
                                      bool existedOnly = false) {
  std::vector<std::wstring> paths;
  if (!*context.installedLog) return paths;
  for (pugi::xml_node list = context.installedLog->first_child(); list; list = list.next_sibling()) {
    if (!Named(list, "packages")) continue;
    for (pugi::xml_node package = list.first_child(); package; package = package.next_sibling())
      for (pugi::xml_node record = package.first_child(); record; record = record.next_sibling())
        if (Named(record, element) && (!existedOnly || record.attribute("existed").as_bool()))
          paths.push_back(WideFromUtf8(record.attribute("path").value()));
  }
  return paths;
}

}  // namespace

void CheckFilesGone(const LeftoverContext& context) {
  LeftoverReport& report = *context.report;
  PathChecker checker(&report);
  checker.KeepExisting(LoggedPaths(context, "file", true));
  report.Section(L"Files, fonts and shortcuts");
  std::wstring path;
  for (const ExpectedFile& file : context.expected->files)
    if (context.folders->Expand(file.dest, &path))
      checker.ExpectGone(path, file.font ? L"font " : file.shared ? L"shared " : L"");
    else
      report.Left(L"cannot expand " + file.dest);
  for (const ExpectedLink& link : context.expected->links)
    if (context.folders->Expand(link.path, &path))
      checker.ExpectGone(path, L"shortcut ");
    else
      report.Left(L"cannot expand " + link.path);
  // Whatever else the log recorded, for example files setup wrote that the configuration does
  // not name directly.
  for (const std::wstring& logged : LoggedPaths(context, "file")) checker.ExpectGone(logged, L"");
}

void CheckFoldersGone(const LeftoverContext& context) {
  LeftoverReport& report = *context.report;
  PathChecker checker(&report);
  report.Section(L"Folders");
  checker.ExpectGone(context.instdir, L"install folder ");
  std::wstring path;
  for (const ExpectedDirectory& directory : context.expected->mkdirs)
    if (context.folders->Expand(directory.dest, &path))
      checker.ExpectGone(path, directory.confirm == L"true" ? L"folder (asked first) " : L"folder ");
  for (const std::wstring& logged : LoggedPaths(context, "mkdir")) checker.ExpectGone(logged, L"folder ");
  for (const std::wstring& logged : LoggedPaths(context, "dir")) checker.ExpectGone(logged, L"folder ");
}
