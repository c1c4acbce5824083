#include "installer/install_worker.h"

#include "installer/install_report.h"
#include "installer/package_install.h"
#include "installer/package_selection.h"
#include "installer/script_events.h"
#include "log/log_lock.h"
#include "system/com_apartment.h"
#include "system/thread.h"

namespace {

bool gInstallStarted = false;
ThreadHandle gWorker;

uint32_t WorkerEntry(void* argument) {
  return InstallWorker(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(argument)));
}

}  // namespace

uint32_t InstallWorker(uint32_t mode) {
  const bool com = ComApartmentBegin();
  // Held from the first record to the last, so that another setup's records and ours never
  // overwrite each other in the machine-wide log.
  SetupLock lock;
  if (!WaitForLogLock(&lock, WideString(u"Auralis2 Setup"))) {
    ReportAnotherSetupRunning();
  } else if (mode == kInstallAll) {
    InstallAll(ReportProgress);
  } else if (mode == kInstallSelection) {
    const SelectionList& selections = Selections();
    for (int32_t i = 0; i < selections.Count(); ++i) {
      const NarrowStringList subPackages = selections[i].subPackages;
      InstallSelection(selections[i].packageId, subPackages, ReportProgress);
    }
  }
  if (lock.Held()) {
    ReportInstallEnded();
    ReportStep(WideString(u"installation ended"));
  }
  lock.Release();
  FireEvent(WideString(u"installdone"), nullptr);
  if (com) ComApartmentEnd();
  return 0;
}

bool StartInstallWorker(uint32_t mode) {
  if (gInstallStarted) return false;
  gInstallStarted = true;
  return StartThread(WorkerEntry, reinterpret_cast<void*>(static_cast<uintptr_t>(mode)),
                     &gWorker);
}

bool InstallStarted() { return gInstallStarted; }

void WaitForInstallWorker() {
  if (!gWorker.IsOpen()) return;
  WaitForThread(gWorker);
  gWorker.Close();
}
