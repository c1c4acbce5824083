// Registering and unregistering component libraries in the library configurations.
#pragma once

#include <cstdint>

#include "foundation/strings.h"

// Results of RegisterLibrary and UnregisterLibrary besides 0.
enum : int32_t {
  kNotRegistered = 1,        // unregister: no configuration held a record for the path
  kRegisterNoPath = -1,      // path null or empty
  kRegisterBadMode = -2,     // a mode other than 0 and 2
  kRegisterCannotLoad = -3,  // the library does not load
  kRegisterNotComponent = -4,  // the library does not export "IxaListClasses"
  kRegisterNoTarget = -5,    // no configuration to write (mode 2 without directory and no
                             // registered shared runtime; mode 0 without an own configuration)
  kRegisterConfUnreadable = -6,
  kRegisterConfUnwritable = -7,
};

// Records the library at path (made absolute) with the classes it lists, replacing an older
// record of the same path, in: the runtime's own configuration (mode 0); directory's
// ixalib.conf (mode 2 with a directory); the configuration beside the registered shared runtime
// (mode 2 without one). Mode 2 writes its file at once; mode 0 keeps the record until the own
// configuration is next needed on disk (pending_records.h). Returns 0, or a negative result
// above with the target unchanged (records kept by earlier mode 0 registrations may have been
// written before a mode 2 failure).
int32_t RegisterLibrary(const WideChar* path, int32_t mode, const WideChar* directory);

// Writes the records kept by mode 0 registrations first (pending_records.h), then removes the
// records of path (made absolute) from the runtime's own configuration, from the
// ixalib.conf beside the library and, for mode 2, from the configuration a registration with
// mode 2 and directory writes (directory's ixalib.conf, or without one the shared runtime's);
// a configuration left without records is deleted. Returns 0 when a record was removed,
// kNotRegistered when there was none, or kRegisterNoPath / kRegisterConfUnreadable /
// kRegisterConfUnwritable (files that could be updated before the failure stay updated).
int32_t UnregisterLibrary(const WideChar* path, int32_t mode, const WideChar* directory);
