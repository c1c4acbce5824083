// The rules by which a removal refuses an item: the normalized form of a path, the roots and
// relative paths, the protected folders and the folders that hold them, and the registry's
// roots and shared keys, each with the near misses that must still go.
#include <gtest/gtest.h>

#include <string>

#include "foundation/normalized_path.h"
#include "foundation/removal_rules.h"

namespace {

std::string Text(const WideString& s) {
  std::string out;
  for (uint32_t i = 0; i < s.Length(); ++i) out += static_cast<char>(s.Data()[i]);
  return out;
}

const char* FormName(PathForm form) {
  switch (form) {
    case PathForm::kRelative: return "relative";
    case PathForm::kDrive: return "drive";
    case PathForm::kShare: return "share";
    case PathForm::kDevice: return "device";
  }
  return "?";
}

TEST(NormalizePath, FormsTextAndLevels) {
  struct Case {
    const char16_t* path;
    const char* form;
    const char16_t* text;
    int32_t levels;
  } cases[] = {
      {u"C:\\Program Files\\Auralis2", "drive", u"C:\\PROGRAM FILES\\AURALIS2", 2},
      {u"c:/program files/auralis2/", "drive", u"C:\\PROGRAM FILES\\AURALIS2", 2},
      {u"T:\\", "drive", u"T:", 0},
      {u"T:", "drive", u"T:", 0},
      {u"T:\\.\\", "drive", u"T:", 0},
      {u"T:\\a\\..\\..\\..", "drive", u"T:", 0},
      {u"T:\\...", "drive", u"T:", 0},
      {u"C:\\WINDOWS.\\", "drive", u"C:\\WINDOWS", 1},
      {u"C:\\Windows \\.\\System32\\..", "drive", u"C:\\WINDOWS", 1},
      {u"C:\\\\\\a//b", "drive", u"C:\\A\\B", 2},
      {u"C:\\caf\u00e9", "drive", u"C:\\CAF\u00c9", 1},
      {u"\\\\?\\C:\\Windows", "drive", u"C:\\WINDOWS", 1},
      {u"\\\\.\\C:\\Windows", "drive", u"C:\\WINDOWS", 1},
      {u"\\\\server\\share", "share", u"\\\\SERVER\\SHARE", 0},
      {u"//server/share/", "share", u"\\\\SERVER\\SHARE", 0},
      {u"\\\\server", "share", u"\\\\SERVER", 0},
      {u"\\\\server\\share\\a\\..", "share", u"\\\\SERVER\\SHARE", 0},
      {u"\\\\server\\share\\dir", "share", u"\\\\SERVER\\SHARE\\DIR", 1},
      {u"\\\\?\\UNC\\server\\share\\dir", "share", u"\\\\SERVER\\SHARE\\DIR", 1},
      {u"\\\\.\\PhysicalDrive0", "device", u"", 0},
      {u"\\\\?\\Volume{x}\\", "device", u"", 0},
      {u"Auralis2", "relative", u"", 0},
      {u"\\Auralis2", "relative", u"", 0},
      {u"C:Auralis2", "relative", u"", 0},
      {u".", "relative", u"", 0},
      {u"", "relative", u"", 0},
  };
  for (const Case& c : cases) {
    const NormalizedPath n = NormalizePath(WideString(c.path));
    const std::string path = Text(WideString(c.path));
    EXPECT_STREQ(FormName(n.form), c.form) << path;
    EXPECT_EQ(std::u16string(n.text.Data() ? n.text.Data() : u"", n.text.Length()), c.text) << path;
    EXPECT_EQ(n.levels, c.levels) << path;
  }
  EXPECT_EQ(NormalizePath(WideString()).form, PathForm::kRelative);
}

TEST(NormalizePath, SameAndBelow) {
  const auto same = [](const char16_t* a, const char16_t* b) {
    return SameNormalizedPath(NormalizePath(WideString(a)), NormalizePath(WideString(b)));
  };
  const auto below = [](const char16_t* inner, const char16_t* outer) {
    return IsSameOrBelow(NormalizePath(WideString(inner)), NormalizePath(WideString(outer)));
  };
  EXPECT_TRUE(same(u"C:\\WINDOWS\\system32\\UIActions.txt", u"c:/windows/SYSTEM32/./uiactions.txt"));
  EXPECT_FALSE(same(u"C:\\WINDOWS\\system32\\UIActions.txt", u"C:\\WINDOWS\\system32\\UIActions.txt2"));
  EXPECT_FALSE(same(u"a", u"a")) << "relative paths name no place of their own";
  EXPECT_TRUE(below(u"C:\\Program Files\\Auralis2", u"C:\\Program Files"));
  EXPECT_TRUE(below(u"C:\\Program Files", u"C:\\"));
  EXPECT_FALSE(below(u"C:\\Program Files2", u"C:\\Program Files"));
  EXPECT_FALSE(below(u"C:\\Program Files", u"C:\\Program Files\\Auralis2"));
  EXPECT_FALSE(below(u"D:\\Program Files", u"C:\\"));
}

TEST(RemovalRefusal, ProtectedPathsAndNearMisses) {
  ProtectedFolderList folders;
  AddProtectedFolder(WideString(u"C:\\WINDOWS"), "the Windows folder", &folders);
  AddProtectedFolder(WideString(u"C:\\Program Files"), "the program files folder", &folders);
  AddProtectedFolder(WideString(u"D:\\Data\\Desktop"), "the user's desktop", &folders);
  AddProtectedFolder(WideString(u"relative"), "never added", &folders);
  EXPECT_EQ(folders.Count(), 3) << "a folder that is no full path is left out";
  struct Case {
    const char16_t* path;
    const char* reason;  // null: allowed
  } cases[] = {
      {u"T:\\", "the root of a drive"},
      {u"T:", "the root of a drive"},
      {u"t:\\.\\", "the root of a drive"},
      {u"T:\\Auralis2\\..", "the root of a drive"},
      {u"\\\\server\\share", "the root of a network share"},
      {u"\\\\server\\share\\", "the root of a network share"},
      {u"\\\\server", "the root of a network share"},
      {u"\\\\.\\PhysicalDrive0", "a device path"},
      {u"Auralis2", "a path that is not full (it names whatever the current folder holds)"},
      {u"\\Auralis2", "a path that is not full (it names whatever the current folder holds)"},
      {u"C:Auralis2", "a path that is not full (it names whatever the current folder holds)"},
      {u"", "a path that is not full (it names whatever the current folder holds)"},
      {u"C:\\WINDOWS\\", "the Windows folder"},
      {u"c:/windows", "the Windows folder"},
      {u"C:\\WINDOWS.", "the Windows folder"},
      {u"\\\\?\\C:\\Windows", "the Windows folder"},
      {u"C:\\Program Files\\Auralis2\\..", "the program files folder"},
      {u"D:\\Data", "the user's desktop"},
      {u"D:\\Data\\Desktop", "the user's desktop"},
      // Near misses: inside a protected folder, or beside it.
      {u"C:\\Program Files\\Auralis2", nullptr},
      {u"C:\\Program Files\\Auralis2\\skins\\", nullptr},
      {u"C:\\WINDOWS\\Fonts\\auralis.ttf", nullptr},
      {u"C:\\WINDOWS2", nullptr},
      {u"D:\\Data\\Desktop\\Auralis2.lnk", nullptr},
      {u"D:\\Data2", nullptr},
      {u"T:\\Auralis2", nullptr},
      {u"\\\\server\\share\\Auralis2", nullptr},
  };
  for (const Case& c : cases) {
    const char* reason = RemovalRefusal(WideString(c.path), folders);
    EXPECT_STREQ(reason, c.reason) << Text(WideString(c.path));
  }
}

TEST(RegistryRemovalRefusal, RootsAndSharedKeysAndNearMisses) {
  struct Case {
    RegistryRoot root;
    const char16_t* key;
    bool wholeKey;
    bool refused;
  } cases[] = {
      {RegistryRoot::kCurrentUser, u"", true, true},
      // A value of the root itself may be deleted or put back; the root stays.
      {RegistryRoot::kCurrentUser, u"", false, false},
      {RegistryRoot::kCurrentUser, u"\\\\", true, true},
      {RegistryRoot::kClassesRoot, u"", true, true},
      {RegistryRoot::kClassesRoot, u"", false, false},
      {RegistryRoot::kCurrentUser, u"Software", true, true},
      {RegistryRoot::kLocalMachine, u"SOFTWARE\\", true, true},
      {RegistryRoot::kLocalMachine, u"\\software\\\\classes", true, true},
      {RegistryRoot::kCurrentUser, u"Software\\Microsoft", true, true},
      {RegistryRoot::kCurrentUser, u"Software\\Microsoft\\Windows\\CurrentVersion", true, true},
      {RegistryRoot::kCurrentUser, u"Software\\Microsoft\\Windows\\CurrentVersion\\Run", true, true},
      {RegistryRoot::kLocalMachine, u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths", true, true},
      {RegistryRoot::kLocalMachine, u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", true, true},
      {RegistryRoot::kLocalMachine, u"System", true, true},
      {RegistryRoot::kLocalMachine, u"System\\CurrentControlSet", true, true},
      {RegistryRoot::kCurrentUser, u"Control Panel", true, true},
      {RegistryRoot::kCurrentUser, u"Environment", true, true},
      {RegistryRoot::kClassesRoot, u"CLSID", true, true},
      {RegistryRoot::kClassesRoot, u"clsid\\", true, true},
      {RegistryRoot::kClassesRoot, u"MIME", true, true},
      {RegistryRoot::kClassesRoot, u"*", true, true},
      {RegistryRoot::kLocalMachine, u"Software\\Classes\\CLSID", true, true},
      {RegistryRoot::kCurrentUser, u"Software\\Classes\\Interface", true, true},
      {RegistryRoot::kUsers, u".DEFAULT", true, true},
      {RegistryRoot::kUsers, u"S-1-5-21-1\\Software", true, true},
      {RegistryRoot::kUsers, u"S-1-5-21-1\\Software\\Classes", true, true},
      {RegistryRoot::kCurrentConfig, u"Software", true, true},
      // Near misses: the product's own keys, a value in a shared key, a key below a shared one.
      {RegistryRoot::kCurrentUser, u"Software\\Auralis", true, false},
      {RegistryRoot::kCurrentUser, u"Software\\Auralis\\Skins", true, false},
      {RegistryRoot::kCurrentUser, u"Software", false, false},
      {RegistryRoot::kCurrentUser, u"Software\\Microsoft\\Windows\\CurrentVersion\\Run", false, false},
      {RegistryRoot::kLocalMachine, u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\auralis2.exe", true, false},
      {RegistryRoot::kLocalMachine, u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Auralis2", true, false},
      {RegistryRoot::kLocalMachine, u"Software\\Microsoft\\Windows\\CurrentVersion\\Runner", true, false},
      {RegistryRoot::kClassesRoot, u".a2skin", true, false},
      {RegistryRoot::kClassesRoot, u"Auralis Skin File", true, false},
      {RegistryRoot::kClassesRoot, u"CLSID\\{01234567-89AB-CDEF-0123-456789ABCDEF}", true, false},
      {RegistryRoot::kLocalMachine, u"Software\\Classes\\.a2skin", true, false},
      {RegistryRoot::kLocalMachine, u"Software\\ClassesX", true, false},
      {RegistryRoot::kUsers, u"S-1-5-21-1\\Software\\Auralis", true, false},
      // "/" is part of a key's name, not a separator.
      {RegistryRoot::kCurrentUser, u"Software/Microsoft", true, false},
  };
  for (const Case& c : cases) {
    const char* reason = RegistryRemovalRefusal(c.root, WideString(c.key), c.wholeKey);
    EXPECT_EQ(reason != nullptr, c.refused)
        << static_cast<int>(c.root) << " " << Text(WideString(c.key)) << " whole " << c.wholeKey
        << ": " << (reason ? reason : "allowed");
  }
}

}  // namespace
