// The journal beside the uninstall log, as a fold finds it on disk. Checks two promises: any
// bytes given as a journal are read without fault (and edit nothing of another text), and a
// journal written through a list of texts, cut or damaged at any byte, gives exactly the text
// of its last whole entry. The input: a mode byte, then texts separated by 0xFF.
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "log/log_journal.h"

namespace {

const uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

void Assign(LogText* text, const std::string& bytes) {
  FuzzCheck(text->Assign(Bytes(bytes), static_cast<uint32_t>(bytes.size())));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x40000) return 0;
  FuzzInput input(data, size);
  const uint8_t mode = input.Byte();
  std::vector<std::string> texts;
  while (!input.AtEnd() && texts.size() < 24) texts.push_back(input.Part(0xFF));
  if (texts.empty()) texts.push_back(std::string());

  // The later texts, joined, as a journal of the first: whatever it holds, reading stops in
  // bounds, and an applied entry always came from the bytes given.
  std::string raw;
  for (size_t i = 1; i < texts.size(); ++i) raw += texts[i];
  LogText result;
  int32_t applied = -1;
  const int code = ApplyJournal(Bytes(texts[0]), static_cast<uint32_t>(texts[0].size()),
                                Bytes(raw), static_cast<uint32_t>(raw.size()), &result, &applied);
  FuzzCheck(code == kJournalApplied || code == kJournalNotAJournal || code == kJournalOtherBase);
  FuzzCheck(applied >= 0 && (code == kJournalApplied || applied == 0));
  FuzzCheck(static_cast<size_t>(applied) * kJournalEntryHeaderBytes + kJournalHeaderBytes <=
                raw.size() + (applied == 0 ? kJournalHeaderBytes : 0));

  // A journal written through every text.
  LogText before, after, journal;
  Assign(&before, texts[0]);
  FuzzCheck(AppendJournalHeader(before.Length(), LogTextChecksum(before.Bytes(), before.Length()),
                                &journal));
  std::vector<uint32_t> ends;
  for (size_t i = 1; i < texts.size(); ++i) {
    Assign(&after, texts[i]);
    FuzzCheck(AppendJournalEntry(before, after, &journal));
    ends.push_back(journal.Length());
    before.Swap(&after);
  }
  std::string written(reinterpret_cast<const char*>(journal.Bytes()), journal.Length());
  // Cut at a place the mode picks, or with one bit changed there instead.
  const uint32_t at = static_cast<uint32_t>(written.size() * (mode & 0x7F) / 0x7F);
  size_t whole = 0;
  if (mode & 0x80) {
    if (at < written.size() && at >= kJournalHeaderBytes) {
      written[at] = static_cast<char>(written[at] ^ (1 << (mode & 7)));
      while (whole < ends.size() && ends[whole] <= at) ++whole;
    } else {
      whole = ends.size();
    }
  } else {
    written.resize(at);
    while (whole < ends.size() && ends[whole] <= at) ++whole;
  }
  const int built = ApplyJournal(Bytes(texts[0]), static_cast<uint32_t>(texts[0].size()),
                                 Bytes(written), static_cast<uint32_t>(written.size()), &result,
                                 &applied);
  if (written.size() < kJournalHeaderBytes || (mode & 0x80 && at < kJournalHeaderBytes)) return 0;
  FuzzCheck(built == kJournalApplied);
  // A changed bit in an entry's inserted bytes or words fails its checksum, so that entry
  // and the rest go; the entries before it stay.
  FuzzCheck(applied == static_cast<int32_t>(whole));
  const std::string& expected = texts[whole];
  FuzzCheck(result.Length() == expected.size() &&
            std::string(reinterpret_cast<const char*>(result.Bytes()), result.Length()) == expected);
  return 0;
}
