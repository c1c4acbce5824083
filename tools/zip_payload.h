// The installer's payload format: a flat ZIP of deflated entries, written in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/pack_entries.h"

// Longest entry name the installer can look up (its lookup never finds 256 bytes or more).
constexpr size_t kMaxZipEntryName = 255;

// Writes entries, in the given order, as a ZIP into *zip: deflated, no directory entries, a
// fixed timestamp and no host-dependent fields, so equal inputs give equal bytes. Returns false
// with a one-line reason in *error when a file cannot be read, a name is too long, or the
// archive would not fit in 32-bit sizes; *zip is then unchanged.
bool WriteZipPayload(const std::vector<PackEntry>& entries, std::vector<uint8_t>* zip,
                     std::string* error);
