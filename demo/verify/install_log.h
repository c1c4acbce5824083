// The uninstall log in the system directory, as the installation left it.
#pragma once

#include <string>

#include "pugixml.hpp"

class InstallLog {
 public:
  // Loads the system directory's "\OrreryUninstall.xml". False with *error set when it is
  // missing or is not an uninstall log.
  bool Load(std::wstring* error);
  const std::wstring& Path() const { return path_; }

  // The "package" record with that ID, or an empty node.
  pugi::xml_node Package(const std::wstring& id) const;
  // Whether the record has a child element of that name whose "path" is path (case ignored).
  static bool HasPathRecord(const pugi::xml_node& package, const char* element, const std::wstring& path);
  // Whether the record has a "WinRegister" child for that key path and value name.
  static bool HasRegistryRecord(const pugi::xml_node& package, const std::wstring& dest, bool hasKey,
                                const std::wstring& key);
  // The "RefCount" of the shared "file" entry for path, or -1 when there is none.
  int SharedFileCount(const std::wstring& path) const;
  // The "RefCount" of the shared "WinRegister" entry, or -1 when there is none.
  int SharedRegistryCount(const std::wstring& dest, bool hasKey, const std::wstring& key) const;

 private:
  pugi::xml_document document_;
  pugi::xml_node packages_;
  pugi::xml_node files_;
  std::wstring path_;
};
