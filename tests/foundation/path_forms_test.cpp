#include "foundation/path_forms.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
  const char16_t* path;
  bool absolute;
  bool inside;
};

// Each path with what it is: a full path, and a name that stays inside a folder.
const PathCase kCases[] = {
    {u"C:\\Program Files\\Auralis2", true, false},
    {u"d:/Games", true, false},
    {u"C:\\", true, false},
    {u"\\\\server\\share\\Auralis2", true, false},
    {u"//server/share", true, false},
    {u"Auralis2", false, true},
    {u"sub\\setup.exe", false, true},
    {u"sub/./setup.exe", false, true},
    {u"..setup.exe", false, true},
    {u"setup..exe", false, true},
    {u"C:", false, false},
    {u"C:Auralis2", false, false},
    {u"\\Auralis2", false, false},
    {u"/Auralis2", false, false},
    {u"\\\\", false, false},
    {u"\\\\\\share", false, false},
    {u"..\\setup.exe", false, false},
    {u"sub\\..\\..\\setup.exe", false, false},
    {u"sub/..", false, false},
    {u"..", false, false},
    {u"setup.exe:stream", false, false},
    {u"", false, false},
};

TEST(PathForms, ClassifiesEachPath) {
  for (const PathCase& c : kCases) {
    const std::u16string text(c.path);
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    EXPECT_EQ(IsAbsolutePath(c.path), c.absolute);
    EXPECT_EQ(StaysInsideFolder(c.path), c.inside);
  }
  EXPECT_FALSE(IsAbsolutePath(nullptr));
  EXPECT_FALSE(StaysInsideFolder(nullptr));
}

}  // namespace
