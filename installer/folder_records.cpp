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

// The end of the level above the one ending at end (the index of its closing separator at 1 or
// later, doubled separators skipped), or -1.
int PreviousLevelEnd(const WideChar* text, int end) {
  int i = end - 1;
  while (i >= 1 && text[i] != u'\\' && text[i] != u'/') --i;
  while (i >= 2 && (text[i - 1] == u'\\' || text[i - 1] == u'/')) --i;
  return i >= 1 ? i : -1;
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

// The missing levels of directory that were recorded ahead lose their records and become
// unknown again, so that a folder below one of them records it again as it makes it.
void TakeBackMissingLevels(const WideString& directory, IXmlElement* packageRecord,
                           KnownFolders* folders) {
  const WideChar* text = directory.Data();
  for (int end = static_cast<int>(directory.Length()); end > 0; end = PreviousLevelEnd(text, end)) {
    const WideString level = directory.Mid(0, end);
    if (PathKind(level) == kPathDirectory) break;
    if (folders->StateOf(level) != KnownFolders::kRecorded) continue;
    RemoveDirRecord(packageRecord, level);
    folders->Forget(level);
  }
}

// The levels of directory known as from, from the deepest up to the first that is not, become
// known as to; with a package record, their records are taken back too.
void MarkLevels(const WideString& directory, KnownFolders::State from, KnownFolders::State to,
                IXmlElement* packageRecord, KnownFolders* folders) {
  const WideChar* text = directory.Data();
  for (int end = static_cast<int>(directory.Length()); end > 0; end = PreviousLevelEnd(text, end)) {
    const WideString level = directory.Mid(0, end);
    if (folders->StateOf(level) != from) break;
    if (packageRecord) RemoveDirRecord(packageRecord, level);
    folders->Mark(level, to);
  }
}

// Making a folder recorded ahead: nothing is recorded or saved while every level to be made was
// recorded ahead; any other level (one whose records were taken back since) is recorded, and
// the log saved, before the levels are made.
struct AheadRecording {
  KnownFolders* folders;
  const WideString* directory;
  IXmlElement* packageRecord;
  const LogSaveCall* save;
};

void RecordLevelsNotRecorded(void* context, int firstMissing) {
  const AheadRecording* ahead = static_cast<const AheadRecording*>(context);
  const WideString& directory = *ahead->directory;
  const WideChar* text = directory.Data();
  bool recorded = false;
  for (int end = static_cast<int>(directory.Length()); end > firstMissing;
       end = PreviousLevelEnd(text, end)) {
    const WideString level = directory.Mid(0, end);
    if (ahead->folders->StateOf(level) == KnownFolders::kRecorded) continue;
    AppendDirRecord(ahead->packageRecord, level);
    ahead->folders->Recorded(level);
    recorded = true;
  }
  if (recorded && ahead->save->save) ahead->save->save(ahead->save->context);
}

int MakeFolderRecordedAhead(const InstallEffects& effects, const WideString& directory,
                            IXmlElement* packageRecord, const LogSaveCall& save,
                            KnownFolders* folders) {
  AheadRecording ahead = {folders, &directory, packageRecord, &save};
  BeforeCreatingLevels before;
  before.call = RecordLevelsNotRecorded;
  before.context = &ahead;
  const int made = effects.makeDirectoryPath(effects.context, directory, before);
  if (made == 1) {
    MarkLevels(directory, KnownFolders::kRecorded, KnownFolders::kMade, nullptr, folders);
  } else if (PathKind(directory) == kPathDirectory) {
    // Another program made it since it was recorded: its levels recorded ahead and there now
    // are not the install's.
    MarkLevels(directory, KnownFolders::kRecorded, KnownFolders::kFound, packageRecord, folders);
  } else {
    TakeBackMissingLevels(directory, packageRecord, folders);
  }
  return made;
}

}  // namespace

bool RecordFolderAhead(const WideString& path, IXmlElement* packageRecord, KnownFolders* folders) {
  if (!packageRecord || !folders) return false;
  const WideString directory = FolderOfFile(path);
  if (directory.IsNull()) return false;
  const WideChar* text = directory.Data();
  const int length = static_cast<int>(directory.Length());
  // Only below a drive's root ("X:\..."): the making finds other roots (shares) itself.
  const bool belowDrive = length > 3 && text[1] == u':' && (text[2] == u'\\' || text[2] == u'/');
  if (!belowDrive) return false;
  int firstMissing = -1;
  for (int end = PreviousLevelEnd(text, length); end >= 2; end = PreviousLevelEnd(text, end)) {
    // The root itself is asked for with its separator ("X:" alone names a current folder).
    const WideString level = directory.Mid(0, end == 2 ? 3 : end);
    if (folders->StateOf(level) != KnownFolders::kUnknown) {
      firstMissing = end;
      break;
    }
    const int kind = PathKind(level);
    if (kind == kPathDirectory) {
      folders->Found(level);
      firstMissing = end;
      break;
    }
    if (kind != kPathMissing) return false;
  }
  if (firstMissing < 0) return false;
  RecordDirectoryLevels(packageRecord, directory, firstMissing, false);
  folders->Recorded(directory);
  for (int end = PreviousLevelEnd(text, length); end > firstMissing; end = PreviousLevelEnd(text, end))
    folders->Recorded(directory.Mid(0, end));
  return true;
}

void TakeBackFolderAhead(const WideString& path, IXmlElement* packageRecord,
                         KnownFolders* folders) {
  const WideString directory = FolderOfFile(path);
  if (directory.IsNull() || !folders || folders->StateOf(directory) != KnownFolders::kRecorded)
    return;
  TakeBackMissingLevels(directory, packageRecord, folders);
}

WideString FolderOfFile(const WideString& path) {
  const int separator = LastSeparator(path);
  return separator <= 0 ? WideString() : path.Mid(0, separator);
}

int MakeFolderFor(const InstallEffects& effects, const WideString& path,
                  IXmlElement* packageRecord, bool once, const LogSaveCall& save,
                  KnownFolders* folders) {
  const WideString directory = FolderOfFile(path);
  if (directory.IsNull()) return 2;
  if (folders && folders->StateOf(directory) == KnownFolders::kRecorded)
    return MakeFolderRecordedAhead(effects, directory, packageRecord, save, folders);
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
