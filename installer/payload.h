// The installer's own payload: its executable read into memory once, the read-only memory
// stream over the payload bytes inside it (no copy) and the archive opened over that stream.
// Process-wide; set up on the main thread at start-up and released at shutdown.
#pragma once

#include "foundation/strings.h"
#include "runtime/engine_interfaces.h"

class PayloadArchive;

// Loads the executable, verifies its payload and opens it as the payload archive. Returns true
// when the module image, the payload stream and the archive all exist. Only the first call does
// the work; later calls report the state it left (after ReleasePayload a call starts afresh).
bool AcceptPayload();

// The same for the program file at path instead of the running executable (a packed installer
// examined by a tool or a test).
bool AcceptPayloadFile(const WideString& path);

// Releases the archive, closes and destroys the payload stream, then unloads and destroys the
// module image, in that order. Safe to call when nothing was accepted.
void ReleasePayload();

// Returns the process-wide payload archive without adding a reference, or null when none is
// open. Valid until ReleasePayload.
IArchive* PayloadArchiveInstance();

// The same archive as the installer's own type, when archive is that archive (for reading its
// entries ahead); null otherwise.
const PayloadArchive* PayloadArchiveBehind(const IArchive* archive);
