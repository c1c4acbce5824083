#include "installer/payload_archive.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "payload_test_support.h"
#include "support/scratch_directory.h"
#include "tools/pack_entries.h"
#include "tools/zip_payload.h"

namespace {

// One counted reference to a new archive, released at the end of the test.
class HeldArchive {
 public:
  HeldArchive() : archive_(CreatePayloadArchive()) {
    if (archive_) archive_->AddReference();
  }
  ~HeldArchive() {
    if (archive_) archive_->Release();
  }
  PayloadArchive* operator->() const { return archive_; }
  PayloadArchive* get() const { return archive_; }

 private:
  PayloadArchive* archive_;
};

// A nameless read-only memory stream over bytes that outlive it, as the payload stream is.
struct MemoryView {
  explicit MemoryView(std::vector<uint8_t>& bytes) {
    stream.OpenMemory(bytes.empty() ? nullptr : bytes.data(), static_cast<uint32_t>(bytes.size()),
                      false, nullptr, nullptr);
  }
  FileStream stream;
};

std::string ReadAll(IArchive* archive, const char* name, uint32_t* size) {
  uint8_t* buffer = nullptr;
  *size = archive->ReadEntry(name, &buffer);
  std::string text = buffer ? std::string(reinterpret_cast<char*>(buffer), *size) : "<null>";
  if (buffer) archive->FreeEntryBuffer(buffer);
  return text;
}

const std::string kLongText = [] {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "line " + std::to_string(i) + " of the configuration\n";
  return text;
}();

}  // namespace

TEST(PayloadArchive, PackerPayloadListsAndReadsEveryEntry) {
  ScratchDirectory source;
  ASSERT_TRUE(WriteWholeFile(source.At(L"index"), "<InstallerConfig/>"));
  ASSERT_TRUE(CreateDirectoryW(source.At(L"files").c_str(), nullptr));
  ASSERT_TRUE(WriteWholeFile(source.At(L"files\\readme.txt"), kLongText));
  std::vector<PackEntry> entries;
  std::string error;
  ASSERT_TRUE(CollectPackEntries(source.path(), &entries, &error)) << error;
  std::vector<uint8_t> zip;
  ASSERT_TRUE(WriteZipPayload(entries, &zip, &error)) << error;

  MemoryView view(zip);
  HeldArchive archive;
  ASSERT_TRUE(archive->OpenStream(&view.stream));
  ASSERT_EQ(archive->GetEntryCount(), 2u);

  ArchiveEntryInfo info = {};
  ASSERT_TRUE(archive->GetEntryInfoAt(0, &info));
  EXPECT_STREQ(info.name.Data(), "files/readme.txt");
  EXPECT_EQ(info.size, kLongText.size());
  EXPECT_EQ(info.compressed, 1);
  EXPECT_LT(info.compressedSize, info.size);
  ASSERT_TRUE(archive->GetEntryInfo("index", &info));
  EXPECT_STREQ(info.name.Data(), "index");
  EXPECT_EQ(info.size, 18u);

  uint32_t size = 0;
  EXPECT_EQ(ReadAll(archive.get(), "files/readme.txt", &size), kLongText);
  EXPECT_EQ(size, kLongText.size());
  uint8_t* buffer = nullptr;
  ASSERT_EQ(archive->ReadEntryAt(1, &buffer), 18u);
  EXPECT_EQ(std::memcmp(buffer, "<InstallerConfig/>", 18), 0);
  archive->FreeEntryBuffer(buffer);

  EXPECT_EQ(view.stream.position, 0u) << "the archive reads through a position of its own";
  EXPECT_TRUE(archive->Close());
  EXPECT_FALSE(archive->Close()) << "nothing is open any more";
  EXPECT_EQ(archive->GetEntryCount(), 0u);
  EXPECT_FALSE(archive->GetEntryInfo("index", &info));
}

