// RegistryKey against the real Wine registry, one scratch key per test, in the width of the
// family under test: opening and creating, reading bytes and texts, writing, copying a value,
// deleting and listing, and the failure side of each (outputs untouched, the system's code).
#include "system/registry_key.h"

#include <gtest/gtest.h>

#include <string>

#include "support/family.h"
#include "support/scratch_key.h"

namespace {

WideString Wide(const std::string& text) { return WideString(NarrowString(text.c_str())); }

std::string Bytes(const RegistryBytes& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.begin()),
                     static_cast<size_t>(bytes.Count()));
}

std::string Text(const WideString& text) {
  return text.IsNull() ? "<null>" : std::string(NarrowString(text).Data(), text.Length());
}

// The bytes of a string as the family's system calls store them, without a terminator.
std::string FamilyChars(const std::string& text) {
  std::string bytes;
  for (char c : text) {
    bytes += c;
    if (NtFamily()) bytes += '\0';
  }
  return bytes;
}

TEST(RegistryKey, OpenAndCreateReportWhatTheyFound) {
  ScratchKey scratch;
  RegistryKey key;
  EXPECT_EQ(key.Open(RegistryRoot::kCurrentUser, Wide(scratch.Path())), kRegistryNotFound);
  EXPECT_FALSE(key.IsOpen());

  uint32_t disposition = 0;
  ASSERT_EQ(key.Create(RegistryRoot::kCurrentUser, Wide(scratch.Path("a")), &disposition), 0);
  EXPECT_EQ(disposition, kKeyCreated);
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, scratch.Path("a")));
  ASSERT_EQ(key.Create(RegistryRoot::kCurrentUser, Wide(scratch.Path("a")), &disposition), 0);
  EXPECT_EQ(disposition, kKeyExisted);

  // A failed open leaves no key behind, even when one was held before.
  EXPECT_EQ(key.Open(RegistryRoot::kCurrentUser, Wide(scratch.Path("missing"))),
            kRegistryNotFound);
  EXPECT_FALSE(key.IsOpen());
  uint32_t bytes = 7;
  uint32_t type = 7;
  EXPECT_EQ(key.QuerySize(WideString(u"x"), &bytes, &type), ERROR_INVALID_HANDLE);
  EXPECT_EQ(bytes, 7u);
  EXPECT_EQ(type, 7u);
}

TEST(RegistryKey, ReadsBytesOfAnySizeAndTextsUpToTheirTerminator) {
  ScratchKey scratch;
  const std::string big(5000, 'b');
  ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, scratch.Path(), "big", REG_BINARY, big));
  ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, scratch.Path(), "empty", REG_BINARY, ""));
  const struct {
    const char* name;
    DWORD type;
    std::string stored;
    const char* text;  // null: ReadText refuses the type
  } texts[] = {
      {"terminated", REG_SZ, TextBytes("C:\\App"), "C:\\App"},
      {"unterminated", REG_SZ, FamilyChars("C:\\App"), "C:\\App"},
      {"inner", REG_SZ, FamilyChars(std::string("ab\0cd", 5)), "ab"},
      {"expandable", REG_EXPAND_SZ, FamilyChars("%WINDIR%"), "%WINDIR%"},
      {"nothing", REG_SZ, "", ""},
      {"number", REG_DWORD, std::string("\x01\x00\x00\x00", 4), nullptr},
  };
  for (const auto& t : texts)
    ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, scratch.Path(), t.name, t.type, t.stored)) << t.name;
  // An odd last byte of wide data is no character.
  if (NtFamily()) {
    ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, scratch.Path(), "odd", REG_SZ,
                         FamilyChars("ab") + "c"));
  }

  RegistryKey key;
  ASSERT_EQ(key.Open(RegistryRoot::kCurrentUser, Wide(scratch.Path()), RegistryAccess::kRead), 0);
  uint32_t type = 0;
  RegistryBytes bytes;
  ASSERT_EQ(key.Read(WideString(u"big"), &type, &bytes), 0);
  EXPECT_EQ(type, static_cast<uint32_t>(REG_BINARY));
  EXPECT_EQ(Bytes(bytes), big);
  ASSERT_EQ(key.Read(WideString(u"empty"), &type, &bytes), 0);
  EXPECT_EQ(bytes.Count(), 0);
  uint32_t size = 0;
  ASSERT_EQ(key.QuerySize(WideString(u"big"), &size, nullptr), 0);
  EXPECT_EQ(size, 5000u);

  for (const auto& t : texts) {
    WideString text(u"untouched");
    const int32_t status = key.ReadText(Wide(t.name), &text);
    if (t.text) {
      EXPECT_EQ(status, 0) << t.name;
      EXPECT_EQ(Text(text), t.text) << t.name;
      EXPECT_FALSE(text.IsNull()) << t.name;
    } else {
      EXPECT_EQ(status, ERROR_INVALID_DATATYPE) << t.name;
      EXPECT_EQ(Text(text), "untouched") << t.name;
    }
  }
  if (NtFamily()) {
    WideString text;
    ASSERT_EQ(key.ReadText(WideString(u"odd"), &text), 0);
    EXPECT_EQ(Text(text), "ab");
  }

  // A missing value: the system's code, every output untouched.
  type = 9;
  bytes.SetSize(3, true);
  WideString text(u"untouched");
  EXPECT_EQ(key.Read(WideString(u"missing"), &type, &bytes), kRegistryNotFound);
  EXPECT_EQ(key.ReadText(WideString(u"missing"), &text), kRegistryNotFound);
  EXPECT_EQ(key.FindValue(WideString(u"missing")), kRegistryNotFound);
  EXPECT_EQ(type, 9u);
  EXPECT_EQ(bytes.Count(), 3);
  EXPECT_EQ(Text(text), "untouched");
  EXPECT_EQ(key.FindValue(WideString(u"number")), 0);

  // Opened for reading only: the NT family refuses a write (the 9x family's registry has no
  // access rights to check).
  if (NtFamily()) {
    const uint32_t one = 1;
    EXPECT_EQ(key.Write(WideString(u"new"), REG_DWORD, &one, sizeof one), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(GetValue(HKEY_CURRENT_USER, scratch.Path(), "new").present);
  }
}

