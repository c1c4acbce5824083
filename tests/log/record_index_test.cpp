// The index of a log list's records by path gives what a search of the list's children gives,
// and the record functions give the same results and the same log with it as without it.
#include "log/record_index.h"

#include <string>
#include <vector>

#include "log/log_records.h"
#include "log_test_support.h"

namespace {

// ASCII as it is, any other character as <code>: two spellings that differ beyond A-Z stay apart.
std::string Shown(const WideString& text) {
  if (text.IsNull()) return "(null)";
  std::string shown;
  for (uint32_t i = 0; i < text.Length(); ++i) {
    const WideChar c = text.Data()[i];
    shown += c < 0x80 ? std::string(1, static_cast<char>(c)) : "<" + std::to_string(c) + ">";
  }
  return shown;
}

// The element's "n" (its place in the fixture), "none" for null; releases the element.
std::string Which(IXmlElement* element) {
  const Held<IXmlElement> held(element);
  if (!held) return "none";
  WideString n;
  return held->GetAttribute("n", &n) ? Shown(n) : "(no n)";
}

std::string PathOf(IXmlElement* element) {
  WideString path;
  return element && element->GetAttribute("path", &path) ? Shown(path) : "none";
}

// text with A-Z turned to a-z (lower) or a-z to A-Z.
WideString AsciiCase(const WideString& text, bool lower) {
  WideString out(text);
  if (out.Length() == 0) return out;
  out.MakeUnique();
  WideChar* c = out.MutableData();
  for (uint32_t i = 0; i < out.Length(); ++i) {
    if (lower && c[i] >= u'A' && c[i] <= u'Z') c[i] = static_cast<WideChar>(c[i] + 32);
    if (!lower && c[i] >= u'a' && c[i] <= u'z') c[i] = static_cast<WideChar>(c[i] - 32);
  }
  return out;
}

struct Child {
  const char* name;
  const WideChar* path;  // null: no "path" attribute
  const WideChar* n;
};

// The new last child of list, with one reference.
IXmlElement* Append(IXmlElement* list, const Child& child) {
  IXmlElement* element = list->AppendChild(child.name);
  if (!element) return nullptr;
  if (child.path) element->SetAttribute("path", child.path);
  element->SetAttribute("n", child.n);
  return element;
}

void Add(IXmlElement* list, const Child& child) { Held<IXmlElement> added(Append(list, child)); }

// A package record's mixed children: two names, one spelt in capitals (names match without
// regard to case), a path in three spellings, a dir and a file of the same path, paths that
// differ only beyond A-Z, and records without a usable path.
const Child kFirstChildren[] = {
    {"file", u"C:\\A2\\one.dll", u"1"},
    {"dir", u"C:\\A2", u"2"},
    {"file", u"C:\\a2\\TWO.dll", u"3"},
    {"dir", u"C:\\A2\\one.dll", u"4"},
    {"file", u"c:\\a2\\ONE.DLL", u"5"},
    {"file", nullptr, u"6"},
    {"file", u"", u"7"},
    {"FILE", u"C:\\A2\\Caps.dll", u"8"},
    {"file", u"C:\\A2\\\u00C9t\u00E9.dll", u"9"},
    {"dir", u"c:\\a2", u"10"},
    {"file", u"C:\\A2\\\u00E9t\u00E9.dll", u"11"},
    {"registry", u"C:\\A2\\reg", u"12"},
};

// Appended later, each told to the index of its name.
const Child kLaterChildren[] = {
    {"file", u"C:\\A2\\new.dll", u"20"},
    {"file", u"c:\\a2\\NEW.dll", u"21"},
    {"file", u"C:\\A2\\two.DLL", u"22"},
    {"dir", u"C:\\A2\\New", u"23"},
    {"dir", u"C:\\A2", u"24"},
    {"file", u"C:\\A2\\reg", u"25"},
};

// Every path of the children in three spellings, and paths no child has.
std::vector<WideString> Queries() {
  std::vector<WideString> queries;
  auto add = [&queries](const WideChar* path) {
    const WideString text(path);
    queries.push_back(text);
    queries.push_back(AsciiCase(text, true));
    queries.push_back(AsciiCase(text, false));
  };
  for (const Child& child : kFirstChildren)
    if (child.path && *child.path) add(child.path);
  for (const Child& child : kLaterChildren) add(child.path);
  add(u"C:\\A2\\missing.dll");
  add(u"C:\\A2\\one.dl");
  add(u"C:\\A2\\one.dll\\");
  return queries;
}

class RecordIndexTest : public ::testing::Test {
 protected:
  // Index by index, name by name and path by path, what the index finds in list against what
  // the list's own search finds.
  void ExpectSameAsSearch(IXmlElement* list, const char* when) {
    struct Use {
      RecordIndex* index;
      const char* name;
    } uses[] = {{&files_, "file"}, {&dirs_, "dir"}, {&either_, "file"}, {&either_, "dir"}};
    for (const WideString& path : Queries()) {
      for (const Use& use : uses) {
        const std::string searched = Which(
            list->FindChild(use.name, "path", path.Data(), kXmlMatchNoCase, 0));
        EXPECT_EQ(Which(use.index->Find(list, use.name, path)), searched)
            << when << ": " << use.name << " " << Shown(path);
      }
    }
  }

  LogDocument log_;
  RecordIndex files_;
  RecordIndex dirs_;
  RecordIndex either_;  // asked for both names in turn: built again at each change of name
};

}  // namespace