TEST(PayloadArchive, OpensOnlyArchivesWithEntries) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool opens;
    uint32_t count;
  };
  std::vector<Case> cases = {
      {"directories only", BuildZip({{"data/", ""}, {"data/skins/", ""}}), true, 0},
      {"no entry at all", BuildZip({}), false, 0},
      {"directories left out of the list",
       BuildZip({{"data/", ""}, {"data/a.txt", "a"}, {"b.txt", "b", false}}), true, 2},
      {"not a ZIP", std::vector<uint8_t>(300, 'x'), false, 0},
  };
  cases.push_back({"cut in front of its central directory",
                   std::vector<uint8_t>(cases[2].bytes.begin(), cases[2].bytes.end() - 30), false, 0});
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.bytes.empty());
    MemoryView view(c.bytes);
    HeldArchive archive;
    EXPECT_EQ(archive->OpenStream(&view.stream), c.opens);
    EXPECT_EQ(archive->GetEntryCount(), c.count);
    EXPECT_EQ(archive->Close(), c.opens) << "a failed open leaves the archive closed";
  }
}

TEST(PayloadArchive, ListsNamesInDirectoryOrderWithoutDirectories) {
  std::vector<uint8_t> zip = BuildZip({{"data/", ""}, {"data/a.txt", "a"}, {"b.txt", "bb", false}});
  MemoryView view(zip);
  HeldArchive archive;
  ASSERT_TRUE(archive->OpenStream(&view.stream));
  ArchiveEntryInfo info = {};
  ASSERT_TRUE(archive->GetEntryInfoAt(0, &info));
  EXPECT_STREQ(info.name.Data(), "data/a.txt");
  ASSERT_TRUE(archive->GetEntryInfoAt(1, &info));
  EXPECT_STREQ(info.name.Data(), "b.txt");
  EXPECT_EQ(info.compressed, 0) << "stored";
  EXPECT_EQ(info.size, 2u);
  EXPECT_EQ(info.compressedSize, 2u);
  // Lookups go through the ZIP's own directory, so an unlisted directory entry is still found,
  // but it has no bytes to read.
  ASSERT_TRUE(archive->GetEntryInfo("data/", &info));
  EXPECT_EQ(info.size, 0u);
  uint8_t marker = 0;
  uint8_t* buffer = &marker;
  EXPECT_EQ(archive->ReadEntry("data/", &buffer), 0u);
  EXPECT_EQ(buffer, nullptr);
}

TEST(PayloadArchive, LooksUpNamesCaseSensitivelyAndBelow256Bytes) {
  const std::string name255(255, 'n');
  const std::string name256(256, 'm');
  std::vector<uint8_t> zip = BuildZip({{"index", "i"}, {name255, "255"}, {name256, "256"}});
  MemoryView view(zip);
  HeldArchive archive;
  ASSERT_TRUE(archive->OpenStream(&view.stream));
  EXPECT_EQ(archive->GetEntryCount(), 3u) << "a long name is listed all the same";

  struct Case {
    std::string name;
    bool found;
  } cases[] = {{"index", true}, {"INDEX", false}, {"Index", false}, {"inde", false},
               {name255, true}, {name256, false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 20) + " (" + std::to_string(c.name.size()) + " bytes)");
    ArchiveEntryInfo info = {7, 1, 7, NarrowString("untouched")};
    EXPECT_EQ(archive->GetEntryInfo(c.name.c_str(), &info), c.found);
    if (!c.found) {
      EXPECT_EQ(info.size, 7u);
      EXPECT_STREQ(info.name.Data(), "untouched");
    }
    uint8_t* buffer = reinterpret_cast<uint8_t*>(&info);
    const uint32_t size = archive->ReadEntry(c.name.c_str(), &buffer);
    EXPECT_EQ(size != 0, c.found);
    if (c.found)
      archive->FreeEntryBuffer(buffer);
    else
      EXPECT_EQ(buffer, reinterpret_cast<uint8_t*>(&info)) << "a missing entry leaves the output alone";
  }
}

