#include "log/registry_service.h"

#include "log/ref_count.h"
#include "log/registry_backup.h"
#include "log/registry_key_levels.h"
#include "log/registry_log.h"
#include "runtime/held.h"
#include "system/registry_key.h"
#include "foundation/registry_roots.h"

namespace {

// Writes the request's data into the key, handing the key out when the request asks for it.
int32_t WriteData(const RegistryCalls& calls, RegistryRoot root, const RegistryRequest& request) {
  if (request.valueType == kRegistryText) {
    const WideChar* text = static_cast<const WideChar*>(request.data);
    // A measured text is stored with its terminator, as the system expects of REG_SZ data.
    const uint32_t count = request.dataSize != 0 ? request.dataSize : TextLength(text) + 1;
    return calls.writeText(calls.context, root, request.keyPath, request.valueName, text, count,
                           request.keyHandleOut);
  }
  return calls.writeBytes(calls.context, root, request.keyPath, request.valueName,
                          request.valueType, request.data, request.dataSize, request.keyHandleOut);
}

// The records a package's first write of a value adds: its own record and the shared entry,
// appended or counted up. Written before the registry changes, so that the saved log covers the
// change whenever the process ends; taken back when the write fails.
class FirstWriteRecords {
 public:
  FirstWriteRecords(RegistryRequest* request, const RegistryEntryName& name, IXmlElement* shared)
      : request_(request), name_(name), shared_(shared) {}

  void Add(bool created, bool newValue) {
    AppendRegistryRecord(request_->packageRecord, name_, created, newValue);
    if (shared_) {
      countBefore_ = RefCountText(shared_);
      IncreaseRefCount(shared_);
    } else if (request_->sharedList) {
      AppendSharedRegistryEntry(request_->sharedList, name_, created, newValue);
    }
  }

  void TakeBack() {
    RemoveFirst(request_->packageRecord);
    if (shared_)
      RestoreRefCount(shared_, countBefore_);
    else if (request_->sharedList)
      RemoveFirst(request_->sharedList);
  }

 private:
  // No record of the name was there before Add, so the first one found is Add's.
  void RemoveFirst(IXmlElement* list) {
    const Held<IXmlElement> added(FindRegistryEntry(list, name_));
    if (added) list->RemoveChild(added.get());
  }

  RegistryRequest* request_;
  const RegistryEntryName& name_;
  IXmlElement* shared_;
  WideString countBefore_;
};

// What creating the key and writing the value will do, found out before either is done: whether
// the key is created and whether a named value is new. A named value's first state is known
// also when this write gives it no data, since a later write of the package fills it in without
// being recorded. An empty key path is the root itself, which is always there. False when the
// key's state cannot be read (then the records are written after the change, as they are found).
bool PredictWrite(const RegistryCalls& calls, const RegistryRequest& request, RegistryRoot root,
                  bool* created, bool* newValue) {
  const int32_t opened =
      request.keyPath.Length() == 0 ? 0 : calls.findKey(calls.context, root, request.keyPath);
  if (opened != 0 && opened != kRegistryNotFound) return false;
  *created = opened == kRegistryNotFound;
  *newValue = false;
  if (request.valueName.Length() != 0) {
    if (*created) {
      *newValue = true;
    } else {
      const int32_t found =
          calls.findValue(calls.context, root, request.keyPath, request.valueName);
      if (found != 0 && found != kRegistryNotFound) return false;
      *newValue = found == kRegistryNotFound;
    }
  }
  return true;
}

}  // namespace

