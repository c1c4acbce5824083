// Reads a ZIP payload the way the installer opens it: over memory, file entries in
// central-directory order, directory entries ("/" at the end) left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/payload_entry.h"

// Lists the archive's file entries and inflates each one to check its size and CRC-32.
// Returns false with a one-line reason in *error when the bytes are not a ZIP archive, hold no
// entry, or an entry is damaged; *entries is then unchanged.
bool ListZipPayload(const uint8_t* bytes, uint32_t size, std::vector<PayloadEntryInfo>* entries,
                    std::string* error);
