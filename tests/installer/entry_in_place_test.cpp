/*
 * Checks that entries of a ZIP archive held in memory are located, checksummed, inflated and read
 * ahead correctly, with expected values taken from zlib or from the generated content. BuildZip
 * makes the archives from repeatable text, and small byte helpers find header fields so that a
 * test can damage a chosen one. LocateEntryInPlace fills an EntryInPlace, which
 * EntryInflater::Expand then turns into bytes, so the tests call them in that order. The
 * read-ahead tests open a PayloadArchive over such a block, start a run of names and take entries
 * by name.
 */
#include "installer/entry_in_place.h"
#include "installer/entry_read_ahead.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/payload_checksum.h"
#include "installer/payload_archive.h"
#include "payload_test_support.h"

namespace {

// ZIP fields are little-endian, so the low byte comes first. Nothing checks the range: at + 1 must
// lie inside the block.
uint32_t Half(const std::vector<uint8_t>& zip, uint32_t at) { return zip[at] | (zip[at + 1] << 8); }

// Bytes 78 56 34 12 give 0x12345678. Half returns an unsigned value, so the shift by 16 cannot
// overflow into a sign bit.
uint32_t Word(const std::vector<uint8_t>& zip, uint32_t at) {
  return Half(zip, at) | (Half(zip, at + 2) << 16);
}

// The inverse of Word: the low byte goes first, and exactly four bytes are overwritten, so the
// archive keeps its length and all other offsets stay valid.
void PutWord(std::vector<uint8_t>* zip, uint32_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*zip)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Where the central directory record of entry index starts (the archive has no comment).
uint32_t RecordOffset(const std::vector<uint8_t>& zip, int index) {
  // Without a comment the end-of-directory record is the last 22 bytes, and its field at 16 holds
  // where the directory starts.
  uint32_t at = Word(zip, static_cast<uint32_t>(zip.size()) - 22 + 16);
  // A record is 46 fixed bytes followed by name, extra field and comment, whose lengths stand at
  // 28, 30 and 32. The walk has to add all three to land on the next record.
  for (int i = 0; i < index; ++i)
    at += 46 + Half(zip, at + 28) + Half(zip, at + 30) + Half(zip, at + 32);
  return at;
}

// Numbered lines repeat enough to deflate well, and the same size always gives the same text. The
// last line is cut to reach the exact size, so a shorter text is a prefix of a longer one.
std::string Text(size_t size) {
  std::string text;
  for (size_t i = 0; text.size() < size; ++i)
    text += "track " + std::to_string(i) + " of the album\n";
  text.resize(size);
  return text;
}

// A linear congruential generator, wrapping modulo 2^32, so a seed always gives the same bytes.
// Each byte comes from bits 23 to 30, since the low bits of such a generator repeat after short
// periods.
std::vector<uint8_t> Noise(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  for (uint8_t& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 23);
  }
  return bytes;
}

}  // namespace

// The folded form over every short length and start, and some long ones, against zlib.
TEST(ZipEntryChecksum, MatchesZlibOverLengthsAndOffsets) {
  // The published check value of CRC-32 for these nine digits, which ties the result to the
  // standard independently of the zlib comparison below.
  EXPECT_EQ(ZipEntryChecksum(reinterpret_cast<const uint8_t*>("123456789"), 9), 0xCBF43926u);
  const std::vector<uint8_t> bytes = Noise(70000, 7);
  std::vector<uint32_t> lengths;
  for (uint32_t n = 0; n <= 160; ++n) lengths.push_back(n);
  // Lengths on and beside powers of two, plus long ones that leave a remainder after any
  // block-wise loop.
  for (uint32_t n : {255u, 256u, 1023u, 4096u, 4111u, 65536u, 69983u}) lengths.push_back(n);
  for (uint32_t start = 0; start < 16; ++start)
    for (uint32_t length : lengths) {
      // Keeps the read inside the buffer if lengths are added. The longest present case ends at 15
      // + 69983 = 69998, within the 70000 bytes.
      if (start + length > bytes.size()) continue;
      const uint8_t* at = bytes.data() + start;
      ASSERT_EQ(ZipEntryChecksum(at, length), crc32(0L, at, length))
          << "start " << start << ", length " << length
          << (PayloadChecksumFoldingAvailable() ? " (folded)" : " (zlib alone)");
    }
}

