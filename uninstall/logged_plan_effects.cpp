#include "uninstall/logged_plan_effects.h"

#include "system/last_error.h"
#include "system/support_log.h"

namespace {

LoggedEffectsState* State(void* context) { return static_cast<LoggedEffectsState*>(context); }

const WideChar* TextOf(const WideString& text) { return text.IsNull() ? u"" : text.Data(); }

const WideChar* ResultText(ItemResult result) {
  switch (result) {
    case kItemRemoved: return u"done";
    case kItemAbsent: return u"already gone, nothing to do";
    case kItemScheduled: return u"left for the next restart";
    case kItemKept: return u"kept, it is not empty";
    default: return u"FAILED";
  }
}

// Records what became of item; error is the system's error after the effect.
ItemResult Record(LoggedEffectsState* state, const WideChar* command, const WideString& item,
                  ItemResult result, uint32_t error) {
  if (result == kItemScheduled) ++state->scheduled;
  if (!SupportLogIsOpen()) return result;
  WideString record = WideString::Formatted(u"%s %s: %s", command, TextOf(item), ResultText(result));
  if (result == kItemFailed && error != 0)
    record.AppendFormat(u" (%s)", TextOf(SystemErrorDescription(error)));
  WriteSupportLog(record);
  return result;
}

WideString RegistryItem(const WideString& root, const WideString& key, const WideString& value) {
  if (value.Length() == 0)
    return WideString::Formatted(u"%s\\%s (the key with its subkeys)", TextOf(root), TextOf(key));
  return WideString::Formatted(u"%s\\%s, value \"%s\"", TextOf(root), TextOf(key), TextOf(value));
}

ItemResult DeleteFileLogged(void* context, const WideString& path) {
  LoggedEffectsState* state = State(context);
  ClearLastSystemError();
  const ItemResult result = state->inner.deleteFile(state->inner.context, path);
  return Record(state, u"del", WideString::Formatted(u"\"%s\"", TextOf(path)), result,
                LastSystemError());
}

typedef ItemResult (*RegistryEffect)(void* context, const WideString& root, const WideString& key,
                                     const WideString& value);

ItemResult RegistryLogged(void* context, const WideChar* command, RegistryEffect effect,
                          const WideString& root, const WideString& key, const WideString& value) {
  LoggedEffectsState* state = State(context);
  ClearLastSystemError();
  const ItemResult result = effect(state->inner.context, root, key, value);
  return Record(state, command, RegistryItem(root, key, value), result, LastSystemError());
}

ItemResult DeleteRegistryLogged(void* context, const WideString& root, const WideString& key,
                                const WideString& value) {
  return RegistryLogged(context, u"regdelete", State(context)->inner.deleteRegistry, root, key, value);
}

ItemResult RevertRegistryLogged(void* context, const WideString& root, const WideString& key,
                                const WideString& value) {
  return RegistryLogged(context, u"regrevert", State(context)->inner.revertRegistry, root, key, value);
}

ItemResult DropBackupLogged(void* context, const WideString& root, const WideString& key,
                            const WideString& value) {
  return RegistryLogged(context, u"regdropbackup", State(context)->inner.dropBackup, root, key,
                        value);
}

ItemResult RemoveEmptyKeyLogged(void* context, const WideString& root, const WideString& key) {
  LoggedEffectsState* state = State(context);
  ClearLastSystemError();
  const ItemResult result = state->inner.removeEmptyKey(state->inner.context, root, key);
  return Record(state, u"regrd",
                WideString::Formatted(u"%s\\%s (the key, when empty)", TextOf(root), TextOf(key)),
                result, LastSystemError());
}

ItemResult RemoveEmptyDirectoryLogged(void* context, const WideString& path) {
  LoggedEffectsState* state = State(context);
  const ItemResult result = state->inner.removeEmptyDirectory(state->inner.context, path);
  // Only an empty directory goes; one that still holds something stays by design.
  if (SupportLogIsOpen())
    WriteSupportLog(WideString::Formatted(
        u"rd \"%s\": %s", TextOf(path),
        result == kItemFailed ? u"kept, it is not empty" : ResultText(result)));
  return result;
}

ItemResult RemoveTreeLogged(void* context, const WideString& path) {
  LoggedEffectsState* state = State(context);
  ClearLastSystemError();
  const ItemResult result = state->inner.removeTree(state->inner.context, path);
  return Record(state, u"rmtree", WideString::Formatted(u"\"%s\"", TextOf(path)), result,
                LastSystemError());
}

}  // namespace

PlanEffects LoggedPlanEffects(LoggedEffectsState* state) {
  PlanEffects effects{};
  effects.context = state;
  effects.deleteFile = DeleteFileLogged;
  effects.deleteRegistry = DeleteRegistryLogged;
  effects.revertRegistry = RevertRegistryLogged;
  effects.removeEmptyDirectory = RemoveEmptyDirectoryLogged;
  effects.removeTree = RemoveTreeLogged;
  effects.removeEmptyKey = RemoveEmptyKeyLogged;
  effects.dropBackup = state->inner.dropBackup ? DropBackupLogged : nullptr;
  return effects;
}
