#include "foundation/removal_rules.h"

namespace {

// Keys below HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, a user's hive in HKEY_USERS and
// HKEY_CURRENT_CONFIG that hold the settings of the system or of every program. A key that
// holds one of them is refused as well.
constexpr const char* kSharedKeys[] = {
    "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
    "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
    "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices",
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Policies",
    "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Fonts",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts",
    "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts",
    "Software\\Microsoft\\Windows NT\\CurrentVersion",
    "Software\\Policies",
    "Software\\Wow6432Node",
    "System\\CurrentControlSet\\Services",
    "System\\CurrentControlSet\\Control",
    "Hardware",
    "SAM",
    "Security",
    "Control Panel",
    "Environment",
    "AppEvents",
    "Console",
    "Keyboard Layout",
    "Network",
    "Printers",
};

// Keys of the classes root (HKEY_CLASSES_ROOT, and "Software\Classes" of the machine or a user)
// that every program's types, objects and interfaces live in.
constexpr const char* kSharedClassKeys[] = {
    "*",     "AllFilesystemObjects", "AppID",  "Applications", "CLSID",         "Directory",
    "Drive", "Folder",               "Interface", "MIME\\Database", "SystemFileAssociations",
    "TypeLib", "exefile",            "lnkfile", ".exe",         ".lnk",
};

constexpr const char kClassesPrefix[] = "Software\\Classes";

// The key with separators at the ends dropped and runs of them made one.
WideString TidyKey(const WideString& key) {
  WideString tidy(u"");
  const WideChar* text = key.Data();
  bool pending = false;
  for (uint32_t i = 0; i < key.Length(); ++i) {
    if (text[i] == u'\\') {
      pending = tidy.Length() != 0;
      continue;
    }
    if (pending) tidy.Append(u"\\");
    pending = false;
    tidy.Append(text + i, 1);
  }
  return tidy;
}

// True when key (tidy) is listed or holds a listed key: key equals name, or name starts with
// key and "\" (letter case does not count).
bool IsOrHolds(const WideString& key, const char* name) {
  const uint32_t n = key.Length();
  const uint32_t length = TextLength(name);
  if (n > length || Compare(key.Data(), name, false, static_cast<int>(n)) != 0) return false;
  return n == length || name[n] == '\\';
}

// The part of key below prefix, or null when key is not below it.
WideString Below(const WideString& key, const char* prefix) {
  const uint32_t length = TextLength(prefix);
  if (key.Length() < length || Compare(key.Data(), prefix, false, static_cast<int>(length)) != 0)
    return WideString();
  if (key.Length() == length) return WideString(u"");
  if (key.Data()[length] != u'\\') return WideString();
  return key.Mid(static_cast<int>(length + 1), -1);
}

template <size_t N>
bool HoldsListed(const WideString& key, const char* const (&names)[N]) {
  for (const char* name : names)
    if (IsOrHolds(key, name)) return true;
  return false;
}

const char* ClassKeyRefusal(const WideString& key) {
  if (key.Length() == 0) return "the classes root, which holds the types of every program,";
  if (HoldsListed(key, kSharedClassKeys))
    return "a key of the classes root that every program's types or objects use";
  return nullptr;
}

// A key below a hive root: HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, a user's hive of
// HKEY_USERS, HKEY_CURRENT_CONFIG.
const char* HiveKeyRefusal(const WideString& key) {
  const WideString classes = Below(key, kClassesPrefix);
  if (!classes.IsNull()) return ClassKeyRefusal(classes);
  if (HoldsListed(key, kSharedKeys))
    return "a key that holds the settings of the system or of every program";
  return nullptr;
}

}  // namespace

const char* PathRemovalRefusal(const NormalizedPath& path) {
  switch (path.form) {
    case PathForm::kRelative:
      return "a path that is not full (it names whatever the current folder holds)";
    case PathForm::kDevice:
      return "a device path";
    case PathForm::kDrive:
      return path.levels == 0 ? "the root of a drive" : nullptr;
    case PathForm::kShare:
      return path.levels == 0 ? "the root of a network share" : nullptr;
  }
  return "a path that is not full";
}

const char* RegistryRemovalRefusal(RegistryRoot root, const WideString& key, bool wholeKey) {
  WideString tidy = TidyKey(key);
  if (!wholeKey) return nullptr;
  if (tidy.Length() == 0) return "a registry root";
  if (root == RegistryRoot::kClassesRoot) return ClassKeyRefusal(tidy);
  if (root == RegistryRoot::kUsers) {
    // Each first-level key of HKEY_USERS is a user's hive; below it, the user's own keys.
    const int slash = tidy.Find(WideString(u"\\"), true);
    if (slash < 0) return "a user's part of the registry";
    tidy = tidy.Mid(slash + 1, -1);
  }
  return HiveKeyRefusal(tidy);
}

void AddProtectedFolder(const WideString& folder, const char* reason, ProtectedFolderList* folders) {
  const NormalizedPath path = NormalizePath(folder);
  if (path.form != PathForm::kDrive && path.form != PathForm::kShare) return;
  folders->Add(ProtectedFolder{path, reason});
}

const char* RemovalRefusal(const WideString& path, const ProtectedFolderList& folders) {
  const NormalizedPath normalized = NormalizePath(path);
  if (const char* refusal = PathRemovalRefusal(normalized)) return refusal;
  for (const ProtectedFolder& folder : folders)
    if (IsSameOrBelow(folder.path, normalized)) return folder.reason;
  return nullptr;
}