TEST(RegistryKey, WritesTextsAndBytesInTheFamilysWidth) {
  ScratchKey scratch;
  RegistryKey key;
  ASSERT_EQ(key.Create(RegistryRoot::kCurrentUser, Wide(scratch.Path()), nullptr), 0);
  const WideString text(u"C:\\Program Files\\Auralis2");
  ASSERT_EQ(key.WriteText(WideString(u"dir"), text.Data(), text.Length() + 1), 0);
  ASSERT_EQ(key.WriteText(WideString(u"cut"), text.Data(), 2), 0);
  const uint8_t raw[] = {0, 1, 2, 0xFF};
  ASSERT_EQ(key.Write(WideString(u"raw"), REG_BINARY, raw, sizeof raw), 0);
  ASSERT_EQ(key.WriteText(WideString(), text.Data(), text.Length() + 1), 0);

  const StoredValue dir = GetValue(HKEY_CURRENT_USER, scratch.Path(), "dir");
  EXPECT_EQ(dir.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(dir.bytes, TextBytes("C:\\Program Files\\Auralis2"));
  // A count without the terminator stores none through the wide call; the narrow call adds the
  // terminator that follows the text in memory, as the system does for string values.
  EXPECT_EQ(GetValue(HKEY_CURRENT_USER, scratch.Path(), "cut").bytes,
            NtFamily() ? FamilyChars("C:") : std::string("C:\0", 3));
  EXPECT_EQ(GetValue(HKEY_CURRENT_USER, scratch.Path(), "raw").bytes,
            std::string(reinterpret_cast<const char*>(raw), sizeof raw));
  EXPECT_EQ(GetValue(HKEY_CURRENT_USER, scratch.Path(), nullptr).bytes,
            TextBytes("C:\\Program Files\\Auralis2"))
      << "a null name is the default value";

  WideString back;
  ASSERT_EQ(key.ReadText(WideString(u"dir"), &back), 0);
  EXPECT_TRUE(back.Equals(text));
}

TEST(RegistryKey, CopiesAValueWithItsTypeAndBytes) {
  ScratchKey scratch;
  const std::string bytes("\x05\x00\x00\x80", 4);
  ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, scratch.Path("from"), "v", REG_DWORD, bytes));
  ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, scratch.Path("to"), "v", REG_SZ, TextBytes("old")));
  RegistryKey from;
  RegistryKey to;
  ASSERT_EQ(from.Open(RegistryRoot::kCurrentUser, Wide(scratch.Path("from"))), 0);
  ASSERT_EQ(to.Open(RegistryRoot::kCurrentUser, Wide(scratch.Path("to"))), 0);

  EXPECT_EQ(from.CopyValue(WideString(u"missing"), &to), kRegistryNotFound);
  EXPECT_FALSE(GetValue(HKEY_CURRENT_USER, scratch.Path("to"), "missing").present);

  ASSERT_EQ(from.CopyValue(WideString(u"v"), &to), 0);
  const StoredValue copied = GetValue(HKEY_CURRENT_USER, scratch.Path("to"), "v");
  EXPECT_EQ(copied.type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(copied.bytes, bytes);

  RegistryKey closed;
  EXPECT_EQ(from.CopyValue(WideString(u"v"), &closed), ERROR_INVALID_HANDLE);
}

