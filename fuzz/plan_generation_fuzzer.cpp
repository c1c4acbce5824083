// The plan writer's walk over a fuzzed uninstall log: every package ID of the log is selected
// (each twice, and one unknown ID), tree removals are answered by a recorder, and the drafted
// plan must be lines ending in a line feed that the plan walk reads back.
#include "fuzz_input.h"
#include "log/log_reading.h"
#include "recording_plan_effects.h"
#include "runtime/held.h"
#include "uninstall/plan_generation.h"
#include "xml_load.h"

namespace {

struct ConfirmRecorder {
  int asked = 0;
};

bool Confirm(void* context, const WideString&, bool) {
  ConfirmRecorder* recorder = static_cast<ConfirmRecorder*>(context);
  return ++recorder->asked % 2 == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x100000) return 0;
  int32_t loaded = 0;
  const Held<IXmlDocument> document(LoadFuzzDocument(data, size, &loaded));
  Held<IXmlElement> packages;
  Held<IXmlElement> files;
  TakeLogLists(document.get(), packages.Receive(), files.Receive());
  if (!packages || !files) return 0;
  StringList ids;
  const int32_t count = CountPackages(packages.get());
  for (int32_t i = 0; i < count && i < 64; ++i) {
    const Held<IXmlElement> package(PackageAt(packages.get(), i));
    if (!package) continue;
    const WideString id = PackageId(package.get());
    ids.Add(id);
    ids.Add(id);
  }
  ids.Add(WideString(u"no such package"));

  ConfirmRecorder confirmations;
  const PlanWalkEffects effects = {&confirmations, Confirm, nullptr};
  PlanDraft draft;
  WalkSelectedPackages(packages.get(), files.get(), ids, effects, &draft);
  // Every selected package is gone from the copy afterwards.
  for (const WideString& id : ids) {
    const Held<IXmlElement> left(FindPackage(packages.get(), id));
    FuzzCheck(left.get() == nullptr);
  }
  if (draft.text.Length() != 0) FuzzCheck(draft.text.Data()[draft.text.Length() - 1] == u'\n');

  PlanRecorder recorder;
  PlanOutcome outcome;
  RunPlanCommands(draft.text, RecordingPlanEffects(&recorder), &outcome);
  // Every line the walk wrote reads back.
  FuzzCheck(outcome.unreadable.Count() == 0);
  return 0;
}
