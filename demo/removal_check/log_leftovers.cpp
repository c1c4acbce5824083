#include <windows.h>

#include <strings.h>

#include "leftover_checks.h"
#include "text.h"

namespace {

std::wstring SystemFile(const wchar_t* name) {
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  return std::wstring(system) + name;
}

bool Named(const pugi::xml_node& node, const char* name) {
  return node.type() == pugi::node_element && strcasecmp(node.name(), name) == 0;
}

pugi::xml_node Child(const pugi::xml_node& node, const char* name) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    if (Named(child, name)) return child;
  return pugi::xml_node();
}

std::wstring Text(const pugi::xml_node& node, const char* name) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
    if (strcasecmp(a.name(), name) == 0) return WideFromUtf8(a.value());
  return std::wstring();
}

bool HasRecord(const pugi::xml_node& list, const char* element, const char* attribute, const std::wstring& value) {
  for (pugi::xml_node r = list.first_child(); r; r = r.next_sibling())
    if (Named(r, element) && SameText(Text(r, attribute), value)) return true;
  return false;
}

void CheckLogRecords(const LeftoverContext& context, const std::wstring& path) {
  LeftoverReport& report = *context.report;
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_file(path.c_str());
  if (!parsed) {
    report.Left(path + L" cannot be read: " + WideFromUtf8(parsed.description()));
    return;
  }
  const pugi::xml_node root = Child(document, "UninstallLog");
  const pugi::xml_node packages = Child(root, "packages");
  const pugi::xml_node files = Child(root, "files");
  for (const ExpectedPackage& package : context.expected->packages) {
    const std::wstring what = L"package \"" + package.name + L"\" " + package.id;
    if (HasRecord(packages, "package", "ID", package.id)) report.Left(what + L" is still in the log");
    else report.Gone(what);
  }
  std::wstring shared;
  for (const ExpectedFile& file : context.expected->files)
    if (file.shared && context.folders->Expand(file.dest, &shared)) {
      if (HasRecord(files, "file", "path", shared)) report.Left(L"shared count of " + shared);
      else report.Gone(L"shared count of " + shared);
    }
  for (const ExpectedRegistry& entry : context.expected->registry)
    if (entry.shared) {
      const std::wstring what = L"shared count of " + entry.root + L"\\" + entry.dest + L" [" + entry.key + L"]";
      bool held = false;
      for (pugi::xml_node r = files.first_child(); r; r = r.next_sibling())
        held = held || (Named(r, "WinRegister") && SameText(Text(r, "dest"), entry.dest) &&
                        SameText(Text(r, "key"), entry.key));
      if (held) report.Left(what);
      else report.Gone(what);
    }
}

// The session manager's list of moves and deletions for the next start of the system.
std::vector<std::wstring> PendingRenames() {
  std::vector<std::wstring> entries;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ,
                    &key) != ERROR_SUCCESS)
    return entries;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_MULTI_SZ) {
    std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, &type,
                         reinterpret_cast<BYTE*>(&data[0]), &size) == ERROR_SUCCESS)
      for (size_t at = 0; at < data.size();) {
        const size_t end = data.find(L'\0', at);
        if (end == at || end == std::wstring::npos) break;
        entries.push_back(data.substr(at, end - at));
        at = end + 1;
      }
  }
  RegCloseKey(key);
  return entries;
}

}  // namespace

void CheckLogClean(const LeftoverContext& context) {
  LeftoverReport& report = *context.report;
  const std::wstring log = SystemFile(L"\\OrreryUninstall.xml");
  report.Section(L"Uninstall log " + log);
  if (GetFileAttributesW(log.c_str()) == INVALID_FILE_ATTRIBUTES) report.Note(L"(the log is gone)");
  else CheckLogRecords(context, log);
  // The uninstaller's working copy and plan live only between its two runs.
  for (const wchar_t* name : {L"\\NewOrreryUI.xml", L"\\UIActions.txt"}) {
    const std::wstring path = SystemFile(name);
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) report.Gone(L"working file " + path);
    else report.Left(L"working file " + path);
  }
  const std::wstring folder = Lower(context.instdir);
  int waiting = 0;
  for (const std::wstring& entry : PendingRenames())
    if (Lower(entry).find(folder) != std::wstring::npos) {
      report.Left(L"still waiting for a restart: " + entry);
      ++waiting;
    }
  if (waiting == 0) report.Gone(L"no removal in " + context.instdir + L" waits for a restart");
}
