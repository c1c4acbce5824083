// Waiting for the lock on the machine-wide uninstall log (system/setup_lock.h) before a program
// changes the log, so that two setups (or a setup and an uninstall) never lose each other's
// records. With someone at the screen the program says that another setup is running and waits
// while the user presses Retry; a quiet run waits a bounded time.
#pragma once

#include <cstdint>

#include "foundation/strings.h"
#include "system/setup_lock.h"

// How long a quiet run waits for the lock: ten minutes, unless a test shortened it. Returns the
// previous limit.
constexpr uint32_t kQuietLockWaitMs = 10 * 60 * 1000;
uint32_t SetQuietLockWaitLimit(uint32_t limitMs);

// The text of the box shown while another program holds the lock.
constexpr const WideChar* kAnotherSetupText =
    u"Another setup or uninstall of this product is running. Wait until it has ended, then press "
    u"Retry; Cancel stops this one without changing anything.";

// Takes the lock for this thread: at once when it is free, else after waiting as above. Returns
// false when the user cancelled or the quiet wait ran out; the caller then changes nothing.
bool WaitForLogLock(SetupLock* lock, const WideString& caption);
