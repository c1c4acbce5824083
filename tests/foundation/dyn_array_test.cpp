#include "foundation/dyn_array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/name_value_table.h"

namespace {

int32_t References(const WideString& s) { return s.Header()->references; }

TEST(DynArray, StringListGrowsByTenAndReleasesWhatItDrops) {
  WideString shared(u"item");
  {
    StringList list;
    for (int i = 0; i < 25; ++i) {
      list.Add(shared);
      if (i == 0) {
        EXPECT_EQ(list.Capacity(), 10);
      }
      if (i == 10) {
        EXPECT_EQ(list.Capacity(), 20);
      }
    }
    EXPECT_EQ(list.Count(), 25);
    EXPECT_EQ(list.Capacity(), 30);
    EXPECT_EQ(References(shared), 26);
    list.RemoveLast();
    EXPECT_EQ(list.Count(), 24);
    EXPECT_EQ(References(shared), 25);

    list.Add(list[0]);  // an element of the list itself, while the storage moves
    EXPECT_EQ(list[24].Data(), shared.Data());
  }
  EXPECT_EQ(References(shared), 1) << "destroying the list releases every element";
}

TEST(DynArray, SetSizeReturnsThePreviousCountAndSizesExactly) {
  WideString shared(u"x");
  StringList list;
  list.Add(shared);
  list.Add(shared);
  list.Add(shared);
  EXPECT_EQ(list.SetSize(3, true), 3);
  EXPECT_EQ(list.Capacity(), 10) << "the same size changes nothing";

  EXPECT_EQ(list.SetSize(6, true), 3);
  EXPECT_EQ(list.Count(), 6);
  EXPECT_EQ(list.Capacity(), 6);
  EXPECT_TRUE(list[5].IsNull()) << "added elements are zeroed";
  EXPECT_EQ(list[2].Data(), shared.Data());

  EXPECT_EQ(list.SetSize(1, true), 6);
  EXPECT_EQ(References(shared), 2) << "elements past the new size are released";
  EXPECT_EQ(list.Capacity(), 1);
  EXPECT_EQ(list.SetSize(-4, true), 1);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
  EXPECT_EQ(References(shared), 1);
  list.Add(shared);
  EXPECT_EQ(list.Count(), 1);
}

TEST(DynArray, CopiesShareTheStrings) {
  StringList a;
  a.Add(WideString(u"one"));
  a.Add(WideString(u"two"));
  StringList b(a);
  ASSERT_EQ(b.Count(), 2);
  EXPECT_EQ(b[1].Data(), a[1].Data());
  EXPECT_EQ(References(a[0]), 2);

  StringList c;
  c.Add(WideString(u"old"));
  WideString old = c[0];
  c = a;
  EXPECT_EQ(c.Count(), 2);
  EXPECT_EQ(References(old), 1) << "assigning releases what the list held";
  EXPECT_EQ(References(a[0]), 3);
  c = c;
  EXPECT_EQ(c.Count(), 2);
}

struct CountingObject {
  std::vector<int>* releases;
  int id;
  uint32_t Release() {
    releases->push_back(id);
    return 0;
  }
};

TEST(DynArray, InterfaceListGrowsByOneAndReleasesLastToFirst) {
  std::vector<int> releases;
  CountingObject objects[3] = {{&releases, 0}, {&releases, 1}, {&releases, 2}};
  {
    InterfaceList<CountingObject> list;
    for (auto& o : objects) {
      list.Add(&o);
      EXPECT_EQ(list.Capacity(), list.Count());
    }
    list.Add(nullptr);
    list.RemoveLast();
    EXPECT_TRUE(releases.empty());
  }
  EXPECT_EQ(releases, (std::vector<int>{2, 1, 0}));
}

TEST(DynArray, RecordArraysDestroyTheirRecords) {
  WideString name(u"NAME");
  {
    NameValueTable table;
    for (int i = 0; i < 12; ++i) table.Add(NameValue{name, i});
    EXPECT_EQ(table.Capacity(), 20);
    EXPECT_EQ(table[11].value, 11);
    EXPECT_EQ(References(name), 13);
  }
  EXPECT_EQ(References(name), 1);
}

}  // namespace
