// The payload formats mkinstaller writes and reads, and the one place that picks the code for
// each: the installer's ZIP and the engine's own archive (the uninstaller's payload).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/pack_entries.h"
#include "tools/payload_entry.h"

enum class PayloadFormat { kZip, kEngine };

// The format named on the command line ("zip" or "engine"). False for an unknown name; *format unchanged.
bool ParsePayloadFormat(const std::string& name, PayloadFormat* format);

// Builds the payload bytes from entries. false with a one-line reason in *error on failure.
bool BuildPayload(PayloadFormat format, const std::vector<PackEntry>& entries,
                  std::vector<uint8_t>* payload, std::string* error);

// Lists a payload's entries, checking each as it goes. false with a one-line reason in *error
// when the bytes do not hold a readable payload of that format.
bool ListPayload(PayloadFormat format, const uint8_t* bytes, uint32_t size,
                 std::vector<PayloadEntryInfo>* entries, std::string* error);
