#include "recording_plan_effects.h"

namespace {

ItemResult Answer(PlanRecorder* recorder, const WideString& item) {
  uint32_t h = recorder->salt;
  for (uint32_t i = 0; i < item.Length(); ++i) h = h * 31 + item.Data()[i];
  static const ItemResult kResults[4] = {kItemRemoved, kItemAbsent, kItemScheduled, kItemFailed};
  return kResults[h % 4];
}

ItemResult Record(void* context, const char* command, const WideString& item) {
  PlanRecorder* recorder = static_cast<PlanRecorder*>(context);
  const ItemResult result = Answer(recorder, item);
  recorder->records.push_back(PlanRecord{command, item, result});
  return result;
}

WideString Joined(const WideString& root, const WideString& key, const WideString& value) {
  WideString item(root);
  item.Append(u"|");
  item.Append(key.Data());
  item.Append(u"|");
  item.Append(value.Data());
  return item;
}

ItemResult DeleteFile(void* context, const WideString& path) { return Record(context, "del", path); }

ItemResult DeleteRegistry(void* context, const WideString& root, const WideString& key,
                          const WideString& value) {
  return Record(context, "regdelete", Joined(root, key, value));
}

ItemResult RevertRegistry(void* context, const WideString& root, const WideString& key,
                          const WideString& value) {
  return Record(context, "regrevert", Joined(root, key, value));
}

ItemResult DropBackup(void* context, const WideString& root, const WideString& key,
                      const WideString& value) {
  return Record(context, "regdropbackup", Joined(root, key, value));
}

ItemResult RemoveEmptyDirectory(void* context, const WideString& path) {
  return Record(context, "rd", path);
}

ItemResult RemoveTree(void* context, const WideString& path) { return Record(context, "rmtree", path); }

ItemResult RemoveEmptyKey(void* context, const WideString& root, const WideString& key) {
  return Record(context, "regrd", Joined(root, key, WideString(u"")));
}

}  // namespace

PlanEffects RecordingPlanEffects(PlanRecorder* recorder) {
  return PlanEffects{recorder,   DeleteFile, DeleteRegistry, RevertRegistry, RemoveEmptyDirectory,
                     RemoveTree, RemoveEmptyKey, DropBackup};
}
