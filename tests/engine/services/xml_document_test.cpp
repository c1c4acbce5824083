#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_services.h"
#include "support/scratch_directory.h"

namespace {

const char16_t kOddPath[] = u"C:\\Programme\\Auralis\u00B2\\\u00E4 & <\"neu\">\\\u4E2D.exe";

std::string SaveToString(IXmlDocument* document, uint32_t options) {
  GrowingMemory memory;
  EXPECT_EQ(0, document->Save(&memory.stream, options));
  return memory.Content();
}

// Loads bytes into document through a read-only memory stream; returns Load's result.
int32_t LoadString(IXmlDocument* document, const std::string& bytes) {
  FileStream stream;
  OpenReadOnly(&stream, bytes, u"none");
  return document->Load(&stream);
}

IXmlElement* Append(IXmlElement* parent, const char* name) { return parent->AppendChild(name); }

// The uninstall log as the installer writes it: two packages with their records and the
// shared list.
void BuildLog(IXmlDocument* document) {
  Held<IXmlElement> root(document->GetRoot());
  Held<IXmlElement> log(Append(root.get(), "UninstallLog"));
  Held<IXmlElement> packages(Append(log.get(), "packages"));
  Held<IXmlElement> files(Append(log.get(), "files"));
  for (int p = 0; p < 2; ++p) {
    Held<IXmlElement> package(Append(packages.get(), "package"));
    package->SetAttribute("name", p ? u"Auralis2 Skins" : u"Auralis2");
    package->SetAttribute("ID", p ? u"{22222222-0000-0000-0000-000000000000}"
                                  : u"{11111111-0000-0000-0000-000000000000}");
    Held<IXmlElement> dir(Append(package.get(), "dir"));
    dir->SetAttribute("path", u"C:\\Program Files\\Auralis2");
    Held<IXmlElement> file(Append(package.get(), "file"));
    file->SetAttribute("path", p ? u"C:\\Program Files\\Auralis2\\skin.psd" : kOddPath);
    file->SetAttribute("IxaRegister", u"true");
    Held<IXmlElement> reg(Append(package.get(), "WinRegister"));
    reg->SetAttribute("root", u"HKEY_CLASSES_ROOT");
    reg->SetAttribute("dest", u".a2s");
    reg->SetAttribute("created", u"false");
  }
  Held<IXmlElement> shared(Append(files.get(), "file"));
  shared->SetAttribute("path", u"C:\\WINDOWS\\Fonts\\a2.ttf");
  shared->SetAttribute("RefCount", u"2");
}

TEST(XmlDocument, LogRoundTripsThroughAFileByteForByte) {
  ScratchDirectory scratch;
  const WideString path = Wide(scratch.At(L"OrreryUninstall.xml"));
  Held<IXmlDocument> first(NewDocument());
  ASSERT_TRUE(first);
  BuildLog(first.get());
  {
    FileStream file;
    ASSERT_TRUE(file.Open(path, kStreamRead | kStreamWrite | kStreamCreateAlways));
    ASSERT_EQ(0, first->Save(&file, kXmlSaveLog));
  }
  const std::string saved = ReadWholeFile(scratch.At(L"OrreryUninstall.xml"));
  EXPECT_EQ(0u, saved.find("<?xml version=\"1.0\"?>\n<UninstallLog>\n  <packages>\n"
                           "    <package name=\"Auralis2\" ID=\"{11111111-"))
      << saved;
  // Values are UTF-8 in the file, with the markup characters escaped.
  EXPECT_NE(std::string::npos,
            saved.find("Auralis\xC2\xB2\\\xC3\xA4 &amp; &lt;&quot;neu&quot;>\\\xE4\xB8\xAD.exe"))
      << saved;

  Held<IXmlDocument> second(NewDocument());
  {
    FileStream file;
    ASSERT_TRUE(file.Open(path, kStreamRead | kStreamWrite | kStreamOpenAlways));
    ASSERT_EQ(0, second->Load(&file));
  }
  const std::string again = SaveToString(second.get(), kXmlSaveLog);
  EXPECT_EQ(saved, again);
  Held<IXmlDocument> third(NewDocument());
  ASSERT_EQ(0, LoadString(third.get(), again));
  EXPECT_EQ(saved, SaveToString(third.get(), kXmlSaveLog));

  Held<IXmlElement> root(third->GetRoot());
  Held<IXmlElement> log(root->GetChild("UninstallLog", 0));
  ASSERT_TRUE(log);
  Held<IXmlElement> packages(log->GetChild("packages", 0));
  Held<IXmlElement> package(packages->GetChild("package", 0));
  Held<IXmlElement> file(package->GetChild("file", 0));
  WideString value;
  ASSERT_TRUE(file->GetAttribute("path", &value));
  EXPECT_EQ(std::u16string(kOddPath), U16(value));
}

TEST(XmlDocument, SaveOptionsChooseDeclarationAndIndentation) {
  Held<IXmlDocument> document(NewDocument());
  ASSERT_EQ(0, LoadString(document.get(), "<a b=\"1\"><c/></a>"));
  const struct {
    uint32_t options;
    const char* text;
  } cases[] = {
      {0, "<a b=\"1\"><c/></a>"},
      {kXmlSaveDeclaration, "<?xml version=\"1.0\"?><a b=\"1\"><c/></a>"},
      {kXmlSaveIndent, "<a b=\"1\">\n  <c />\n</a>\n"},
      {kXmlSaveLog, "<?xml version=\"1.0\"?>\n<a b=\"1\">\n  <c />\n</a>\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, SaveToString(document.get(), c.options)) << c.options;
}

TEST(XmlDocument, ElementNamesMatchWithoutRegardToCase) {
  Held<IXmlDocument> document(NewDocument());
  ASSERT_EQ(0, LoadString(document.get(),
                          "<InstallerConfig><Package ID=\"x\"/><!-- c --><_file/>"
                          "<PACKAGE ID=\"y\"/><other/></InstallerConfig>"));
  Held<IXmlElement> root(document->GetRoot());
  NarrowString name;
  ASSERT_TRUE(root->GetName(&name));
  EXPECT_EQ("", Bytes(name));
  Held<IXmlElement> config(root->GetChild("installerconfig", 0));
  ASSERT_TRUE(config);
  EXPECT_EQ(2, config->CountChildren("package"));
  EXPECT_EQ(4, config->CountChildren(nullptr));  // the comment is not an element
  Held<IXmlElement> second(config->GetChild("pAcKaGe", 1));
  ASSERT_TRUE(second);
  WideString id;
  ASSERT_TRUE(second->GetAttribute("ID", &id));
  EXPECT_EQ(u"y", U16(id));
  EXPECT_FALSE(second->HasAttribute("id"));  // attribute names are exact
  ASSERT_TRUE(second->GetName(&name));
  EXPECT_EQ("PACKAGE", Bytes(name));
  Held<IXmlElement> last(config->GetChild(nullptr, 3));
  ASSERT_TRUE(last && last->GetName(&name));
  EXPECT_EQ("other", Bytes(name));
  EXPECT_EQ(nullptr, config->GetChild("package", 2));
  EXPECT_EQ(nullptr, config->GetChild("package", -1));
  EXPECT_EQ(0, config->CountChildren("file"));
}

// The value of attribute "n" of element, or "-" when there is none.
std::string NumberOf(IXmlElement* element) {
  WideString value;
  if (!element || !element->GetAttribute("n", &value)) return "-";
  const std::u16string text = U16(value);
  return std::string(text.begin(), text.end());
}

std::string NthByName(IXmlElement* parent, const char* name, int32_t index) {
  Held<IXmlElement> child(parent->GetChild(name, index));
  return NumberOf(child.get());
}

std::string NthWith(IXmlElement* parent, const char16_t* kind, int32_t index) {
  Held<IXmlElement> child(parent->FindChild("file", "kind", kind, kXmlMatchNoCase, index));
  return NumberOf(child.get());
}

// Lookups by index walk on from the previous one; whatever changes in between, in any element
// of the document, each answer is the one a walk from the first child gives.
TEST(XmlDocument, ChildrenByIndexFollowEveryChangeOfTheDocument) {
  Held<IXmlDocument> document(NewDocument());
  std::string text = "<package>";
  for (int i = 0; i < 40; ++i)
    text += (i % 3 ? "<file n=\"" : "<dir n=\"") + std::to_string(i) + "\" kind=\"" +
            (i % 2 ? "odd" : "even") + "\"/>";
  ASSERT_EQ(0, LoadString(document.get(), text + "</package>"));
  Held<IXmlElement> root(document->GetRoot());
  Held<IXmlElement> package(root->GetChild("package", 0));
  ASSERT_TRUE(package);
  // file n: every i not divisible by 3.
  std::vector<std::string> files;
  for (int i = 0; i < 40; ++i)
    if (i % 3) files.push_back(std::to_string(i));
  ASSERT_EQ(static_cast<int32_t>(files.size()), package->CountChildren("file"));
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(files[i], NthByName(package.get(), "file", i));
  for (size_t i = files.size(); i-- > 0;) EXPECT_EQ(files[i], NthByName(package.get(), "FILE", i));
  EXPECT_EQ("-", NthByName(package.get(), "file", files.size()));

  // Interleaved names and searches, forwards and back.
  EXPECT_EQ("4", NthByName(package.get(), "file", 2));
  EXPECT_EQ("9", NthByName(package.get(), "dir", 3));
  EXPECT_EQ("5", NthByName(package.get(), "file", 3));
  EXPECT_EQ("2", NthByName(package.get(), nullptr, 2));
  EXPECT_EQ("5", NthWith(package.get(), u"ODD", 1));
  EXPECT_EQ("7", NthWith(package.get(), u"odd", 2));
  EXPECT_EQ("4", NthWith(package.get(), u"even", 1));
  EXPECT_EQ("11", NthWith(package.get(), u"odd", 3));

  // A removed child, through another element object of the same node.
  Held<IXmlElement> again(root->GetChild("package", 0));
  Held<IXmlElement> file5(again->GetChild("file", 3));
  EXPECT_EQ("7", NthByName(package.get(), "file", 4));
  ASSERT_TRUE(again->RemoveChild(file5.get()));
  EXPECT_EQ("8", NthByName(package.get(), "file", 4));
  EXPECT_EQ(static_cast<int32_t>(files.size()) - 1, package->CountChildren("file"));

  // An attribute changed or removed on a child ahead of the search.
  EXPECT_EQ("11", NthWith(package.get(), u"odd", 2));
  Held<IXmlElement> file13(package->GetChild("file", 7));
  ASSERT_EQ("13", NumberOf(file13.get()));
  ASSERT_TRUE(file13->SetAttribute("kind", u"even"));
  EXPECT_EQ("17", NthWith(package.get(), u"odd", 3));
  ASSERT_TRUE(file13->RemoveAttribute("kind"));
  EXPECT_EQ("13", NthByName(package.get(), "file", 7));
  EXPECT_EQ("14", NthWith(package.get(), u"even", 4));

  // Children appended at the end, then a load that replaces every node.
  Held<IXmlElement> added(package->AppendChild("file"));
  ASSERT_TRUE(added && added->SetAttribute("n", u"new"));
  EXPECT_EQ(static_cast<int32_t>(files.size()), package->CountChildren("file"));
  EXPECT_EQ("new", NthByName(package.get(), "file", files.size() - 1));
  Held<IXmlElement> kept(root->GetChild("package", 0));
  EXPECT_EQ("1", NthByName(kept.get(), "file", 0));
  ASSERT_EQ(0, LoadString(document.get(), "<package><file n=\"only\"/></package>"));
  Held<IXmlElement> reloaded(root->GetChild("package", 0));
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(1, reloaded->CountChildren("file"));
  EXPECT_EQ("only", NthByName(reloaded.get(), "file", 0));
  EXPECT_EQ("-", NthByName(reloaded.get(), "file", 1));
  EXPECT_EQ(0, kept->CountChildren("file")) << "detached by the load";
  EXPECT_EQ(nullptr, kept->GetChild("file", 0));
}

TEST(XmlDocument, AttributeSearchModes) {
  Held<IXmlDocument> document(NewDocument());
  ASSERT_EQ(0, LoadString(document.get(),
                          "<files>"
                          "<WinRegister dest=\"Software\\Auralis\" n=\"0\"/>"
                          "<file dest=\"Software\\Auralis\" n=\"1\"/>"
                          "<winregister dest=\"SOFTWARE\\auralis\" n=\"2\"/>"
                          "<WinRegister n=\"3\"/>"
                          "<WinRegister dest=\"\" n=\"4\"/>"
                          "<WinRegister dest=\"Software\\Auralis2\" n=\"5\"/>"
                          "</files>"));
  Held<IXmlElement> root(document->GetRoot());
  Held<IXmlElement> files(root->GetChild("files", 0));
  const struct {
    int32_t mode;
    const char16_t* value;
    const char* name;
    const char* matches;  // the "n" of every match, in order
  } cases[] = {
      {kXmlMatchExact, u"Software\\Auralis", "WinRegister", "0"},
      {kXmlMatchNoCase, u"software\\AURALIS", "WinRegister", "02"},
      {kXmlMatchNoCase, u"software\\AURALIS", nullptr, "012"},
      {kXmlMatchAny, u"ignored", "WinRegister", "0245"},
      {kXmlMatchExact, u"", "WinRegister", "4"},
      {kXmlMatchExact, nullptr, "WinRegister", "4"},
      {kXmlMatchExact, u"Software", "WinRegister", ""},  // no prefix matches
      {7, u"Software\\Auralis", "WinRegister", ""},       // unknown mode
  };
  for (const auto& c : cases) {
    std::string found;
    for (int32_t i = 0;; ++i) {
      Held<IXmlElement> e(files->FindChild(c.name, "dest", c.value, c.mode, i));
      if (!e) break;
      WideString n;
      e->GetAttribute("n", &n);
      found += Bytes(NarrowString(n));
    }
    EXPECT_EQ(c.matches, found) << "mode " << c.mode << " name " << (c.name ? c.name : "(any)");
    EXPECT_EQ(static_cast<int32_t>(found.size()), files->CountChildrenWith(c.name, "dest", c.value, c.mode));
  }
  EXPECT_EQ(0, files->CountChildrenWith("WinRegister", nullptr, u"x", kXmlMatchAny));
  EXPECT_EQ(nullptr, files->FindChild("WinRegister", "dest", u"Software\\Auralis", kXmlMatchExact, -1));
}

TEST(XmlDocument, AttributesKeepTheOrderTheyWereSetIn) {
  Held<IXmlDocument> document(NewDocument());
  Held<IXmlElement> root(document->GetRoot());
  Held<IXmlElement> e(root->AppendChild("file"));
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->SetAttribute("path", u"p"));
  EXPECT_TRUE(e->SetAttribute("RefCount", u"1"));
  EXPECT_TRUE(e->SetAttribute("extra", u"x"));
  // The reference count is rewritten by removing and setting it again: it moves to the end.
  EXPECT_TRUE(e->RemoveAttribute("RefCount"));
  EXPECT_FALSE(e->HasAttribute("RefCount"));
  EXPECT_FALSE(e->RemoveAttribute("RefCount"));
  EXPECT_TRUE(e->SetAttribute("RefCount", u"2"));
  // Setting an existing attribute keeps its place.
  EXPECT_TRUE(e->SetAttribute("path", u"q"));
  EXPECT_EQ("<file path=\"q\" extra=\"x\" RefCount=\"2\"/>", SaveToString(document.get(), 0));
  Held<IXmlDocument> reloaded(NewDocument());
  ASSERT_EQ(0, LoadString(reloaded.get(), SaveToString(document.get(), kXmlSaveLog)));
  EXPECT_EQ(SaveToString(document.get(), 0), SaveToString(reloaded.get(), 0));
}

TEST(XmlDocument, BooleanAndUnsignedReadings) {
  Held<IXmlDocument> document(NewDocument());
  Held<IXmlElement> root(document->GetRoot());
  Held<IXmlElement> e(root->AppendChild("package"));
  const struct {
    const char16_t* text;  // null: attribute absent
    int reading;           // 1 true, 0 false, -1 the caller's default
  } booleans[] = {
      {u"true", 1},  {u"TRUE", 1},  {u"Yes", 1},    {u"1", 1},    {u"false", 0}, {u"False", 0},
      {u"NO", 0},    {u"0", 0},     {u"", -1},      {u"2", -1},   {u"truex", -1}, {u" true", -1},
      {u"on", -1},   {u"01", -1},   {nullptr, -1},
  };
  for (const auto& c : booleans) {
    e->RemoveAttribute("include_in_all");
    if (c.text) {
      ASSERT_TRUE(e->SetAttribute("include_in_all", c.text));
    }
    const std::string shown = c.text ? Bytes(NarrowString(c.text)) : "(absent)";
    EXPECT_EQ(c.reading == -1 ? true : c.reading == 1, e->GetBooleanAttribute("include_in_all", true)) << shown;
    EXPECT_EQ(c.reading == -1 ? false : c.reading == 1, e->GetBooleanAttribute("include_in_all", false)) << shown;
  }
  const struct {
    const char16_t* text;
    uint32_t reading;  // with the default 77
  } numbers[] = {
      {u"0", 0},          {u"9", 9},    {u"10", 10},  {u"4294967295", 4294967295u},
      {u"4294967296", 77}, {u"12a", 77}, {u"", 77},    {u"-1", 77},
      {u" 5", 77},         {u"+5", 77},  {nullptr, 77},
  };
  for (const auto& c : numbers) {
    e->RemoveAttribute("RefCount");
    if (c.text) {
      ASSERT_TRUE(e->SetAttribute("RefCount", c.text));
    }
    EXPECT_EQ(c.reading, e->GetUnsignedAttribute("RefCount", 77))
        << (c.text ? Bytes(NarrowString(c.text)) : "(absent)");
  }
}

TEST(XmlDocument, BadInputFailsAndLeavesTheDocumentAsItWas) {
  Held<IXmlDocument> model(NewDocument());
  BuildLog(model.get());
  const std::string log = SaveToString(model.get(), kXmlSaveLog);
  const std::string bad[] = {
      "<UninstallLog><packages></UninstallLog>",  // mismatched end tag
      log.substr(0, log.size() / 2),             // truncated mid-document
      log.substr(0, log.size() - 2),             // truncated inside the last end tag
      "<?xml version=\"1.0\"?>\n",               // a declaration and nothing else
      "not xml at all",
      "<a b=\"1></a>",
      std::string("<a>\0</a>", 8),
  };
  Held<IXmlDocument> document(NewDocument());
  ASSERT_EQ(0, LoadString(document.get(), "<kept><child/></kept>"));
  Held<IXmlElement> root(document->GetRoot());
  Held<IXmlElement> kept(root->GetChild("kept", 0));
  for (const std::string& text : bad) {
    EXPECT_EQ(kXmlMalformed, LoadString(document.get(), text)) << text;
    EXPECT_EQ(1, kept->CountChildren("child")) << text;
  }
  EXPECT_EQ("<kept><child/></kept>", SaveToString(document.get(), 0));

  FileStream closed;
  EXPECT_EQ(kXmlStreamFailed, document->Load(&closed));
  EXPECT_EQ(kXmlStreamFailed, document->Load(nullptr));
  EXPECT_EQ(kXmlStreamFailed, document->Save(&closed, kXmlSaveLog));
  EXPECT_EQ(1, root->CountChildren(nullptr));
}

TEST(XmlDocument, EmptyFileLoadsAsAnEmptyDocument) {
  ScratchDirectory scratch;
  ASSERT_TRUE(WriteWholeFile(scratch.At(L"empty.xml"), ""));
  Held<IXmlDocument> document(NewDocument());
  ASSERT_EQ(0, LoadString(document.get(), "<old/>"));
  Held<IXmlElement> root(document->GetRoot());
  FileStream file;
  ASSERT_TRUE(file.Open(Wide(scratch.At(L"empty.xml")), kStreamRead | kStreamWrite | kStreamOpenAlways));
  ASSERT_EQ(0, document->Load(&file));
  EXPECT_EQ(0, root->CountChildren(nullptr));
  // The installer's first run then builds the log into it; an empty document saves as nothing,
  // so it too loads back as empty.
  EXPECT_EQ("", SaveToString(document.get(), kXmlSaveLog));
  Held<IXmlElement> log(root->AppendChild("UninstallLog"));
  ASSERT_TRUE(log);
  Held<IXmlDocument> reloaded(NewDocument());
  ASSERT_EQ(0, LoadString(reloaded.get(), SaveToString(document.get(), kXmlSaveLog)));
  Held<IXmlElement> reloadedRoot(reloaded->GetRoot());
  EXPECT_EQ(1, reloadedRoot->CountChildren("uninstalllog"));
}

TEST(XmlDocument, MemoryStreams) {
  // UTF-16 with a byte-order mark loads too; values come back as the same wide text.
  const char16_t utf16[] = u"\uFEFF<a v=\"\u00E9\u4E2D\"/>";
  const std::string bytes(reinterpret_cast<const char*>(utf16), sizeof utf16 - sizeof(char16_t));
  Held<IXmlDocument> document(NewDocument());
  ASSERT_EQ(0, LoadString(document.get(), bytes));
  EXPECT_EQ("<a v=\"\xC3\xA9\xE4\xB8\xAD\"/>", SaveToString(document.get(), 0));

  // A block without growth that is too small, and a read-only block, refuse the save.
  uint8_t small[8] = {};
  FileStream fixed;
  ASSERT_TRUE(fixed.OpenMemory(small, sizeof small, true, nullptr, nullptr));
  EXPECT_EQ(kXmlStreamFailed, document->Save(&fixed, 0));
  FileStream readOnly;
  std::string target(64, ' ');
  ASSERT_TRUE(OpenReadOnly(&readOnly, target));
  EXPECT_EQ(kXmlStreamFailed, document->Save(&readOnly, 0));
  EXPECT_EQ(std::string(64, ' '), target);

  // Saving into a stream and loading from the same stream reads from its start.
  GrowingMemory memory;
  ASSERT_EQ(0, document->Save(&memory.stream, kXmlSaveLog));
  Held<IXmlDocument> copy(NewDocument());
  ASSERT_EQ(0, copy->Load(&memory.stream));
  EXPECT_EQ(SaveToString(document.get(), kXmlSaveLog), SaveToString(copy.get(), kXmlSaveLog));
}

TEST(XmlDocument, RemovedAndReplacedElementsDetach) {
  Held<IXmlDocument> document(NewDocument());
  BuildLog(document.get());
  Held<IXmlElement> root(document->GetRoot());
  Held<IXmlElement> log(root->GetChild("uninstalllog", 0));
  Held<IXmlElement> packages(log->GetChild("packages", 0));
  Held<IXmlElement> package(packages->GetChild("package", 0));
  Held<IXmlElement> file(package->GetChild("file", 0));
  Held<IXmlElement> other(packages->GetChild("package", 1));

  Held<IXmlDocument> foreign(NewDocument());
  Held<IXmlElement> foreignRoot(foreign->GetRoot());
  Held<IXmlElement> stranger(foreignRoot->AppendChild("package"));
  EXPECT_FALSE(packages->RemoveChild(stranger.get()));
  EXPECT_FALSE(packages->RemoveChild(file.get()));  // a grandchild
  EXPECT_FALSE(packages->RemoveChild(root.get()));
  EXPECT_FALSE(packages->RemoveChild(nullptr));

  ASSERT_TRUE(packages->RemoveChild(package.get()));
  EXPECT_EQ(1, packages->CountChildren("package"));
  NarrowString name;
  EXPECT_FALSE(package->GetName(&name));
  EXPECT_FALSE(file->GetName(&name));
  EXPECT_EQ(0, package->CountChildren(nullptr));
  EXPECT_FALSE(file->SetAttribute("path", u"x"));
  EXPECT_EQ(nullptr, package->AppendChild("file"));
  EXPECT_FALSE(packages->RemoveChild(package.get()));
  EXPECT_TRUE(other->GetName(&name));

  // A new load or an emptied document detaches everything but the roots.
  ASSERT_EQ(0, LoadString(document.get(), "<UninstallLog/>"));
  EXPECT_FALSE(other->GetName(&name));
  EXPECT_FALSE(log->GetName(&name));
  EXPECT_EQ(1, root->CountChildren("UninstallLog"));
  Held<IXmlElement> fresh(document->CreateRoot());
  ASSERT_TRUE(fresh);
  EXPECT_EQ(0, root->CountChildren(nullptr));
  EXPECT_EQ(0, fresh->CountChildren(nullptr));
}

TEST(XmlDocument, NamesThatCouldNotBeReadBackAreRefused) {
  Held<IXmlDocument> document(NewDocument());
  Held<IXmlElement> root(document->GetRoot());
  for (const char* name : {"", "a b", "1x", "-x", "a<b", "a=b", "a\"b"})
    EXPECT_EQ(nullptr, root->AppendChild(name)) << name;
  EXPECT_EQ(nullptr, root->AppendChild(nullptr));
  Held<IXmlElement> e(root->AppendChild("x:y_z-1.2"));
  ASSERT_TRUE(e);
  EXPECT_FALSE(e->SetAttribute("bad name", u"v"));
  EXPECT_FALSE(e->SetAttribute(nullptr, u"v"));
  EXPECT_FALSE(root->SetAttribute("a", u"v"));  // the root holds no attributes
  EXPECT_TRUE(e->SetAttribute("ok", nullptr));
  Held<IXmlDocument> reloaded(NewDocument());
  EXPECT_EQ(0, LoadString(reloaded.get(), SaveToString(document.get(), kXmlSaveLog)));
}

TEST(XmlDocument, EachObjectAnswersOnlyItsOwnInterface) {
  Held<IXmlDocument> document(NewDocument());
  void* out = &out;
  EXPECT_EQ(kNoInterface, document->Query(kArchiveInterface, &out));
  EXPECT_EQ(nullptr, out);
  ASSERT_EQ(0, document->Query(kXmlDocumentInterface, &out));
  EXPECT_EQ(static_cast<void*>(document.get()), out);
  EXPECT_EQ(1u, document->Release());  // the reference Query added
  Held<IXmlElement> root(document->GetRoot());
  out = &out;
  EXPECT_EQ(kNoInterface, root->Query(kXmlDocumentInterface, &out));
  EXPECT_EQ(nullptr, out);
  out = &out;
  EXPECT_EQ(kNoInterface, CreateXmlDocumentObject(nullptr, kRuntimeInterface, &out));
  EXPECT_EQ(nullptr, out);
}

}  // namespace