TEST(PayloadArchive, EmptyEntryReadsAsFailureWithNullBuffer) {
  std::vector<uint8_t> zip = BuildZip({{"empty", ""}, {"full", "x"}});
  MemoryView view(zip);
  HeldArchive archive;
  ASSERT_TRUE(archive->OpenStream(&view.stream));
  ArchiveEntryInfo info = {};
  ASSERT_TRUE(archive->GetEntryInfo("empty", &info)) << "the entry exists";
  EXPECT_EQ(info.size, 0u);
  uint8_t marker = 0;
  uint8_t* buffer = &marker;
  EXPECT_EQ(archive->ReadEntry("empty", &buffer), 0u);
  EXPECT_EQ(buffer, nullptr);
}

TEST(PayloadArchive, IndexBoundsAndClosedArchive) {
  std::vector<uint8_t> zip = BuildZip({{"a", "1"}, {"b", "2"}});
  MemoryView view(zip);
  HeldArchive archive;
  uint8_t marker = 0;
  uint8_t* buffer = &marker;
  ArchiveEntryInfo info = {9, 0, 9, NarrowString()};
  EXPECT_EQ(archive->ReadEntry("a", &buffer), 0u) << "closed";
  EXPECT_EQ(buffer, &marker);
  EXPECT_EQ(archive->ReadEntryAt(0, &buffer), 0u);
  ASSERT_TRUE(archive->OpenStream(&view.stream));
  for (uint32_t index : {2u, 3u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(archive->GetEntryInfoAt(index, &info));
    EXPECT_EQ(info.size, 9u);
    EXPECT_EQ(archive->ReadEntryAt(index, &buffer), 0u);
    EXPECT_EQ(buffer, &marker);
  }
  EXPECT_TRUE(archive->GetEntryInfoAt(1, &info));
  EXPECT_STREQ(info.name.Data(), "b");
}

TEST(PayloadArchive, ClosedStreamLeavesAnOpenArchiveAsItIs) {
  std::vector<uint8_t> zip = BuildZip({{"a", "1"}});
  MemoryView view(zip);
  HeldArchive archive;
  ASSERT_TRUE(archive->OpenStream(&view.stream));
  FileStream closed;
  EXPECT_FALSE(archive->OpenStream(&closed));
  EXPECT_EQ(archive->GetEntryCount(), 1u);
  uint32_t size = 0;
  EXPECT_EQ(ReadAll(archive.get(), "a", &size), "1");
}

TEST(PayloadArchive, DamagedEntryFailsOnlyAtItsRead) {
  for (bool deflate : {false, true}) {
    SCOPED_TRACE(deflate ? "deflated" : "stored");
    std::vector<uint8_t> zip = BuildZip({{"damaged", kLongText, deflate}, {"intact", "fine"}});
    ASSERT_FALSE(zip.empty());
    ArchiveEntryInfo info = {};
    {
      MemoryView probe(zip);
      HeldArchive archive;
      ASSERT_TRUE(archive->OpenStream(&probe.stream));
      ASSERT_TRUE(archive->GetEntryInfo("damaged", &info));
    }
    zip[EntryDataOffset(zip, 0) + info.compressedSize / 2] ^= 0x20;

    MemoryView view(zip);
    HeldArchive archive;
    ASSERT_TRUE(archive->OpenStream(&view.stream)) << "the directory is intact";
    uint8_t marker = 0;
    uint8_t* buffer = &marker;
    EXPECT_EQ(archive->ReadEntry("damaged", &buffer), 0u);
    EXPECT_EQ(buffer, nullptr);
    uint32_t size = 0;
    EXPECT_EQ(ReadAll(archive.get(), "intact", &size), "fine");
  }
}

namespace {

// Content of size bytes that differs from entry to entry at every offset: a byte left over from
// an earlier entry in a buffer read into again shows.
std::string Content(char tag, size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(tag + i * 7 + i / 251);
  return bytes;
}

// The entry's bytes as read, "<failed>" when the read fails; the buffer stays with the caller.
std::string Read(IArchive* archive, const char* name, uint8_t** buffer) {
  const uint32_t size = archive->ReadEntry(name, buffer);
  if (size == 0) return *buffer ? "<failed with a buffer>" : "<failed>";
  return std::string(reinterpret_cast<char*>(*buffer), size);
}

}  // namespace

// Each entry is read into the buffer an earlier one gave back when it is large enough: growing
// and shrinking sizes, and two buffers held at once, must give every entry's bytes exactly.
TEST(PayloadArchive, EntriesReadIntoGivenBackBuffersKeepTheirBytes) {
  const std::vector<std::pair<const char*, std::string>> contents = {
      {"small", Content('s', 100)},       {"middle", Content('m', 40000)},
      {"large", Content('l', 300000)},    {"one", Content('o', 1)},
      {"stored", Content('t', 5000)},
  };
  std::vector<ZipFixtureEntry> entries;
  for (const auto& c : contents) entries.push_back({c.first, c.second, c.first[1] != 't'});
  std::vector<uint8_t> zip = BuildZip(entries);
  MemoryView view(zip);
  HeldArchive archive;
  ASSERT_TRUE(archive->OpenStream(&view.stream));
  auto bytesOf = [&contents](const char* name) {
    for (const auto& c : contents)
      if (std::strcmp(c.first, name) == 0) return c.second;
    return std::string("<no such entry>");
  };

  uint8_t* last = nullptr;
  size_t lastSize = 0;
  for (const char* name : {"small", "middle", "large", "middle", "one", "stored", "large",
                           "small", "stored", "middle"}) {
    SCOPED_TRACE(name);
    uint8_t* buffer = nullptr;
    EXPECT_EQ(Read(archive.get(), name, &buffer), bytesOf(name));
    if (last && bytesOf(name).size() <= lastSize) {
      EXPECT_EQ(buffer, last) << "read into the buffer the larger entry before gave back";
    }
    if (buffer) archive->FreeEntryBuffer(buffer);
    if (!last || bytesOf(name).size() > lastSize) {
      last = buffer;
      lastSize = bytesOf(name).size();
    }
  }

  // Two held at once: the second may not be read into the first, whichever is given back first.
  for (bool firstBackFirst : {true, false}) {
    SCOPED_TRACE(firstBackFirst ? "first given back first" : "second given back first");
    uint8_t* first = nullptr;
    uint8_t* second = nullptr;
    EXPECT_EQ(Read(archive.get(), "middle", &first), bytesOf("middle"));
    EXPECT_EQ(Read(archive.get(), "small", &second), bytesOf("small"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(first), 40000), bytesOf("middle"))
        << "the second read left the first buffer alone";
    archive->FreeEntryBuffer(firstBackFirst ? first : second);
    uint8_t* third = nullptr;
    EXPECT_EQ(Read(archive.get(), "stored", &third), bytesOf("stored"));
    ASSERT_TRUE(third);
    uint8_t* held = firstBackFirst ? second : first;
    EXPECT_NE(third, held);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(held), firstBackFirst ? 100 : 40000),
              bytesOf(firstBackFirst ? "small" : "middle"))
        << "the buffer still held is not read into";
    archive->FreeEntryBuffer(held);
    archive->FreeEntryBuffer(third);
    uint8_t* after = nullptr;
    EXPECT_EQ(Read(archive.get(), "large", &after), bytesOf("large"));
    archive->FreeEntryBuffer(after);
  }
}

