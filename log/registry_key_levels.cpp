#include "log/registry_key_levels.h"

#include "log/ref_count.h"
#include "runtime/held.h"

StringList KeyLevels(const WideString& keyPath) {
  StringList levels;
  const WideChar* text = keyPath.Data();
  const int32_t length = static_cast<int32_t>(keyPath.Length());
  for (int32_t end = 0; end < length; ++end) {
    const bool nameEnds = text[end] != u'\\' && (end + 1 == length || text[end + 1] == u'\\');
    if (nameEnds) levels.Add(keyPath.Mid(0, end + 1));
  }
  return levels;
}

int32_t CountMissingLevels(const RegistryCalls& calls, RegistryRoot root,
                           const StringList& levels) {
  int32_t missing = 0;
  for (int32_t i = levels.Count() - 1; i >= 0; --i) {
    const int32_t state = calls.findKey(calls.context, root, levels[i]);
    if (state == kRegistryNotFound) {
      ++missing;
      continue;
    }
    if (state != 0 && missing == 0) return -1;
    break;
  }
  return missing;
}

KeyLevelRecords::KeyLevelRecords(IXmlElement* packageRecord, IXmlElement* sharedList,
                                 const RegistryEntryName& key)
    : packageRecord_(packageRecord), sharedList_(sharedList), key_(key) {
  if (packageRecord_) levels_ = KeyLevels(key.keyPath);
}

RegistryEntryName KeyLevelRecords::NameOf(const WideString& level) const {
  return RegistryEntryName{key_.root, key_.rootName, level, WideString()};
}

bool KeyLevelRecords::Add(int32_t createdFrom, int32_t createdTo) {
  if (createdTo < 0) createdTo = levels_.Count();
  bool added = false;
  for (int32_t i = levels_.Count() - 1; i >= 0; --i) {
    const RegistryEntryName name = NameOf(levels_[i]);
    Held<IXmlElement> entry(sharedList_ ? FindKeyEntry(sharedList_, name) : nullptr);
    const bool created = i >= createdFrom && i < createdTo;
    if (!created && !entry) continue;
    const Held<IXmlElement> own(FindKeyEntry(packageRecord_, name));
    if (own) continue;
    const Held<IXmlElement> record(AppendKeyRecord(packageRecord_, name));
    if (!record) continue;
    Change change{levels_[i], false, WideString()};
    if (entry) {
      change.countBefore = RefCountText(entry.get());
      IncreaseRefCount(entry.get());
    } else if (sharedList_) {
      entry.Reset(AppendSharedKeyEntry(sharedList_, name));
      change.appendedEntry = static_cast<bool>(entry);
    }
    changes_.Add(static_cast<Change&&>(change));
    added = true;
  }
  return added;
}

void KeyLevelRecords::TakeBack() {
  for (int32_t i = changes_.Count() - 1; i >= 0; --i) {
    const Change& change = changes_[i];
    const RegistryEntryName name = NameOf(change.level);
    if (const Held<IXmlElement> record{FindKeyEntry(packageRecord_, name)})
      packageRecord_->RemoveChild(record.get());
    const Held<IXmlElement> entry(sharedList_ ? FindKeyEntry(sharedList_, name) : nullptr);
    if (!entry) continue;
    if (change.appendedEntry)
      sharedList_->RemoveChild(entry.get());
    else
      RestoreRefCount(entry.get(), change.countBefore);
  }
  changes_.SetSize(0, true);
}
