// Installers whose payload checksum is right but whose ZIP content is wrong: a damaged deflate
// stream, an entry checksum that does not match, a size claim larger than the entry, a damaged
// configuration, and a very large entry. The payload check cannot catch these (the checksum is
// computed over the wrong bytes), so the extraction must: every entry that cannot be written is
// reported, named, and the run ends with the failure exit code; an entry that can be written is
// written whole.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "faults/driver_support.h"
#include "faults/fixture_build.h"
#include "foundation/payload_checksum.h"
#include "foundation/payload_trailer.h"
#include "support/program_run.h"
#include "tools/installer_build.h"

namespace {

const wchar_t kInstdir[] = L"C:\\auralis_faults\\Zips";
constexpr unsigned long kFatalCode = 1603;

uint32_t Get32(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
         static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t Get16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
void Put32(std::string* b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<char>(v >> (8 * i));
}

// Where one entry's fields lie in the ZIP: its central record and its local header.
struct EntryPlace {
  size_t central = 0;
  size_t local = 0;
  size_t data = 0;        // first byte of the compressed data
  uint32_t compressed = 0;
};

bool FindEntry(const std::string& zip, const std::string& name, EntryPlace* place) {
  if (zip.size() < 22) return false;
  size_t end = zip.size() - 22;
  while (end > 0 && Get32(zip, end) != 0x06054b50) --end;
  size_t at = Get32(zip, end + 16);
  const uint16_t count = Get16(zip, end + 10);
  for (uint16_t i = 0; i < count && at + 46 <= zip.size(); ++i) {
    const uint16_t nameLength = Get16(zip, at + 28);
    const size_t next = at + 46 + nameLength + Get16(zip, at + 30) + Get16(zip, at + 32);
    if (zip.compare(at + 46, nameLength, name) == 0) {
      place->central = at;
      place->local = Get32(zip, at + 42);
      place->data = place->local + 30 + Get16(zip, place->local + 26) + Get16(zip, place->local + 28);
      place->compressed = Get32(zip, at + 20);
      return true;
    }
    at = next;
  }
  return false;
}

// The payload of a built installer, and the installer made again around a changed payload with
// a trailer whose checksum covers the changed bytes.
bool SplitInstaller(const std::string& installer, std::string* stub, std::string* zip) {
  if (installer.size() < kTrailerSize) return false;
  const uint32_t size = Get32(installer, installer.size() - 8);
  if (size > installer.size() - kTrailerSize) return false;
  const size_t start = installer.size() - kTrailerSize - size;
  *stub = installer.substr(0, start);
  *zip = installer.substr(start, size);
  return true;
}
std::string Reframed(const std::string& stub, const std::string& zip) {
  uint32_t reg = kPayloadChecksumStart;
  PayloadChecksum(&reg, reinterpret_cast<const uint8_t*>(zip.data()), static_cast<uint32_t>(zip.size()));
  uint8_t trailer[kTrailerSize];
  WriteTrailer(trailer, static_cast<uint32_t>(zip.size()), reg);
  return stub + zip + std::string(reinterpret_cast<const char*>(trailer), kTrailerSize);
}

struct ZipCase {
  const char* what;
  const char* entry;   // the entry changed
  const wchar_t* named;  // what the support log must name in a FAILED line
  int change;          // 0 deflate byte, 1 entry checksum, 2 size claim
};

const ZipCase kCases[] = {
    {"damaged deflate stream", "big.bin", L"big.bin", 0},
    {"wrong entry checksum", "player.bin", L"player.bin", 1},
    {"size claim larger than the entry", "notes.txt", L"notes.txt", 2},
    {"damaged configuration", "index", L"", 0},
};

bool Change(std::string* zip, const ZipCase& c) {
  EntryPlace place;
  if (!FindEntry(*zip, c.entry, &place) || place.compressed < 4) return false;
  if (c.change == 0) {
    (*zip)[place.data + place.compressed / 2] ^= 0x55;
  } else if (c.change == 1) {
    const uint32_t crc = Get32(*zip, place.central + 16) ^ 0x01000000u;
    Put32(zip, place.central + 16, crc);
    Put32(zip, place.local + 14, crc);
  } else {
    const uint32_t size = Get32(*zip, place.central + 24) + 4096;
    Put32(zip, place.central + 24, size);
    Put32(zip, place.local + 22, size);
  }
  return true;
}

// The support log's lines that report a failure.
std::vector<std::string> FailedLines(const std::wstring& logPath) {
  std::vector<std::string> lines;
  std::ifstream in(std::filesystem::path(logPath), std::ios::binary);
  std::string line;
  while (std::getline(in, line))
    if (line.find("FAILED") != std::string::npos) lines.push_back(line);
  return lines;
}

// Runs one installer quietly; true when it ended as a sound installer must. *why says otherwise.
bool Reported(const std::wstring& installer, const std::wstring& work, const std::wstring& named,
              std::string* why) {
  ClearMachineState(kInstdir);
  const std::wstring log = work + L"\\setup.log";
  DeleteFileW(log.c_str());
  unsigned long code = 0;
  const int ran = RunProgram(QuoteArgument(installer) + L" /S " + QuoteArgument(L"/LOG=" + log) +
                                 L" /D=" + kInstdir,
                             work, 300000, &code);
  if (ran != kRunEnded) {
    *why = ran == kRunTimedOut ? "hang" : "not started";
    return false;
  }
  if (code != kFatalCode) {
    *why = "exit code " + std::to_string(code);
    return false;
  }
  const std::vector<std::string> failed = FailedLines(log);
  for (const std::string& line : failed)
    if (named.empty() || line.find(Utf8FromWide(named)) != std::string::npos) {
      Note("zips: reported: " + line);
      return true;
    }
  *why = "no FAILED line names the entry (" + std::to_string(failed.size()) + " FAILED lines)";
  return false;
}

}  // namespace

int RunDamagedZips(const std::wstring& work, const std::wstring& figures, unsigned largeMegabytes) {
  MakeDirectories(work);
  const std::wstring good = work + L"\\good_setup.exe";
  std::string error;
  if (!BuildMultiInstaller(work + L"\\stage", kInstdir, 64 * 1024, good, &error)) {
    Note("zips: " + error);
    return 2;
  }
  std::string stub;
  std::string zip;
  if (!SplitInstaller(ReadWholeFile(good), &stub, &zip)) {
    Note("zips: the built installer has no payload");
    return 2;
  }
  unsigned long cases = 0;
  unsigned long reported = 0;
  for (const ZipCase& c : kCases) {
    std::string changed = zip;
    if (!Change(&changed, c)) {
      Note(std::string("zips: cannot change the entry of: ") + c.what);
      return 2;
    }
    const std::wstring installer = work + L"\\damaged_setup.exe";
    if (!WriteWholeFile(installer, Reframed(stub, changed))) return 2;
    ++cases;
    std::string why;
    if (Reported(installer, work, c.named, &why)) {
      ++reported;
    } else {
      Note(std::string("zips: ") + c.what + ": " + why);
    }
  }

  // A very large entry of zeros (small once deflated): written whole, or reported.
  {
    std::ofstream big(std::filesystem::path(work + L"\\stage\\big.bin"), std::ios::binary | std::ios::trunc);
    const std::string megabyte(1024 * 1024, '\0');
    for (unsigned i = 0; i < largeMegabytes; ++i) big.write(megabyte.data(), megabyte.size());
  }
  InstallerBuildOptions build;
  build.stub = BinPath(L"installer.exe");
  build.out = work + L"\\large_setup.exe";
  build.dir = work + L"\\stage";
  if (!BuildInstaller(build, &error)) {
    Note("zips: large entry: " + error);
    return 2;
  }
  DeleteFileW((work + L"\\stage\\big.bin").c_str());
  ++cases;
  ClearMachineState(kInstdir);
  unsigned long code = 0;
  const std::wstring log = work + L"\\large.log";
  const int ran = RunProgram(QuoteArgument(build.out.wstring()) + L" /S " +
                                 QuoteArgument(L"/LOG=" + log) + L" /D=" + kInstdir,
                             work, 600000, &code);
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  const bool whole = GetFileAttributesExW((std::wstring(kInstdir) + L"\\media\\big.bin").c_str(),
                                          GetFileExInfoStandard, &data) &&
                     (static_cast<unsigned long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow) ==
                         static_cast<unsigned long long>(largeMegabytes) * 1024 * 1024;
  std::string why;
  if (ran == kRunEnded && code == 0 && whole) {
    ++reported;
  } else if (ran == kRunEnded && code == kFatalCode && !FailedLines(log).empty()) {
    ++reported;
  } else {
    Note("zips: large entry: run " + std::to_string(ran) + ", exit code " + std::to_string(code) +
         (whole ? ", written whole" : ", not written whole"));
  }
  ClearMachineState(kInstdir);
  ReportFigure(figures, "zips_total", cases);
  ReportFigure(figures, "zips_reported", reported);
  return reported == cases ? 0 : 1;
}
