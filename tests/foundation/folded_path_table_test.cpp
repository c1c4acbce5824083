#include "foundation/folded_path_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Show(const WideString& text) {
  std::string shown;
  for (uint32_t i = 0; i < text.Length(); ++i) {
    const WideChar c = text.Data()[i];
    shown += c < 0x80 ? std::string(1, static_cast<char>(c)) : "<" + std::to_string(c) + ">";
  }
  return shown;
}

std::vector<uintptr_t> Values(const FoldedPathTable& table) {
  std::vector<uintptr_t> values;
  table.ForEachValue([&values](uintptr_t value) { values.push_back(value); });
  std::sort(values.begin(), values.end());
  return values;
}

// A fixed sequence of numbers, the same on every run.
struct Sequence {
  uint32_t state;
  uint32_t Next() {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  }
};

// Key i of a family in one of three spellings that fold to the same path. The families lay
// out differently in the slots; the second has keys whose probes run past the last slot.
WideString KeyOf(int i, int spelling, int family = 0) {
  static const WideChar* const kForms[2][3] = {
      {u"C:\\Program Files\\App%d\\File%d.DLL", u"c:\\program files\\app%d\\file%d.dll",
       u"C:\\PROGRAM files\\aPP%d\\fILE%d.Dll"},
      {u"D:\\Data\\%d\\%d", u"d:\\data\\%d\\%d", u"D:\\DATA\\%d\\%d"}};
  return WideString::Formatted(kForms[family][spelling], i % 97, i);
}

}  // namespace

TEST(FoldedPathTable, FoldsOnlyAToZ) {
  struct Case {
    const WideChar* path;
    const WideChar* folded;
  } cases[] = {
      {u"C:\\Program Files\\A2", u"c:\\program files\\a2"},
      {u"AZ@[`{az", u"az@[`{az"},                   // the neighbours of A-Z and a-z stay
      {u"\u00C4\u00D6\u00DC\u00C9.TXT", u"\u00C4\u00D6\u00DC\u00C9.txt"},  // Latin-1 capitals
      {u"\u03A3\u0416\uFF21", u"\u03A3\u0416\uFF21"},  // Greek, Cyrillic, fullwidth A
      {u"", u""},
  };
  for (const Case& c : cases) {
    const WideString path(c.path);
    SCOPED_TRACE(Show(path));
    const WideString copy = path;  // shares the buffer: folding must not write into it
    EXPECT_EQ(Show(FoldedAZ(path)), Show(WideString(c.folded)));
    EXPECT_EQ(Show(copy), Show(WideString(c.path)));
  }
  EXPECT_TRUE(FoldedAZ(WideString()).IsNull());

  FoldedPathTable table;
  ASSERT_TRUE(table.Add(WideString(u"C:\\Dir\\\u00C9T\u00C9.TXT"), 1));
  EXPECT_EQ(table.Find(WideString(u"c:\\dir\\\u00C9t\u00C9.txt")), 1u);
  EXPECT_EQ(table.Find(WideString(u"C:\\DIR\\\u00E9T\u00E9.TXT")), 0u) << "E acute is not folded";
  EXPECT_TRUE(table.Add(WideString(u"C:\\Dir\\\u00E9T\u00E9.TXT"), 2)) << "so it is another path";
  EXPECT_EQ(table.Count(), 2);
}

TEST(FoldedPathTable, AddRefusesDuplicatesZeroValuesAndEmptyPathsWhereSetReplaces) {
  FoldedPathTable table;
  EXPECT_EQ(table.Find(WideString(u"C:\\a")), 0u) << "an empty table";
  EXPECT_TRUE(table.Add(WideString(u"C:\\Dir\\A.txt"), 7));
  struct Case {
    const WideChar* path;  // null: a null string
    uintptr_t value;
  } refused[] = {{u"C:\\Dir\\A.txt", 8}, {u"c:\\dir\\a.TXT", 9}, {u"C:\\new", 0},
                 {u"", 5},              {nullptr, 5}};
  for (const Case& c : refused) {
    const WideString path(c.path);
    SCOPED_TRACE(Show(path));
    EXPECT_FALSE(table.Add(path, c.value));
    EXPECT_EQ(table.Find(path), path.Length() && c.value ? 7u : 0u);
  }
  EXPECT_EQ(table.Count(), 1);
  EXPECT_EQ(table.Find(WideString(u"C:\\new")), 0u);

  table.Set(WideString(u"C:\\DIR\\a.txt"), 11);
  EXPECT_EQ(table.Find(WideString(u"C:\\Dir\\A.txt")), 11u) << "replaced through another spelling";
  table.Set(WideString(u"C:\\Dir\\A.txt"), 0);
  table.Set(WideString(), 12);
  EXPECT_EQ(table.Find(WideString(u"C:\\Dir\\A.txt")), 11u) << "a zero value is never set";
  table.Set(WideString(u"C:\\Other"), 13);
  EXPECT_EQ(table.Find(WideString(u"c:\\other")), 13u) << "Set adds a missing path";
  EXPECT_EQ(table.Count(), 2);
  EXPECT_EQ(Values(table), (std::vector<uintptr_t>{11, 13}));
}

