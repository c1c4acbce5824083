// Checking an installer the way the programs check themselves: the trailer and the payload
// checksum, then the payload's own structure.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/payload_entry.h"
#include "tools/payload_format.h"

struct InstallerReport {
  uint32_t payloadOffset = 0;  // where the payload starts in the file
  uint32_t payloadSize = 0;
  uint32_t checksum = 0;       // as stored in the trailer (and recomputed equal)
  std::vector<PayloadEntryInfo> entries;
};

// Verifies an installer held in memory. Returns true and fills *report when the trailer,
// the checksum and the payload are all sound; otherwise false with a one-line reason in
// *error (no trailer, size past the file, checksum mismatch, not a readable payload) and
// *report unchanged.
bool VerifyInstallerImage(const uint8_t* content, size_t length, PayloadFormat format,
                          InstallerReport* report, std::string* error);

// As VerifyInstallerImage, on the content of a file.
bool VerifyInstallerFile(const std::filesystem::path& path, PayloadFormat format,
                         InstallerReport* report, std::string* error);
