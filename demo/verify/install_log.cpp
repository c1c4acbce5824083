#include "install_log.h"

#include <windows.h>

#include <cstdlib>
#include <strings.h>

#include "text.h"

namespace {

pugi::xml_node Child(const pugi::xml_node& node, const char* name) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element && strcasecmp(child.name(), name) == 0) return child;
  return pugi::xml_node();
}

std::wstring Text(const pugi::xml_node& node, const char* name) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
    if (strcasecmp(a.name(), name) == 0) return WideFromUtf8(a.value());
  return std::wstring();
}

bool HasAttribute(const pugi::xml_node& node, const char* name) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
    if (strcasecmp(a.name(), name) == 0) return true;
  return false;
}

// The log writes a value name only when the configuration gives one; names ignore case.
bool SameRegistryEntry(const pugi::xml_node& record, const std::wstring& dest, bool hasKey, const std::wstring& key) {
  if (!SameText(Text(record, "dest"), dest)) return false;
  if (HasAttribute(record, "key") != hasKey) return false;
  return !hasKey || SameText(Text(record, "key"), key);
}

}  // namespace

bool InstallLog::Load(std::wstring* error) {
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  path_ = std::wstring(system) + L"\\OrreryUninstall.xml";
  const pugi::xml_parse_result parsed = document_.load_file(path_.c_str());
  if (!parsed) {
    *error = L"the uninstall log " + path_ + L" cannot be read: " + WideFromUtf8(parsed.description());
    return false;
  }
  const pugi::xml_node root = Child(document_, "UninstallLog");
  packages_ = Child(root, "packages");
  files_ = Child(root, "files");
  if (!packages_ || !files_) {
    *error = L"the uninstall log " + path_ + L" has no UninstallLog with packages and files";
    return false;
  }
  return true;
}

pugi::xml_node InstallLog::Package(const std::wstring& id) const {
  for (pugi::xml_node p = packages_.first_child(); p; p = p.next_sibling())
    if (p.type() == pugi::node_element && strcasecmp(p.name(), "package") == 0 && Text(p, "ID") == id) return p;
  return pugi::xml_node();
}

bool InstallLog::HasPathRecord(const pugi::xml_node& package, const char* element, const std::wstring& path) {
  for (pugi::xml_node r = package.first_child(); r; r = r.next_sibling())
    if (r.type() == pugi::node_element && strcasecmp(r.name(), element) == 0 && SameText(Text(r, "path"), path))
      return true;
  return false;
}

bool InstallLog::HasRegistryRecord(const pugi::xml_node& package, const std::wstring& dest, bool hasKey,
                                   const std::wstring& key) {
  for (pugi::xml_node r = package.first_child(); r; r = r.next_sibling())
    if (r.type() == pugi::node_element && strcasecmp(r.name(), "WinRegister") == 0 &&
        SameRegistryEntry(r, dest, hasKey, key))
      return true;
  return false;
}

int InstallLog::SharedFileCount(const std::wstring& path) const {
  for (pugi::xml_node r = files_.first_child(); r; r = r.next_sibling())
    if (r.type() == pugi::node_element && strcasecmp(r.name(), "file") == 0 && SameText(Text(r, "path"), path))
      return std::atoi(Utf8FromWide(Text(r, "RefCount")).c_str());
  return -1;
}

int InstallLog::SharedRegistryCount(const std::wstring& dest, bool hasKey, const std::wstring& key) const {
  for (pugi::xml_node r = files_.first_child(); r; r = r.next_sibling())
    if (r.type() == pugi::node_element && strcasecmp(r.name(), "WinRegister") == 0 &&
        SameRegistryEntry(r, dest, hasKey, key))
      return std::atoi(Utf8FromWide(Text(r, "RefCount")).c_str());
  return -1;
}
