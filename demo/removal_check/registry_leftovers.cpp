#include <set>

#include "leftover_checks.h"
#include "registry_read.h"
#include "text.h"

namespace {

std::wstring Show(const std::wstring& root, const std::wstring& path, const std::wstring& name) {
  return root + L"\\" + path + L" [" + (name.empty() ? L"(default)" : name) + L"]";
}

const BackedUpValue* FindBackup(const LeftoverContext& context, const std::wstring& root,
                                const std::wstring& key, const std::wstring& name) {
  for (const BackedUpValue& value : *context.backups)
    if (SameText(value.root, root) && SameText(value.key, key) && SameText(value.name, name)) return &value;
  return nullptr;
}

bool AnyBackupUnder(const LeftoverContext& context, const std::wstring& root, const std::wstring& key) {
  const std::wstring prefix = Lower(key + L"\\");
  for (const BackedUpValue& value : *context.backups)
    if (SameText(value.root, root) &&
        (SameText(value.key, key) || Lower(value.key).compare(0, prefix.size(), prefix) == 0))
      return true;
  return false;
}

// A value setup replaced must read as before; one it added must be gone.
void ExpectValueUndone(const LeftoverContext& context, const std::wstring& root, const std::wstring& key,
                       const std::wstring& name) {
  LeftoverReport& report = *context.report;
  const std::wstring where = Show(root, key, name);
  std::wstring actual;
  const bool present = ReadValueText(RootFromName(root), key, name, &actual);
  if (const BackedUpValue* before = FindBackup(context, root, key, name)) {
    if (present && actual == before->text) report.Gone(where + L" is back to \"" + actual + L"\"");
    else if (present) report.Left(where + L" = \"" + actual + L"\", not the earlier \"" + before->text + L"\"");
    else report.Left(where + L" is gone; it should be back to \"" + before->text + L"\"");
    return;
  }
  if (present) report.Left(where + L" = \"" + actual + L"\"");
  else report.Gone(where);
}

void ExpectKeyGone(LeftoverReport& report, const std::wstring& root, const std::wstring& key) {
  if (KeyExists(RootFromName(root), key)) report.Left(L"key " + root + L"\\" + key);
  else report.Gone(L"key " + root + L"\\" + key);
}

bool IsEmptyKey(HKEY root, const std::wstring& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD subkeys = 0;
  DWORD values = 0;
  const LONG status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                                       nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(key);
  return status == ERROR_SUCCESS && subkeys == 0 && values == 0;
}

}  // namespace

std::vector<RegistryKey> WrittenKeys(const ExpectedInstall& expected) {
  std::vector<RegistryKey> keys;
  for (const ExpectedRegistry& entry : expected.registry) keys.push_back({entry.root, entry.dest});
  for (const ExpectedFileType& type : expected.fileTypes) {
    const std::wstring action = type.type + L"\\shell\\" + type.action;
    for (const std::wstring& path : {type.ext, type.type, type.type + L"\\shell", action, action + L"\\command"})
      keys.push_back({L"HKEY_CLASSES_ROOT", path});
    if (!type.icon.empty()) keys.push_back({L"HKEY_CLASSES_ROOT", type.type + L"\\DefaultIcon"});
    if (type.dde)
      for (const std::wstring& path : {action + L"\\ddeexec", action + L"\\ddeexec\\Application", action + L"\\ddeexec\\Topic"})
        keys.push_back({L"HKEY_CLASSES_ROOT", path});
  }
  return keys;
}

void CheckRegistryGone(const LeftoverContext& context) {
  LeftoverReport& report = *context.report;
  report.Section(L"Registry keys and values");
  for (const ExpectedRegistry& entry : context.expected->registry) {
    if (!RootFromName(entry.root)) {
      report.Left(L"unknown root " + entry.root);
      continue;
    }
    if (!entry.hasValue) ExpectKeyGone(report, entry.root, entry.dest);
    else ExpectValueUndone(context, entry.root, entry.dest, entry.hasKey ? entry.key : L"");
  }
  // Every key the log says setup made ("regkey" records) is gone, empty or not.
  if (!context.installedLog || !*context.installedLog) return;
  std::set<std::wstring> seen;
  for (const pugi::xml_node& package : context.installedLog->child("packages").children("package"))
    for (const pugi::xml_node& key : package.children("regkey")) {
      const std::wstring root = WideFromUtf8(key.attribute("root").value());
      const std::wstring path = WideFromUtf8(key.attribute("dest").value());
      if (!RootFromName(root) || !seen.insert(Lower(root + L"\\" + path)).second) continue;
      ExpectKeyGone(report, root, path);
    }
}

void CheckFileTypesGone(const LeftoverContext& context) {
  LeftoverReport& report = *context.report;
  report.Section(L"File types");
  const std::wstring root = L"HKEY_CLASSES_ROOT";
  for (const ExpectedFileType& type : context.expected->fileTypes) {
    // An extension another program owned goes back to it; one that was free goes.
    if (FindBackup(context, root, type.ext, L"")) ExpectValueUndone(context, root, type.ext, L"");
    else ExpectKeyGone(report, root, type.ext);
    if (AnyBackupUnder(context, root, type.type)) {
      report.Note(type.type + L" existed before setup: its replaced values are checked below");
      continue;
    }
    ExpectKeyGone(report, root, type.type);
  }
}

void CheckBackupsRestored(const LeftoverContext& context) {
  LeftoverReport& report = *context.report;
  report.Section(L"Replaced values put back, backup keys gone");
  if (context.backups->empty()) report.Note(L"(setup had replaced no value)");
  for (const BackedUpValue& value : *context.backups) ExpectValueUndone(context, value.root, value.key, value.name);
  for (const RestoredValue& value : context.restored) {
    const std::wstring where = Show(value.root, value.key, L"");
    std::wstring actual;
    if (!ReadValueText(RootFromName(value.root), value.key, L"", &actual))
      report.Left(where + L" is gone; it should read \"" + value.text + L"\"");
    else if (actual != value.text)
      report.Left(where + L" = \"" + actual + L"\", not \"" + value.text + L"\"");
    else
      report.Gone(where + L" = \"" + actual + L"\" as before setup");
  }
  std::set<std::wstring> seen;
  std::set<std::wstring> parents;
  for (const RegistryKey& key : WrittenKeys(*context.expected)) {
    if (!seen.insert(Lower(key.root + L"\\" + key.path)).second) continue;
    ExpectKeyGone(report, key.root, key.path + L"\\OrreryUIPrev");
    // A key whose values went may stay behind empty, and the log does not say which keys above
    // its own setup made: empty ones are worth a word, not a failure.
    if (IsEmptyKey(RootFromName(key.root), key.path))
      report.Note(L"empty key of setup's left: " + key.root + L"\\" + key.path);
    for (size_t cut = key.path.rfind(L'\\'); cut != std::wstring::npos && cut > 0;
         cut = key.path.rfind(L'\\', cut - 1)) {
      const std::wstring parent = key.path.substr(0, cut);
      if (!parents.insert(Lower(key.root + L"\\" + parent)).second) continue;
      if (IsEmptyKey(RootFromName(key.root), parent))
        report.Note(L"empty key above one of setup's (it may be older than setup): " + key.root + L"\\" + parent);
    }
  }
}
