#include "installer/folder_records.h"

#include "installer/known_folders.h"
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
// The count of "dir" records is taken only when levels are missing: counting walks the package
// record, which would make placing each file cost more the more files the package has.
struct LevelRecording {
  IXmlElement* packageRecord;
  const WideString* recorded;
  bool once;
  const LogSaveCall* save;
  int32_t recordsBefore;  // -1 until levels are recorded
};

void RecordLevelsFirst(void* context, int firstMissing) {
  LevelRecording* recording = static_cast<LevelRecording*>(context);
  if (recording->recordsBefore < 0)
    recording->recordsBefore = CountDirRecords(recording->packageRecord);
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
  LevelRecording recording = {packageRecord, &recorded, once, &save, -1};
  before.call = RecordLevelsFirst;
  before.context = &recording;
  const int made = effects.makeDirectoryPath(effects.context, directory, before);
  if (made != 1 && recording.recordsBefore >= 0)
    RemoveMissingDirRecordsAfter(packageRecord, recording.recordsBefore);
  return made;
}

}  // namespace

WideString FolderOfFile(const WideString& path) {
  const int separator = LastSeparator(path);
  return separator <= 0 ? WideString() : path.Mid(0, separator);
}

int MakeFolderFor(const InstallEffects& effects, const WideString& path,
                  IXmlElement* packageRecord, bool once, const LogSaveCall& save,
                  KnownFolders* folders) {
  const WideString directory = FolderOfFile(path);
  if (directory.IsNull()) return 2;
  if (folders && folders->StateOf(directory) != KnownFolders::kUnknown) return 2;
  const int made = MakeRecordedLevels(effects, directory, directory, packageRecord, once, save);
  if (folders && made == 1) folders->Made(directory);
  return made;
}

KnownFolders::State FolderStateFor(const WideString& path, KnownFolders* folders) {
  const WideString directory = FolderOfFile(path);
  if (directory.IsNull()) return KnownFolders::kFound;
  const KnownFolders::State known = folders ? folders->StateOf(directory) : KnownFolders::kUnknown;
  if (known != KnownFolders::kUnknown) return known;
  if (PathKind(directory) != kPathDirectory) return KnownFolders::kUnknown;
  if (folders) folders->Found(directory);
  return KnownFolders::kFound;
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
