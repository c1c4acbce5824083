#include "system/file_operations.h"
#include "system/paths.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "support/scratch_directory.h"

namespace {

std::wstring Replace(std::wstring text, wchar_t from, wchar_t to) {
  for (wchar_t& c : text)
    if (c == from) c = to;
  return text;
}

bool IsDir(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

TEST(Paths, ExistenceAndKind) {
  ScratchDirectory scratch;
  ASSERT_TRUE(WriteWholeFile(scratch.At(L"file.txt"), "x"));
  ASSERT_TRUE(CreateDirectoryW(scratch.At(L"dir").c_str(), nullptr));
  struct { const wchar_t* name; bool exists; int kind; } cases[] = {
      {L"file.txt", true, kPathFile}, {L"dir", true, kPathDirectory}, {L"", true, kPathDirectory},
      {L"missing", false, kPathMissing}, {L"missing\\deeper", false, kPathMissing},
  };
  for (const auto& c : cases) {
    const std::wstring path = scratch.At(c.name);
    EXPECT_EQ(PathExists(Wide(path)), c.exists) << c.name;
    EXPECT_EQ(PathExists(Narrow(path)), c.exists) << c.name;
    EXPECT_EQ(PathKind(Wide(path)), c.kind) << c.name;
    EXPECT_EQ(IsDirectory(Narrow(path)), c.kind == kPathDirectory) << c.name;
  }
}

TEST(Paths, JoinPath) {
  struct { const char16_t* directory; const char16_t* name; const char16_t* extension; const wchar_t* joined; } cases[] = {
      {u"C:\\dir", u"file", u"txt", L"C:\\dir\\file.txt"},
      {u"C:\\dir\\", u"file", u"txt", L"C:\\dir\\\\file.txt"},
      {u"C:\\dir", u"file", u"", L"C:\\dir\\file"},
      {u"C:\\dir", u"file", nullptr, L"C:\\dir\\file"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Std(JoinPath(WideString(c.directory), WideString(c.name), WideString(c.extension))), c.joined);
  EXPECT_EQ(Std(JoinPath(WideString(u"a"), WideString(u"b"))), L"a\\b");
}

TEST(Paths, ParentDirectory) {
  struct { const char16_t* path; const wchar_t* parent; } cases[] = {
      {u"C:\\dir\\file.txt", L"C:\\dir"}, {u"C:\\dir\\", L"C:\\dir"}, {u"C:/dir/sub", L"C:/dir"},
      {u"\\file", L""}, {u"/file", L""}, {u"file.txt", L"."}, {u"", L"."},
      {u"a\\b\\", L"a\\b"}, {u"C:\\file", L"C:"},
  };
  for (const auto& c : cases) {
    const WideString parent = ParentDirectory(WideString(c.path));
    EXPECT_FALSE(parent.IsNull()) << Std(WideString(c.path));
    EXPECT_EQ(Std(parent), c.parent) << Std(WideString(c.path));
  }
  EXPECT_TRUE(ParentDirectory(WideString()).IsNull());
}

TEST(Paths, ResolvePath) {
  struct { const char16_t* base; const char16_t* path; const wchar_t* resolved; } cases[] = {
      {u"C:\\x", u"a\\..\\b\\.\\c.txt", L"C:\\x\\b\\c.txt"},
      {u"C:\\anything", u"D:\\y", L"D:\\y"},
      {u"C:\\x", u"\\root", L"\\root"},
      {u"C:\\x", u"/root", L"/root"},
      {u"C:\\x\\", u"a", L"C:\\x\\a"},
      {u"C:\\x\\y", u"..", L"C:\\x\\"},
      {u"C:\\x\\y", u"..\\..\\z", L"C:\\z"},
      {u"C:\\x", u"a/b/", L"C:\\x\\a/b/"},
      {u"C:\\x", u"", L"C:\\x"},
      {u".", u"lib", L".\\lib"},
      {u".", u"..\\lib", L".\\..\\lib"},    // the ".." is kept: the parent of the current one
      {u".", u"..\\..\\lib", L".\\..\\..\\lib"},
      {u"C:\\", u"..\\lib", L"C:\\lib"},     // nothing above a drive root
  };
  for (const auto& c : cases)
    EXPECT_EQ(Std(ResolvePath(WideString(c.base), WideString(c.path))), c.resolved)
        << Std(WideString(c.base)) << " + " << Std(WideString(c.path));
}

template <typename PathString>
void CheckCreateDirectoryPath(PathString (*convert)(const std::wstring&)) {
  ScratchDirectory scratch;
  const std::wstring deep = scratch.At(L"a\\b\\c");
  int first = -1;
  EXPECT_EQ(CreateDirectoryPath(convert(deep), &first), 1);
  EXPECT_EQ(first, static_cast<int>(scratch.path().size()));
  EXPECT_TRUE(IsDir(scratch.At(L"a")));
  EXPECT_TRUE(IsDir(scratch.At(L"a\\b")));
  EXPECT_TRUE(IsDir(deep));

  first = -1;
  EXPECT_EQ(CreateDirectoryPath(convert(deep), &first), 2) << "already there";
  EXPECT_EQ(CreateDirectoryPath(convert(deep + L"\\"), &first), 2);
  EXPECT_EQ(first, -1) << "untouched when the whole path exists";

  EXPECT_EQ(CreateDirectoryPath(convert(scratch.At(L"a\\d\\")), nullptr), 1) << "trailing separator";
  EXPECT_TRUE(IsDir(scratch.At(L"a\\d")));

  ASSERT_TRUE(WriteWholeFile(scratch.At(L"file"), "x"));
  EXPECT_EQ(CreateDirectoryPath(convert(scratch.At(L"file\\sub")), nullptr), 2) << "a file in the way";
  EXPECT_FALSE(Exists(scratch.At(L"file\\sub")));

  first = -1;
  const std::wstring slashes = Replace(scratch.At(L"e\\f"), L'\\', L'/');
  EXPECT_EQ(CreateDirectoryPath(convert(slashes), &first), 0);
  EXPECT_EQ(first, -1);
  EXPECT_FALSE(Exists(scratch.At(L"e")));
  EXPECT_EQ(CreateDirectoryPath(convert(L"nosuchdrive_q\\x"), nullptr), 0);
}

TEST(Paths, CreateDirectoryPathWide) { CheckCreateDirectoryPath<WideString>(Wide); }
TEST(Paths, CreateDirectoryPathNarrow) { CheckCreateDirectoryPath<NarrowString>(Narrow); }

TEST(Paths, CreateDirectoriesReportsOnlyTheFullPath) {
  ScratchDirectory scratch;
  EXPECT_TRUE(CreateDirectories(Wide(scratch.path() + L"/x/y")));
  EXPECT_TRUE(IsDir(scratch.At(L"x\\y")));
  EXPECT_FALSE(CreateDirectories(Wide(scratch.At(L"x\\y")))) << "it already exists";
  EXPECT_TRUE(CreateDirectories(Narrow(scratch.At(L"p\\q\\r"))));
  EXPECT_TRUE(IsDir(scratch.At(L"p\\q\\r")));
  EXPECT_FALSE(CreateDirectories(WideString()));
}

namespace {

// root: a.txt, c.txt, sub\ (ro.txt read-only, b.txt, deeper\d.txt), empty\ .
void BuildTree(const ScratchDirectory& scratch, bool readOnly) {
  ASSERT_TRUE(CreateDirectoryW(scratch.At(L"root").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(scratch.At(L"root\\sub").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(scratch.At(L"root\\sub\\deeper").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(scratch.At(L"root\\empty").c_str(), nullptr));
  for (const wchar_t* name : {L"root\\a.txt", L"root\\c.txt", L"root\\sub\\ro.txt", L"root\\sub\\b.txt",
                              L"root\\sub\\deeper\\d.txt"})
    ASSERT_TRUE(WriteWholeFile(scratch.At(name), "data"));
  if (readOnly) {
    ASSERT_TRUE(SetFileAttributesW(scratch.At(L"root\\sub\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  }
}

template <typename PathString>
void CheckDeleteTree(PathString (*convert)(const std::wstring&)) {
  {
    ScratchDirectory scratch;
    BuildTree(scratch, false);
    EXPECT_EQ(DeleteDirectoryTree(convert(scratch.At(L"root")), false), 0);
    EXPECT_FALSE(Exists(scratch.At(L"root")));
  }
  {
    ScratchDirectory scratch;
    BuildTree(scratch, true);
    EXPECT_EQ(DeleteDirectoryTree(convert(scratch.At(L"root")), true), -3);
    EXPECT_TRUE(Exists(scratch.At(L"root\\sub\\ro.txt")));
    for (const wchar_t* gone : {L"root\\a.txt", L"root\\c.txt", L"root\\sub\\b.txt", L"root\\sub\\deeper",
                                L"root\\empty"})
      EXPECT_FALSE(Exists(scratch.At(gone))) << "continuing after errors removes the rest: " << gone;
  }
  {
    ScratchDirectory scratch;
    BuildTree(scratch, true);
    EXPECT_EQ(DeleteDirectoryTree(convert(scratch.At(L"root")), false), -2);
    EXPECT_TRUE(Exists(scratch.At(L"root\\sub\\ro.txt")));
    EXPECT_TRUE(Exists(scratch.At(L"root\\sub")));
    EXPECT_TRUE(Exists(scratch.At(L"root")));
  }
  ScratchDirectory scratch;
  EXPECT_EQ(DeleteDirectoryTree(convert(scratch.At(L"missing")), true), -1);
  EXPECT_EQ(DeleteDirectoryTree(convert(scratch.At(L"missing")), false), -1);
  EXPECT_TRUE(Exists(scratch.path()));
}

}  // namespace

TEST(Paths, DeleteDirectoryTreeWide) { CheckDeleteTree<WideString>(Wide); }
TEST(Paths, DeleteDirectoryTreeNarrow) { CheckDeleteTree<NarrowString>(Narrow); }