// A damaged entry read into a given-back buffer fails, and the buffer it leaves behind holds
// nothing the next good entry shows.
TEST(PayloadArchive, DamagedEntryInAGivenBackBufferFailsAndTheNextReadIsWhole) {
  for (bool deflate : {false, true}) {
    SCOPED_TRACE(deflate ? "deflated" : "stored");
    const std::string damagedBytes = Content('d', 30000);
    const std::string bigger = Content('b', 60000);
    const std::string smaller = Content('s', 20000);
    std::vector<uint8_t> zip = BuildZip(
        {{"damaged", damagedBytes, deflate}, {"bigger", bigger}, {"smaller", smaller, false}});
    ArchiveEntryInfo info = {};
    {
      MemoryView probe(zip);
      HeldArchive archive;
      ASSERT_TRUE(archive->OpenStream(&probe.stream));
      ASSERT_TRUE(archive->GetEntryInfo("damaged", &info));
    }
    zip[EntryDataOffset(zip, 0) + info.compressedSize * 3 / 4] ^= 0x20;

    MemoryView view(zip);
    HeldArchive archive;
    ASSERT_TRUE(archive->OpenStream(&view.stream));
    struct Step {
      const char* name;
      const std::string* bytes;  // null: the read fails
    } steps[] = {{"bigger", &bigger},   {"damaged", nullptr}, {"smaller", &smaller},
                 {"damaged", nullptr},  {"damaged", nullptr}, {"bigger", &bigger},
                 {"smaller", &smaller}};
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      uint8_t marker = 0;
      uint8_t* buffer = &marker;
      EXPECT_EQ(Read(archive.get(), step.name, &buffer),
                step.bytes ? *step.bytes : std::string("<failed>"));
      if (step.bytes) archive->FreeEntryBuffer(buffer);
    }
  }
}

