// The install worker: one thread per run that installs all packages or the selection list,
// reporting progress as "installprogress" events and its end as "installdone".
#pragma once

#include <cstdint>

// Worker modes.
enum : uint32_t {
  kInstallAll = 0,        // every package meant for a full install
  kInstallSelection = 1,  // the selection list, in order
};

// The worker's body on the calling thread: COM apartment, the installation of mode (any other
// mode installs nothing), then "installdone" without payload. Returns 0.
uint32_t InstallWorker(uint32_t mode);

// Starts the worker thread for mode unless an installation was already asked for in this run.
// Returns true when this call started a thread; false when one was asked for before (nothing
// happens) or the thread could not be created (later calls still start nothing).
bool StartInstallWorker(uint32_t mode);

// Returns true once an installation was asked for in this run.
bool InstallStarted();

// Waits until a started worker has ended and closes its handle; at once when none runs.
void WaitForInstallWorker();