// Tables at their fullest (half their slots, just before they grow), where probes run long and
// runs wrap around the end of the slots: removing half of the keys in a fixed random order must
// leave every other key findable after each removal, and the emptied slots usable again.
TEST(FoldedPathTable, RemovingKeepsEveryOtherKeyFindable) {
  std::vector<std::pair<int, int>> layouts;  // family, number of keys
  for (int family = 0; family < 2; ++family)
    for (int keys = 32; keys <= 2048; keys *= 2) layouts.push_back({family, keys});
  for (const auto& layout : layouts) {
    const int family = layout.first;
    const int keys = layout.second;
    SCOPED_TRACE("family " + std::to_string(family) + ", " + std::to_string(keys) + " keys");
    std::vector<WideString> spellings[3];
    for (int spelling = 0; spelling < 3; ++spelling)
      for (int i = 0; i < keys; ++i) spellings[spelling].push_back(KeyOf(i, spelling, family));
    FoldedPathTable table;
    for (int i = 0; i < keys; ++i) ASSERT_TRUE(table.Add(spellings[0][i], i + 1)) << i;
    ASSERT_EQ(table.Count(), keys);

    std::vector<int> order(keys);
    for (int i = 0; i < keys; ++i) order[i] = i;
    Sequence sequence{20270103u + static_cast<uint32_t>(keys)};
    for (int i = keys - 1; i > 0; --i) std::swap(order[i], order[sequence.Next() % (i + 1)]);
    std::vector<bool> removed(keys, false);

    // Every key against what it should give; stops at the first wrong one.
    auto allFound = [&](int removals) {
      for (int i = 0; i < keys; ++i) {
        const uintptr_t expected = removed[i] ? 0 : static_cast<uintptr_t>(i + 1);
        const uintptr_t found = table.Find(spellings[1][i]);
        if (found == expected) continue;
        ADD_FAILURE() << "after " << removals << " removals key " << i << " gives " << found
                      << " instead of " << expected;
        return false;
      }
      return true;
    };
    for (int n = 0; n < keys / 2; ++n) {
      const int key = order[n];
      ASSERT_TRUE(table.Remove(spellings[2][key])) << "key " << key;
      EXPECT_FALSE(table.Remove(spellings[0][key])) << "removed already: key " << key;
      removed[key] = true;
      // After every removal in the smaller tables, where runs wrap most; then now and then.
      if ((keys <= 512 || n % 16 == 15) && !allFound(n + 1)) return;
    }
    EXPECT_EQ(table.Count(), keys / 2);
    if (!allFound(keys / 2)) return;

    std::vector<uintptr_t> remaining;
    for (int i = 0; i < keys; ++i)
      if (!removed[i]) remaining.push_back(i + 1);
    EXPECT_EQ(Values(table), remaining) << "every remaining value once, no removed one";

    // The removed keys come back with new values where the removals left holes.
    for (int i = 0; i < keys; ++i) {
      if (removed[i]) {
        ASSERT_TRUE(table.Add(spellings[1][i], keys + i + 1)) << i;
      }
    }
    for (int i = 0; i < keys; ++i)
      EXPECT_EQ(table.Find(spellings[0][i]),
                static_cast<uintptr_t>(removed[i] ? keys + i + 1 : i + 1))
          << i;
    EXPECT_EQ(table.Count(), keys);
  }
}

TEST(FoldedPathTable, ClearEmptiesTheTableForReuse) {
  FoldedPathTable table;
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(table.Add(KeyOf(i, 0), i + 1));
  table.Clear();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_TRUE(Values(table).empty());
  EXPECT_EQ(table.Find(KeyOf(5, 1)), 0u);
  EXPECT_FALSE(table.Remove(KeyOf(5, 1)));
  EXPECT_TRUE(table.Add(KeyOf(5, 2), 42)) << "a cleared path can be added again";
  EXPECT_EQ(table.Find(KeyOf(5, 0)), 42u);
  EXPECT_EQ(Values(table), (std::vector<uintptr_t>{42}));
}