// An intact archive's records, then one damage at a time: the reader either takes the entry
// whole or leaves it alone.
TEST(EntryInPlace, LocatesOnlyWholeConsistentRecords) {
  const std::string text = Text(5000);
  const std::vector<uint8_t> intact =
      BuildZip({{"deflated.txt", text, true}, {"stored.txt", text, false}});
  ASSERT_FALSE(intact.empty());
  const uint32_t deflatedRecord = RecordOffset(intact, 0);
  const uint32_t storedRecord = RecordOffset(intact, 1);
  // The field at 42 of a directory record is the offset of the entry's local header, which repeats
  // much of the record and must agree with it.
  const uint32_t storedLocal = Word(intact, storedRecord + 42);

  // Each record with the name it carries.
  const auto nameAt = [&](uint32_t record) {
    // Any offset other than the deflated record's gets the stored name, including the case whose
    // offset lies past the block.
    return record == deflatedRecord ? "deflated.txt" : "stored.txt";
  };
  // One inflater serves both entries, so it also has to cope with a deflated entry followed by a
  // stored one.
  EntryInflater inflater;
  for (uint32_t record : {deflatedRecord, storedRecord}) {
    EntryInPlace entry;
    ASSERT_TRUE(LocateEntryInPlace(intact.data(), static_cast<uint32_t>(intact.size()), record,
                                   nameAt(record), &entry));
    EXPECT_EQ(entry.size, text.size());
    // The checksum covers the uncompressed text, so both entries carry the same value although
    // only one is deflated.
    EXPECT_EQ(entry.crc, crc32(0L, reinterpret_cast<const Bytef*>(text.data()),
                               static_cast<uInt>(text.size())));
    std::vector<uint8_t> out(entry.size);
    ASSERT_TRUE(inflater.Expand(entry, out.data())) << "method " << entry.method;
    EXPECT_EQ(std::string(out.begin(), out.end()), text);
  }

  struct Case {
    const char* what;
    uint32_t record;
    // Null where the bytes stay intact and only the record offset or the block's length is wrong.
    std::function<void(std::vector<uint8_t>*)> damage;
    uint32_t cut;  // bytes taken off the end of the block
  } cases[] = {
      {"central signature", storedRecord, [&](std::vector<uint8_t>* z) { (*z)[storedRecord] ^= 1; },
       0},
      {"local signature", storedRecord, [&](std::vector<uint8_t>* z) { (*z)[storedLocal] ^= 1; },
       0},
      {"encrypted", storedRecord, [&](std::vector<uint8_t>* z) { (*z)[storedRecord + 8] |= 1; }, 0},
      {"unknown method", storedRecord,
       [&](std::vector<uint8_t>* z) {
         (*z)[storedRecord + 10] = 12;
         (*z)[storedLocal + 8] = 12;
       },
       0},
      {"local method differs", storedRecord,
       [&](std::vector<uint8_t>* z) { (*z)[storedLocal + 8] = 8; }, 0},
      {"local name length differs", storedRecord,
       [&](std::vector<uint8_t>* z) { (*z)[storedLocal + 26] += 1; }, 0},
      {"local CRC differs", storedRecord,
       [&](std::vector<uint8_t>* z) { (*z)[storedLocal + 14] ^= 1; }, 0},
      {"ZIP64 size", storedRecord,
       [&](std::vector<uint8_t>* z) { PutWord(z, storedRecord + 24, 0xFFFFFFFFu); }, 0},
      {"stored sizes differ", storedRecord,
       [&](std::vector<uint8_t>* z) {
         // Both headers get the same wrong size, 5001, so they still agree with each other. What
         // remains wrong is that a stored entry's compressed size, 5000, differs from its size.
         PutWord(z, storedRecord + 24, static_cast<uint32_t>(text.size()) + 1);
         PutWord(z, storedLocal + 22, static_cast<uint32_t>(text.size()) + 1);
       },
       0},
      {"local header past the block", storedRecord,
       [&](std::vector<uint8_t>* z) {
         // Ten bytes before the end leaves too little room for the 30 fixed bytes of a local
         // header.
         PutWord(z, storedRecord + 42, static_cast<uint32_t>(z->size()) - 10);
       },
       0},
      {"data past the block", deflatedRecord,
       [&](std::vector<uint8_t>* z) {
         // A compressed size equal to the whole block cannot fit, because the data starts after a
         // local header.
         PutWord(z, deflatedRecord + 20, static_cast<uint32_t>(z->size()));
       },
       0},
      {"record cut by the block's end", storedRecord, nullptr,
       static_cast<uint32_t>(intact.size()) - storedRecord - 40},
      {"record offset past the block", static_cast<uint32_t>(intact.size()), nullptr, 0},
      {"record of another name", storedRecord,
       [&](std::vector<uint8_t>* z) { (*z)[storedRecord + 46] ^= 1; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that damages do not add up.
    std::vector<uint8_t> zip = intact;
    if (c.damage) c.damage(&zip);
    EntryInPlace entry;
    // A marker value that no entry here has, to show that a refused call leaves the caller's
    // structure alone.
    entry.size = 77;
    // In the cut case, size - (size - record - 40) leaves the block ending 40 bytes into the
    // record, short of its 46 fixed bytes.
    EXPECT_FALSE(LocateEntryInPlace(zip.data(), static_cast<uint32_t>(zip.size()) - c.cut, c.record,
                                    nameAt(c.record), &entry));
    EXPECT_EQ(entry.size, 77u) << "untouched";
  }
}

// The archive stays intact and only a copy of the located entry is altered, so each refusal comes
// from Expand itself rather than from locating the entry.
TEST(EntryInPlace, ExpandRefusesDataThatDoesNotGiveTheEntry) {
  const std::string text = Text(20000);
  std::vector<uint8_t> zip = BuildZip({{"a.txt", text, true}});
  ASSERT_FALSE(zip.empty());
  EntryInPlace entry;
  ASSERT_TRUE(LocateEntryInPlace(zip.data(), static_cast<uint32_t>(zip.size()),
                                 RecordOffset(zip, 0), "a.txt", &entry));
  std::vector<uint8_t> out(entry.size);
  EntryInflater inflater;
  struct Case {
    const char* what;
    std::function<void(EntryInPlace*)> change;
  } cases[] = {
      {"wrong checksum", [](EntryInPlace* e) { e->crc ^= 1; }},
      {"data cut short", [](EntryInPlace* e) { e->compressedSize /= 2; }},
      {"more output than the entry's size", [](EntryInPlace* e) { e->size -= 1; }},
      {"less output than the entry's size", [](EntryInPlace* e) { e->size += 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EntryInPlace changed = entry;
    c.change(&changed);
    // One byte more than the claimed size: when the claim is 19999, the room is 20000, the real
    // length of the text.
    std::vector<uint8_t> room(changed.size + 1);
    EXPECT_FALSE(inflater.Expand(changed, room.data()));
    // The inflater recovers for the next entry.
    ASSERT_TRUE(inflater.Expand(entry, out.data()));
    EXPECT_EQ(std::memcmp(out.data(), text.data(), text.size()), 0);
  }
}

// Bytes before the archive put the directory elsewhere than its offsets say: minizip reads
// such an archive, and the archive object still reads every entry through it.
TEST(EntryInPlace, ArchiveWithBytesInFrontReadsThroughMinizip) {
  const std::string text = Text(3000);
  std::vector<uint8_t> zip = BuildZip({{"a.txt", text, true}, {"b.txt", text, false}});
  ASSERT_FALSE(zip.empty());
  // Every offset stored in the archive is now 100 too low, while the end record is still the last
  // 22 bytes.
  zip.insert(zip.begin(), 100, 'p');
  FileStream stream;
  ASSERT_TRUE(
      stream.OpenMemory(zip.data(), static_cast<uint32_t>(zip.size()), false, nullptr, nullptr));
  PayloadArchive* archive = CreatePayloadArchive();
  ASSERT_NE(archive, nullptr);
  archive->AddReference();
  ASSERT_TRUE(archive->OpenStream(&stream));
  for (const char* name : {"a.txt", "b.txt"}) {
    SCOPED_TRACE(name);
    uint8_t* buffer = nullptr;
    // ReadEntry returns the entry's size and hands out a buffer, which goes back through the same
    // archive's FreeEntryBuffer.
    ASSERT_EQ(archive->ReadEntry(name, &buffer), text.size());
    EXPECT_EQ(std::memcmp(buffer, text.data(), text.size()), 0);
    archive->FreeEntryBuffer(buffer);
  }
  archive->Release();
}

namespace {

// An archive over a memory block, with one reference, released at the end of the test.
struct MemoryArchive {
  // The stream is opened before the archive reads from it. A constructor cannot use ASSERT_TRUE,
  // so the outcome is kept in opened for the test to check first.
  explicit MemoryArchive(std::vector<uint8_t>* zip) : archive(CreatePayloadArchive()) {
    stream.OpenMemory(zip->data(), static_cast<uint32_t>(zip->size()), false, nullptr, nullptr);
    archive->AddReference();
    opened = archive->OpenStream(&stream);
  }
  // Runs before the members are destroyed, so the stream still exists while the archive is
  // released.
  ~MemoryArchive() { archive->Release(); }
  FileStream stream;
  PayloadArchive* archive;
  bool opened = false;
};

// Long enough for the thread to decode a test's run (a few hundred KB) on any machine.
void LetTheThreadRun() { Sleep(300); }

// Copies the bytes out with their explicit size, so a comparison does not depend on how long the
// reader keeps its buffer. A refusal becomes a marker text that no test entry contains.
std::string Taken(EntryReadAhead* ahead, const char* name) {
  const uint8_t* bytes = nullptr;
  uint32_t size = 0;
  if (!ahead->Take(name, &bytes, &size)) return "<not taken>";
  return std::string(reinterpret_cast<const char*>(bytes), size);
}

}  // namespace

// The run's entries in placing order, one skipped, one missing, one damaged and one stored,
// taken once the thread is through: what is handed over is the entry's bytes or nothing, and
// never an entry out of its run.
TEST(EntryReadAhead, HandsOverDecodedEntriesOfTheRunInOrder) {
  const std::string a = Text(9000), b = Text(300), c = Text(70000);
  std::vector<uint8_t> zip = BuildZip(
      {{"a", a, true}, {"b", b, false}, {"c", c, true}, {"damaged", a, true}, {"d", "dd", true}});
  ASSERT_FALSE(zip.empty());
  // Follows record 3 to its local header and on to its data, then flips one bit 100 bytes in. The
  // headers stay consistent, so the damage shows only when the data is decoded or checked.
  zip[EntryDataOffset(zip, Word(zip, RecordOffset(zip, 3) + 42)) + 100] ^= 0x40;
  MemoryArchive memory(&zip);
  ASSERT_TRUE(memory.opened);

  EntryReadAhead ahead;
  // The run's order differs from the archive's, where "b" comes second and "damaged" fourth;
  // positions are judged by this list.
  const NarrowString names[] = {NarrowString("a"), NarrowString("missing"), NarrowString("b"),
                                NarrowString("damaged"), NarrowString("c"), NarrowString("d")};
  ahead.Start(memory.archive, names, 6);
  LetTheThreadRun();
  EXPECT_EQ(Taken(&ahead, "a"), a);
  EXPECT_EQ(Taken(&ahead, "missing"), "<not taken>") << "not in the archive";
  EXPECT_EQ(Taken(&ahead, "damaged"), "<not taken>") << "the check fails: the caller reads it";
  // "b" is intact but stands before "damaged" in the run, so even a refused request for a name in
  // the run moves the position on.
  EXPECT_EQ(Taken(&ahead, "b"), "<not taken>") << "before the last one taken";
  EXPECT_EQ(Taken(&ahead, "c"), c);
  // A name outside the run leaves the position where it was, as "d" can still be taken next.
  EXPECT_EQ(Taken(&ahead, "elsewhere"), "<not taken>") << "not in the run";
  EXPECT_EQ(Taken(&ahead, "d"), "dd");
  EXPECT_EQ(Taken(&ahead, "d"), "<not taken>") << "handed over once";

  // A new run replaces the old one; the end leaves nothing to take.
  const NarrowString next[] = {NarrowString("b"), NarrowString("a"), NarrowString("c"),
                               NarrowString("d")};
  ahead.Start(memory.archive, next, 4);
  LetTheThreadRun();
  EXPECT_EQ(Taken(&ahead, "b"), b);
  ahead.End();
  EXPECT_EQ(Taken(&ahead, "a"), "<not taken>");
  ahead.Start(nullptr, next, 4);
  LetTheThreadRun();
  EXPECT_EQ(Taken(&ahead, "b"), "<not taken>") << "no archive, nothing ahead";
  ahead.Start(memory.archive, next, EntryReadAhead::kMinEntries - 1);
  LetTheThreadRun();
  EXPECT_EQ(Taken(&ahead, "b"), "<not taken>") << "a short run is not read ahead";
}

// Runs started and left at once, again and again, taken while the thread works: an entry is
// handed over whole or not at all (the caller reads it then), and each new run still hands over
// its own bytes.
TEST(EntryReadAhead, RunsAbandonedPartWayLeaveTheNextRunWhole) {
  std::vector<ZipFixtureEntry> files;
  std::vector<NarrowString> names;
  for (int i = 0; i < 40; ++i) {
    // Each text is one byte longer than the one before, so bytes of a neighbouring entry would
    // show as a wrong length. Every third entry is stored, the others deflated.
    files.push_back({"f" + std::to_string(i), Text(20000 + i), i % 3 != 0});
    names.push_back(NarrowString(files.back().name.c_str()));
  }
  std::vector<uint8_t> zip = BuildZip(files);
  ASSERT_FALSE(zip.empty());
  MemoryArchive memory(&zip);
  ASSERT_TRUE(memory.opened);
  EntryReadAhead ahead;
  for (int round = 0; round < 30; ++round) {
    // Starts 0 to 19 with 20 names each, so the last index used is 38, inside the 40 names.
    const int first = round % 20;
    // Replaces the previous run without End or a wait, which is the hand-over under test.
    ahead.Start(memory.archive, names.data() + first, 20);
    // Skips ahead in steps of five: round 8 starts at 8 and asks for 9, 14, 19 and 24.
    for (int wanted = first + round % 7; wanted < first + 20; wanted += 5) {
      const std::string taken = Taken(&ahead, files[wanted].name.c_str());
      // A refusal depends on how far the thread has got, so it is no failure; wrong bytes are.
      if (taken != "<not taken>") {
        ASSERT_EQ(taken, files[wanted].content) << "round " << round;
      }
    }
  }
  // After all the abandoned runs, a run given time to finish must hand over all 40 entries, with
  // no refusal accepted.
  ahead.Start(memory.archive, names.data(), 40);
  LetTheThreadRun();
  for (int i = 0; i < 40; ++i)
    ASSERT_EQ(Taken(&ahead, files[i].name.c_str()), files[i].content) << i;
}