TEST(RegistryKey, ListsCountsAndDeletesBelowARootOrAKey) {
  ScratchKey scratch;
  for (const char* sub : {"b", "a", "c\\deep"})
    ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, scratch.Path(sub), nullptr, REG_SZ, ""));
  ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, scratch.Path(), "one", REG_SZ, TextBytes("1")));
  ASSERT_TRUE(PutValue(HKEY_CURRENT_USER, scratch.Path(), "two", REG_SZ, TextBytes("2")));

  RegistryKey root;
  root.UseRoot(RegistryRoot::kCurrentUser);
  RegistryKey key;
  ASSERT_EQ(key.OpenBelow(root, Wide(scratch.Path())), 0);
  StringList names;
  ASSERT_EQ(key.ListSubkeys(&names), 0);
  ASSERT_EQ(names.Count(), 3);
  uint32_t count = 0;
  ASSERT_EQ(key.CountValues(&count), 0);
  EXPECT_EQ(count, 2u);
  uint32_t subkeys = 0;
  uint32_t values = 0;
  ASSERT_EQ(key.CountContents(&subkeys, &values), 0);
  EXPECT_EQ(subkeys, 3u);
  EXPECT_EQ(values, 2u);

  EXPECT_EQ(key.DeleteValue(WideString(u"one")), 0);
  EXPECT_EQ(key.DeleteValue(WideString(u"one")), kRegistryNotFound);
  ASSERT_EQ(key.CountValues(&count), 0);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(key.DeleteSubkey(WideString(u"b")), 0);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, scratch.Path("b")));

  RegistryKey below;
  ASSERT_EQ(below.OpenBelow(key, WideString(u"c")), 0);
  ASSERT_EQ(below.ListSubkeys(&names), 0);
  ASSERT_EQ(names.Count(), 1);
  EXPECT_EQ(Text(names[0]), "deep");
  below.Close();
  EXPECT_EQ(below.OpenBelow(below, WideString(u"deep")), ERROR_INVALID_HANDLE);
  uint32_t untouched = 7;
  EXPECT_EQ(below.CountValues(&untouched), ERROR_INVALID_HANDLE);
  EXPECT_EQ(untouched, 7u);
  uint32_t untouchedKeys = 7;
  EXPECT_EQ(below.CountContents(&untouchedKeys, &untouched), ERROR_INVALID_HANDLE);
  EXPECT_EQ(untouchedKeys, 7u);
  EXPECT_EQ(untouched, 7u);
  EXPECT_EQ(root.DeleteSubkey(Wide(scratch.Path("a"))), 0);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, scratch.Path("a")));
}

TEST(RegistryKey, MovingAndDetachingHandTheKeyOn) {
  ScratchKey scratch;
  RegistryKey key;
  ASSERT_EQ(key.Create(RegistryRoot::kCurrentUser, Wide(scratch.Path()), nullptr), 0);
  RegistryKey moved(static_cast<RegistryKey&&>(key));
  EXPECT_FALSE(key.IsOpen());
  const uint32_t one = 1;
  ASSERT_EQ(moved.Write(WideString(u"moved"), REG_DWORD, &one, sizeof one), 0);

  void* handle = moved.Detach();
  ASSERT_NE(handle, nullptr);
  EXPECT_FALSE(moved.IsOpen());
  EXPECT_EQ(RegSetValueExW(static_cast<HKEY>(handle), L"detached", 0, REG_DWORD,
                           reinterpret_cast<const BYTE*>(&one), sizeof one),
            ERROR_SUCCESS)
      << "the detached key is still open";
  CloseRegistryHandle(handle);
  EXPECT_TRUE(GetValue(HKEY_CURRENT_USER, scratch.Path(), "moved").present);
  EXPECT_TRUE(GetValue(HKEY_CURRENT_USER, scratch.Path(), "detached").present);
}

}  // namespace
