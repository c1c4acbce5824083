#include "uninstall/guarded_plan_effects.h"

#include "system/support_log.h"

namespace {

GuardedEffectsState* State(void* context) { return static_cast<GuardedEffectsState*>(context); }

const WideChar* TextOf(const WideString& text) { return text.IsNull() ? u"" : text.Data(); }

ItemResult Refuse(const WideString& item, const char* reason) {
  if (SupportLogIsOpen())
    WriteSupportLog(WideString::Formatted(u"%s: REFUSED - %S is never removed", TextOf(item), reason));
  return kItemRefused;
}

// Refuses path for command, or hands it to call with the inner effects.
template <typename Call>
ItemResult GuardPath(void* context, const WideChar* command, const WideString& path, Call call) {
  if (const char* reason = ProtectedPathRefusal(path, &State(context)->folders))
    return Refuse(WideString::Formatted(u"%s \"%s\"", command, TextOf(path)), reason);
  return call(State(context)->inner);
}

ItemResult DeleteFileGuarded(void* context, const WideString& path) {
  return GuardPath(context, u"del", path,
                   [&path](const PlanEffects& inner) { return inner.deleteFile(inner.context, path); });
}

ItemResult RemoveEmptyDirectoryGuarded(void* context, const WideString& path) {
  return GuardPath(context, u"rd", path, [&path](const PlanEffects& inner) {
    return inner.removeEmptyDirectory(inner.context, path);
  });
}

ItemResult RemoveTreeGuarded(void* context, const WideString& path) {
  return GuardPath(context, u"rmtree", path,
                   [&path](const PlanEffects& inner) { return inner.removeTree(inner.context, path); });
}

// The refusal for a registry item; null when it may go or its root is not known.
const char* RegistryRefusal(const WideString& rootName, const WideString& key, bool wholeKey) {
  RegistryRoot root;
  if (!RegistryRootFromName(rootName, &root)) return nullptr;
  return RegistryRemovalRefusal(root, key, wholeKey);
}

WideString RegistryItem(const WideChar* command, const WideString& root, const WideString& key,
                        const WideString& value) {
  return WideString::Formatted(u"%s %s\\%s, value \"%s\"", command, TextOf(root), TextOf(key),
                               TextOf(value));
}

ItemResult DeleteRegistryGuarded(void* context, const WideString& root, const WideString& key,
                                 const WideString& value) {
  // An empty value name removes the key with all its subkeys.
  if (const char* reason = RegistryRefusal(root, key, value.Length() == 0))
    return Refuse(RegistryItem(u"regdelete", root, key, value), reason);
  const PlanEffects& inner = State(context)->inner;
  return inner.deleteRegistry(inner.context, root, key, value);
}

ItemResult RevertRegistryGuarded(void* context, const WideString& root, const WideString& key,
                                 const WideString& value) {
  // Putting a value back touches only that value and its backup, which any key may hold.
  if (const char* reason = RegistryRefusal(root, key, false))
    return Refuse(RegistryItem(u"regrevert", root, key, value), reason);
  const PlanEffects& inner = State(context)->inner;
  return inner.revertRegistry(inner.context, root, key, value);
}

// An empty key goes whole, so the keys that are never removed whole are refused here too.
ItemResult RemoveEmptyKeyGuarded(void* context, const WideString& root, const WideString& key) {
  if (const char* reason = RegistryRefusal(root, key, true))
    return Refuse(WideString::Formatted(u"regrd %s\\%s", TextOf(root), TextOf(key)), reason);
  const PlanEffects& inner = State(context)->inner;
  return inner.removeEmptyKey(inner.context, root, key);
}

// Dropping a backup touches only the backup value and its emptied backup key.
ItemResult DropBackupGuarded(void* context, const WideString& root, const WideString& key,
                             const WideString& value) {
  const PlanEffects& inner = State(context)->inner;
  return inner.dropBackup(inner.context, root, key, value);
}

}  // namespace

PlanEffects GuardedPlanEffects(GuardedEffectsState* state) {
  PlanEffects effects{};
  effects.context = state;
  effects.deleteFile = DeleteFileGuarded;
  effects.deleteRegistry = DeleteRegistryGuarded;
  effects.revertRegistry = RevertRegistryGuarded;
  effects.removeEmptyDirectory = RemoveEmptyDirectoryGuarded;
  effects.removeTree = RemoveTreeGuarded;
  effects.removeEmptyKey = RemoveEmptyKeyGuarded;
  effects.dropBackup = state->inner.dropBackup ? DropBackupGuarded : nullptr;
  return effects;
}
