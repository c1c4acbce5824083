// The creators of the services that ixa.dll serves itself. The XML document class answers two
// interfaces with two kinds of object: asking for the document interface gives a new, empty XML
// document; asking for the archive interface gives a new, closed engine archive. Each object
// offers only its own interface, so a document cannot be queried for the archive or back.
#pragma once

#include <cstdint>

#include "runtime/engine_interfaces.h"

// Returns 0 with a new object holding one reference in *out; kNoInterface for any other iid,
// -1 when memory runs out or out is null; *out (when given) is null on failure. Nothing here
// aggregates, so outer is not used.
int32_t CreateXmlDocumentObject(IObject* outer, const Guid& iid, void** out);
