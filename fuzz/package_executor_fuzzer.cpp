// The package executor over a fuzzed install configuration, as "install all" runs it: every
// top-level package meant for it with its includes, kinds and sub-packages, the uninstall log
// opened, saved after the registry changes and at the end, all in memory. The executor gets the
// recording table of effects instead of the machine's, and the disk sometimes runs out of
// space. Afterwards the log must load and hold every package, no payload file may be left cut,
// and the plan writer's and the plan walks read the log that the install wrote.
#include <string>

#include "fuzz_input.h"
#include "memory_files.h"
#include "recording_install_effects.h"
#include "recording_plan_effects.h"
#include "installer/component_directory.h"
#include "installer/path_variables.h"
#include "installer/top_level_packages.h"
#include "log/log_reading.h"
#include "log/uninstall_log.h"
#include "runtime/held.h"
#include "system/file_stream.h"
#include "uninstall/plan_generation.h"
#include "xml_load.h"

namespace {

bool g_progressInRange = true;

void Progress(double value) {
  if (!(value >= 0.0 && value <= 1.0)) g_progressInRange = false;
}

bool ConfirmAll(void*, const WideString&, bool) { return true; }

void SetVariables() {
  ClearPathVariables();
  SetPathVariable(NarrowString("instdir"), WideString("C:\\Program Files\\Auralis2"));
  SetPathVariable(NarrowString("programfilesdir"), WideString("C:\\Program Files"));
  SetPathVariable(NarrowString("startmenudir"), WideString("C:\\WINDOWS\\Start Menu\\Programs"));
  SetPathVariable(NarrowString("desktopdir"), WideString("C:\\WINDOWS\\Desktop"));
  SetPathVariable(NarrowString("fontsdir"), WideString("C:\\WINDOWS\\Fonts"));
  SetPathVariable(NarrowString("appdatadir"), WideString("C:\\WINDOWS\\Application Data"));
}

uint32_t Salt(const uint8_t* data, size_t size) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  return h;
}

// Every payload file on the memory disk holds a whole entry (its first byte is its length);
// the log and its temporary file are the only others.
void CheckNoCutFiles() {
  const WideString log = RecordedLogPath();
  const WideString temporary = UninstallLogTemporaryPath(log);
  for (const auto& file : MemoryFileList()) {
    if (Compare(file.first.Data(), log.Data(), false) == 0 ||
        Compare(file.first.Data(), temporary.Data(), false) == 0)
      continue;
    FuzzCheck(!file.second.empty() && static_cast<uint8_t>(file.second[0]) == file.second.size());
  }
}

// Reads the saved log back and runs the plan writer over every package it holds, then the plan
// walk over the plan.
void CheckSavedLog(const StringList& installedIds) {
  std::string saved;
  if (!MemoryFileContent(RecordedLogPath(), &saved)) return;
  int32_t loaded = -1;
  const Held<IXmlDocument> document(
      LoadFuzzDocument(reinterpret_cast<const uint8_t*>(saved.data()), saved.size(), &loaded));
  FuzzCheck(loaded == 0);
  Held<IXmlElement> packages;
  Held<IXmlElement> files;
  TakeLogLists(document.get(), packages.Receive(), files.Receive());
  FuzzCheck(packages && files);
  for (const WideString& id : installedIds) {
    const Held<IXmlElement> record(FindPackage(packages.get(), id));
    FuzzCheck(record.get() != nullptr);
  }
  const PlanWalkEffects confirm = {nullptr, ConfirmAll, nullptr};
  PlanDraft draft;
  WalkSelectedPackages(packages.get(), files.get(), installedIds, confirm, &draft);
  PlanRecorder recorder;
  PlanOutcome outcome;
  RunPlanCommands(draft.text, RecordingPlanEffects(&recorder), &outcome);
  // Every line the walk wrote reads back.
  FuzzCheck(outcome.unreadable.Count() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x40000) return 0;
  int32_t loaded = 0;
  const Held<IXmlDocument> configuration(LoadFuzzDocument(data, size, &loaded));
  const Held<IXmlElement> document(configuration->GetRoot());
  const Held<IXmlElement> root(FirstChild(document.get(), "InstallerConfig"));
  if (!root) return 0;
  ClearMemoryFiles();
  InstallRecorder recorder;
  recorder.salt = Salt(data, size);
  // One input in four installs onto a disk that fills up part way.
  recorder.faults = recorder.salt % 4 == 0;
  if (recorder.faults) SetFileWriteLimit((recorder.salt >> 8) % 4096);
  const InstallEffects effects = RecordingInstallEffects(&recorder);
  SetVariables();
  g_progressInRange = true;

  // Package counts are kept small: each top-level package loads and saves the whole log.
  const int32_t count = root->CountChildren("package");
  if (count <= 16) InstallAllPackages(root.get(), Progress, effects);
  // With room on the disk every installed package's record is in the saved log.
  StringList installedIds;
  for (int32_t i = 0; i < count && count <= 16 && !recorder.faults; ++i) {
    const Held<IXmlElement> package(root->GetChild("package", i));
    WideString id;
    if (package && package->GetBooleanAttribute("include_in_all", true) &&
        package->GetAttribute("ID", &id))
      installedIds.Add(id);
  }
  FuzzCheck(g_progressInRange);
  SetFileWriteLimit(-1);
  CheckNoCutFiles();
  if (!recorder.faults) CheckSavedLog(installedIds);

  SetComponentDirectory(nullptr);
  ClearPathVariables();
  ClearMemoryFiles();
  return 0;
}