TEST_F(RecordIndexTest, FindsWhatTheListsSearchFindsBeforeAndAfterAppends) {
  IXmlElement* list = log_.package();
  for (const Child& child : kFirstChildren) Add(list, child);
  ExpectSameAsSearch(list, "as built");
  EXPECT_EQ(Which(files_.Find(list, "file", WideString(u"C:\\A2\\ONE.dll"))), "1")
      << "the first record of a path wins";
  EXPECT_EQ(Which(files_.Find(list, "file", WideString(u"C:\\A2\\CAPS.DLL"))), "8");
  EXPECT_EQ(Which(dirs_.Find(list, "dir", WideString(u"c:\\A2\\One.dll"))), "4");

  for (const Child& child : kLaterChildren) {
    const Held<IXmlElement> added(Append(list, child));
    ASSERT_TRUE(added);
    RecordIndex& index = std::string(child.name) == "file" ? files_ : dirs_;
    index.Added(added.get(), WideString(child.path));
  }
  either_.Forget();  // it was built for one of the names, and was not told
  ExpectSameAsSearch(list, "after appends");
  EXPECT_EQ(Which(files_.Find(list, "file", WideString(u"C:\\A2\\New.dll"))), "20");
  EXPECT_EQ(Which(files_.Find(list, "file", WideString(u"C:\\A2\\two.dll"))), "3");

  // A removal is no append: after Forget the index is built from the list as it is now.
  {
    const Held<IXmlElement> first(list->GetChild("file", 0));
    ASSERT_EQ(Which(list->GetChild("file", 0)), "1");
    ASSERT_TRUE(list->RemoveChild(first.get()));
  }
  files_.Forget();
  dirs_.Forget();
  either_.Forget();
  ExpectSameAsSearch(list, "after a removal");
  EXPECT_EQ(Which(files_.Find(list, "file", WideString(u"C:\\A2\\one.dll"))), "5");
}

TEST_F(RecordIndexTest, AnotherListIsSearchedOnItsOwn) {
  Add(log_.package(), {"file", u"C:\\A2\\one.dll", u"1"});
  Add(log_.files(), {"file", u"C:\\A2\\one.dll", u"2"});
  const WideString path(u"c:\\a2\\one.dll");
  EXPECT_EQ(Which(files_.Find(log_.package(), "file", path)), "1");
  EXPECT_EQ(Which(files_.Find(log_.files(), "file", path)), "2");
  EXPECT_EQ(Which(files_.Find(log_.package(), "file", path)), "1");
  EXPECT_EQ(Which(files_.Find(nullptr, "file", path)), "none");
  EXPECT_EQ(Which(files_.Find(log_.package(), "file", WideString())), "none");
  EXPECT_EQ(Which(files_.Find(log_.package(), "file", WideString(u""))), "none");
}

// The record functions as the executor calls them, once without indexes and once with the
// log's two indexes, on two logs holding the same records: every answer and the logs' text
// stay the same.
TEST(RecordFunctionsWithIndex, GiveTheSameResultsAndLogAsWithout) {
  struct Step {
    const WideChar* path;
    bool shared;
  } steps[] = {
      {u"C:\\A2\\a.dll", true},         {u"C:\\A2\\b.dll", false},
      {u"c:\\a2\\A.DLL", true},         {u"C:\\A2\\OLD.DLL", true},
      {u"C:\\a2\\Shared.dll", true},    {u"C:\\A2\\\u00C9.dll", true},
      {u"C:\\A2\\\u00E9.dll", true},    {u"C:\\A2\\B.dll", true},
      {u"C:\\A2", false},               {u"c:\\A2\\\u00C9.DLL", true},
  };
  LogDocument plain;
  LogDocument indexed;
  for (const LogDocument* log : {&plain, &indexed}) {
    Add(log->package(), {"file", u"C:\\A2\\old.dll", u"1"});
    Add(log->package(), {"dir", u"C:\\A2", u"2"});
    Add(log->package(), {"file", u"c:\\a2\\OLD.dll", u"3"});
    const Held<IXmlElement> entry(Append(log->files(), {"file", u"C:\\A2\\shared.DLL", u"4"}));
    entry->SetAttribute("RefCount", u"3");
  }
  RecordIndex fileRecords;
  RecordIndex sharedFiles;
  for (const Step& step : steps) {
    const WideString path(step.path);
    SCOPED_TRACE(Shown(path));
    std::string answers[2];
    for (int i = 0; i < 2; ++i) {
      const LogDocument& log = i ? indexed : plain;
      RecordIndex* records = i ? &fileRecords : nullptr;
      RecordIndex* shared = i ? &sharedFiles : nullptr;
      bool already = false;
      const Held<IXmlElement> record(
          FindOrAppendFileRecord(log.package(), path, &already, records));
      const Held<IXmlElement> entry(FindSharedFile(log.files(), path, shared));
      WideString count;
      if (entry) entry->GetAttribute("RefCount", &count);
      answers[i] = PathOf(record.get()) + (already ? " recorded before" : " appended") +
                   ", shared " + PathOf(entry.get()) + " " + Shown(count);
      if (step.shared)
        answers[i] += RecordSharedFile(log.files(), path, already, shared) ? ", counted" : ", not";
    }
    EXPECT_EQ(answers[1], answers[0]);
    EXPECT_EQ(indexed.Text(), plain.Text());
  }
  EXPECT_EQ(indexed.package()->CountChildren("file"), 8) << indexed.Package();
  EXPECT_EQ(indexed.files()->CountChildren("file"), 6) << indexed.Files();
  EXPECT_EQ(Which(FindSharedFile(indexed.files(), WideString(u"c:\\a2\\shared.dll"),
                                 &sharedFiles)),
            "4");
  EXPECT_EQ(AttributeAt(indexed.files(), {"file"}, "RefCount"), "4")
      << "raised once, by the package that recorded the file first";
  EXPECT_EQ(FindSharedFile(nullptr, WideString(u"C:\\A2\\a.dll"), &sharedFiles), nullptr);
}
