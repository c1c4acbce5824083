// Reading a markup entry (the XML language described in engine/README.md) into window
// definitions, with the images it names read out of the same archive.
#pragma once

#include "engine/lib/lamina/markup_definition.h"
#include "runtime/engine_interfaces.h"

// Results besides 0.
constexpr int32_t kMarkupEntryMissing = -2;
constexpr int32_t kMarkupMalformed = -3;   // not XML, or not the markup language
constexpr int32_t kMarkupImageFailed = -4; // an image entry missing or not a usable BMP

// Parses bytes[0, size), the entry entryName, appending its windows to *windows (only on
// success). fontFace/fontSize go into every window. Returns 0, or a result above with *error
// saying what is wrong (with the line for XML and language errors).
int32_t ParseMarkup(const NarrowString& entryName, const uint8_t* bytes, uint32_t size,
                    IArchive* archive, const WideString& fontFace, int32_t fontSize,
                    WindowDefinitionList* windows, WideString* error);