TEST(PayloadArchive, NameComesFromSetNameThenFromTheFile) {
  ScratchDirectory scratch;
  std::vector<uint8_t> zip = BuildZip({{"index", "<x/>"}});
  const std::wstring file = scratch.At(L"payload.zip");
  ASSERT_TRUE(WriteWholeFile(file, std::string(zip.begin(), zip.end())));

  HeldArchive archive;
  WideString name(u"old");
  EXPECT_EQ(archive->GetName(&name), &name);
  EXPECT_TRUE(name.IsNull()) << "closed and without a name";

  ASSERT_TRUE(archive->OpenFile(Wide(file).Data()));
  archive->GetName(&name);
  EXPECT_EQ(Std(name), file);
  uint32_t size = 0;
  EXPECT_EQ(ReadAll(archive.get(), "index", &size), "<x/>") << "the archive keeps the file open";

  ASSERT_TRUE(archive->OpenFile(Narrow(file).Data()));
  archive->GetName(&name);
  EXPECT_EQ(Std(name), file);

  archive->SetName(WideString(u"given"));
  archive->GetName(&name);
  EXPECT_EQ(Std(name), L"given");
  archive->Close();
  archive->GetName(&name);
  EXPECT_EQ(Std(name), L"given") << "the name survives Close";

  EXPECT_FALSE(archive->OpenFile(Wide(scratch.At(L"missing.zip")).Data()));
  EXPECT_FALSE(archive->OpenFile(Narrow(scratch.At(L"missing.zip")).Data()));

  HeldArchive nameless;
  MemoryView view(zip);
  ASSERT_TRUE(nameless->OpenStream(&view.stream));
  name.Assign(u"old");
  nameless->GetName(&name);
  EXPECT_TRUE(name.IsNull()) << "the payload stream has no name";
}

TEST(PayloadArchive, AnswersOnlyTheArchiveInterface) {
  PayloadArchive* archive = CreatePayloadArchive();
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->AddReference(), 1u) << "a new object starts at 0";
  void* out = nullptr;
  EXPECT_EQ(archive->Query(kArchiveInterface, &out, 1), 0);
  EXPECT_EQ(out, static_cast<IArchive*>(archive));
  EXPECT_EQ(archive->Query(kArchiveInterface, &out, 0), 0);
  EXPECT_EQ(archive->AddReference(), 3u) << "only the first query added a reference";
  for (const Guid& other : {kXmlDocumentInterface, kRuntimeInterface, kXmlElementInterface}) {
    out = archive;
    EXPECT_EQ(archive->Query(other, &out, 1), kNoInterface);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(archive->Release(), 2u);
  EXPECT_EQ(archive->Release(), 1u);
  EXPECT_EQ(archive->Release(), 0u);
}