int32_t WriteRegistryValue(RegistryRequest* request, const RegistryCalls& calls) {
  RegistryEntryName name{RegistryRoot::kCurrentUser, request->rootName, request->keyPath,
                         request->valueName};
  if (!RegistryRootFromName(request->rootName, &name.root)) {
    request->message.Assign("Error : Unknown registry root.");
    return kUnknownRegistryRoot;
  }

  // Only the first write of a value by a package is backed up and logged.
  bool record = false;
  if (request->packageRecord) {
    const Held<IXmlElement> earlier(FindRegistryEntry(request->packageRecord, name));
    record = !earlier;
  }
  const Held<IXmlElement> shared(record && request->sharedList
                                     ? FindRegistryEntry(request->sharedList, name)
                                     : nullptr);

  FirstWriteRecords records(request, name, shared.get());
  bool predictedCreated = false;
  bool predictedNewValue = false;
  const bool recordedFirst =
      record && PredictWrite(calls, *request, name.root, &predictedCreated, &predictedNewValue);
  if (recordedFirst) records.Add(predictedCreated, predictedNewValue);
  // The key levels this write makes, and those of earlier installs it uses, are recorded with
  // every write of a package (a key deleted since the package's first write is made again).
  KeyLevelRecords keys(request->packageRecord, request->createdKeys, name);
  const int32_t levels = keys.levels().Count();
  const int32_t missing = levels != 0 ? CountMissingLevels(calls, name.root, keys.levels()) : 0;
  const bool keysAdded = missing >= 0 && keys.Add(levels - missing);
  if ((recordedFirst || keysAdded) && request->saveLog.save)
    request->saveLog.save(request->saveLog.context);

  // Everything this write changed is taken back when a later step fails: the records, and the
  // backup that was made for a value that then stays as it was.
  BackupMade backup;
  const auto fail = [&](const char* what, int32_t code) {
    if (recordedFirst) records.TakeBack();
    TakeBackBackup(calls, name.root, request->keyPath, request->valueName, &backup);
    return RegistryWriteFailed(calls, what, code, &request->message);
  };

  // The backup follows the saved records, so that the log names the value whose backup it is.
  if (record && !shared) {
    const int32_t status = BackUpRegistryValue(calls, name.root, request->keyPath,
                                               request->valueName, &request->message, &backup);
    if (status != 0) {
      if (recordedFirst) records.TakeBack();
      keys.TakeBack();
      return status;
    }
  }

  // Without data the created key is what the caller may ask for; with data the written one.
  uint32_t disposition = 0;
  int32_t status = calls.createKey(calls.context, name.root, request->keyPath, &disposition,
                                   request->data ? nullptr : request->keyHandleOut);
  if (status != 0) {
    // Levels made on the way to a key that could not be made stay recorded.
    keys.TakeBack();
    if (missing > 0) {
      const int32_t left = CountMissingLevels(calls, name.root, keys.levels());
      if (left >= 0 && left < missing) keys.Add(levels - missing, levels - left);
    }
    return fail("Error : Failed to create or open key.\n", status);
  }
  if (request->dispositionOut) *request->dispositionOut = disposition;
  // The root itself is never created, whatever the system says of opening it.
  const bool created = disposition == kKeyCreated && request->keyPath.Length() != 0;
  // Another program may have made or removed the key in between; the key records follow what
  // this write did. A created key stays, and stays recorded, when its value cannot be written.
  if (missing < 0 || (created && missing == 0)) {
    keys.Add(created ? levels - 1 : levels);
  } else if (!created && missing > 0) {
    keys.TakeBack();
    keys.Add(levels);
  }

  // A named value the key did not have is marked, so that the uninstaller can delete it even
  // though the key itself was there before.
  bool newValue = false;
  if (record && request->valueName.Length() != 0)
    newValue = created || calls.findValue(calls.context, name.root, request->keyPath,
                                          request->valueName) == kRegistryNotFound;
  if (request->data) {
    status = WriteData(calls, name.root, *request);
    if (status != 0) return fail("Error : Failed to set key value.\n", status);
  }

  // Another program may have changed the key in between; the records say what happened.
  if (recordedFirst && (created != predictedCreated || newValue != predictedNewValue)) {
    records.TakeBack();
    records.Add(created, newValue);
  } else if (record && !recordedFirst) {
    records.Add(created, newValue);
  }
  request->message.Assign("Success.");
  return 0;
}
