#include "tools/installer_build.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "foundation/payload_checksum.h"
#include "foundation/payload_trailer.h"
#include "tools/file_io.h"
#include "tools/pack_entries.h"

bool BuildInstaller(const InstallerBuildOptions& options, std::string* error) {
  // The stub is read first so that out may name the stub itself.
  std::vector<uint8_t> stub;
  if (!ReadWholeFile(options.stub, "stub", &stub, error)) return false;
  std::vector<PackEntry> entries;
  if (!CollectPackEntries(options.dir, &entries, error)) return false;
  std::vector<uint8_t> payload;
  if (!BuildPayload(options.format, entries, &payload, error)) return false;

  // The programs read themselves with a 32-bit length.
  constexpr uint64_t kLimit = std::numeric_limits<uint32_t>::max();
  if (static_cast<uint64_t>(stub.size()) + payload.size() + kTrailerSize > kLimit) {
    *error = "installer would be larger than 4 GB";
    return false;
  }
  uint32_t checksum = kPayloadChecksumStart;
  PayloadChecksum(&checksum, payload.data(), static_cast<uint32_t>(payload.size()));
  uint8_t trailer[kTrailerSize];
  WriteTrailer(trailer, static_cast<uint32_t>(payload.size()), checksum);

  return WriteFileReplacing(options.out,
                            {ByteSpan{stub.data(), stub.size()},
                             ByteSpan{payload.data(), payload.size()},
                             ByteSpan{trailer, sizeof trailer}},
                            error);
}
