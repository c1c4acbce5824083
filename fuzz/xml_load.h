// Loading fuzzed bytes into an engine XML document through a memory stream.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/engine_interfaces.h"

// Returns a new document with one reference and *result set to what Load answered (the
// document is empty unless that is 0).
IXmlDocument* LoadFuzzDocument(const uint8_t* data, size_t size, int32_t* result);

// The first child called name of parent (null parent: null), with one reference, or null.
IXmlElement* FirstChild(IXmlElement* parent, const char* name);
