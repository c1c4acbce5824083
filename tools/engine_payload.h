// The uninstaller's payload format: the engine's own archive (engine/services/README.md),
// written in memory by the same code the engine reads it with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/pack_entries.h"
#include "tools/payload_entry.h"

// Writes entries, in the given order, as an engine archive into *payload. Returns false with a
// one-line reason in *error when a file cannot be read or the archive cannot hold the entries
// (names longer than 255 bytes, duplicates, more than 4 GiB); *payload is then unchanged.
bool WriteEnginePayload(const std::vector<PackEntry>& entries, std::vector<uint8_t>* payload,
                        std::string* error);

// Lists an engine archive's entries, checking each entry's checksum. Returns false with a
// one-line reason in *error when the bytes are not a valid archive or an entry is damaged;
// *entries is then unchanged.
bool ListEnginePayload(const uint8_t* bytes, uint32_t size, std::vector<PayloadEntryInfo>* entries,
                       std::string* error);
