#include "installer/folder_records.h"

#include "log/log_records.h"
#include "system/paths.h"

namespace {

// Index of the last "\" or "/" at position 1 or later, or -1.
int LastSeparator(const WideString& path) {
  const WideChar* text = path.Data();
  for (int i = static_cast<int>(path.Length()) - 1; i >= 1; --i)
    if (text[i] == u'\\' || text[i] == u'/') return i;
  return -1;
}

// The levels about to be made, recorded (and the log saved) before they are made: every level
// of recorded after the separator at the first missing level.
struct LevelRecording {
  IXmlElement* packageRecord;
  const WideString* recorded;
  bool once;
  const LogSaveCall* save;
};

void RecordLevelsFirst(void* context, int firstMissing) {
  const LevelRecording* recording = static_cast<const LevelRecording*>(context);
  RecordDirectoryLevels(recording->packageRecord, *recording->recorded, firstMissing,
                        recording->once);
  if (recording->save->save) recording->save->save(recording->save->context);
}

// Makes the missing levels of directory, recording those of recorded (directory itself or its
// parent) first. A level that could not be made loses its record; the levels made before it
// exist and keep theirs.
int MakeRecordedLevels(const InstallEffects& effects, const WideString& directory,
                       const WideString& recorded, IXmlElement* packageRecord, bool once,
                       const LogSaveCall& save) {
  BeforeCreatingLevels before;
  if (!packageRecord) return effects.makeDirectoryPath(effects.context, directory, before);
  LevelRecording recording = {packageRecord, &recorded, once, &save};
  before.call = RecordLevelsFirst;
  before.context = &recording;
  const int32_t recordsBefore = CountDirRecords(packageRecord);
  const int made = effects.makeDirectoryPath(effects.context, directory, before);
  if (made != 1) RemoveMissingDirRecordsAfter(packageRecord, recordsBefore);
  return made;
}

}  // namespace

int MakeFolderFor(const InstallEffects& effects, const WideString& path,
                  IXmlElement* packageRecord, bool once, const LogSaveCall& save) {
  const int separator = LastSeparator(path);
  if (separator <= 0) return 2;
  const WideString directory = path.Mid(0, separator);
  return MakeRecordedLevels(effects, directory, directory, packageRecord, once, save);
}

bool FolderExistsFor(const WideString& path) {
  const int separator = LastSeparator(path);
  return separator <= 0 || PathKind(path.Mid(0, separator)) == kPathDirectory;
}

bool MakeActionFolder(const InstallEffects& effects, const WideString& path,
                      IXmlElement* packageRecord, const LogSaveCall& save) {
  WideString directory = path;
  while (directory.Length() > 1 && directory.Data()[directory.Length() - 1] == u'\\')
    directory = directory.Mid(0, static_cast<int>(directory.Length()) - 1);
  const int separator = LastSeparator(directory);
  const WideString parent = separator > 0 ? directory.Mid(0, separator) : WideString(u"");
  const int made = MakeRecordedLevels(effects, directory, parent, packageRecord, false, save);
  // Nothing to build on (a relative path): the levels are made as the system finds them.
  if (made == 0) return effects.makeDirectories(effects.context, path);
  return made == 1;
}
