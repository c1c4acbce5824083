// Writes seeds for the fuzz targets from fixture folders:
//   fuzz_seed_pack zip DIR OUT       the ZIP payload the packer makes of DIR
//   fuzz_seed_pack framed FILE OUT   FILE followed by a correct payload trailer
// Exit status 0 when written, 1 otherwise.
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/payload_checksum.h"
#include "foundation/payload_trailer.h"
#include "tools/file_io.h"
#include "tools/pack_entries.h"
#include "tools/zip_payload.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: fuzz_seed_pack zip DIR OUT | framed FILE OUT\n");
    return 1;
  }
  const std::string mode = argv[1];
  std::string error;
  std::vector<uint8_t> bytes;
  if (mode == "zip") {
    std::vector<PackEntry> entries;
    if (!CollectPackEntries(argv[2], &entries, &error) || !WriteZipPayload(entries, &bytes, &error)) {
      std::fprintf(stderr, "fuzz_seed_pack: %s\n", error.c_str());
      return 1;
    }
  } else if (mode == "framed") {
    if (!ReadWholeFile(argv[2], "input", &bytes, &error)) {
      std::fprintf(stderr, "fuzz_seed_pack: %s\n", error.c_str());
      return 1;
    }
    uint32_t checksum = kPayloadChecksumStart;
    PayloadChecksum(&checksum, bytes.data(), static_cast<uint32_t>(bytes.size()));
    uint8_t trailer[kTrailerSize];
    WriteTrailer(trailer, static_cast<uint32_t>(bytes.size()), checksum);
    bytes.insert(bytes.end(), trailer, trailer + kTrailerSize);
  } else {
    std::fprintf(stderr, "fuzz_seed_pack: unknown mode %s\n", mode.c_str());
    return 1;
  }
  const std::vector<ByteSpan> pieces = {ByteSpan{bytes.data(), bytes.size()}};
  if (!WriteFileReplacing(argv[3], pieces, &error)) {
    std::fprintf(stderr, "fuzz_seed_pack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
