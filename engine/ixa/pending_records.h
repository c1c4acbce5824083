// Registrations into the runtime's own configuration that are not on disk yet.
//
// A registration with mode 0 is kept here instead of rewriting the file at once, so that a
// program registering several libraries one after the other (the installer registers the
// engine's five at start-up) writes the file once. The kept records are written as soon as
// the file is needed on disk: before the factory reads it to serve a class, before any other
// configuration is written or a record is removed, and at shutdown.
#pragma once

#include <cstdint>

#include "foundation/strings.h"
#include "runtime/engine_interfaces.h"

// Keeps a record of path serving classes[0, count) for the configuration at confPath,
// replacing a kept record of the same path. Records kept for another configuration are
// written first.
void KeepPendingRecord(const WideString& confPath, const WideString& path, const Guid* classes,
                       int32_t count);

// Writes the kept records into their configuration in one write: the file is read afresh
// (what another process wrote meanwhile stays), each record replaces the records of its path,
// in the order they were kept. Returns true when nothing was kept or the write succeeded;
// false when the file could not be read or written, and then the records are dropped: they
// are not registered, as a registration whose write fails is not. Nothing is kept afterwards
// either way.
bool WritePendingRecords();
