#include "installer/files_ahead.h"

#include "installer/folder_records.h"
#include "log/log_records.h"
#include "runtime/held.h"
#include "system/paths.h"

namespace {

void RecordAhead(const ExecutionContext& context, int32_t index, int32_t count,
                 FilesAhead* ahead) {
  ahead->first = index;
  ahead->filled = 0;
  bool appended = false;
  bool folderSaveFollows = false;
  const InstallEffects& effects = *context.effects;
  NarrowString* sources = ahead->entriesAhead && effects.readAhead ? ahead->sources : nullptr;
  for (int32_t i = index; i < count && ahead->filled < kFilesAhead && !folderSaveFollows; ++i) {
    const Held<IXmlElement> element(context.package->GetChild(ahead->kind, i));
    WideString path = element ? ahead->pathOf(element.get()) : WideString();
    const KnownFolders::State folder =
        path.Length() == 0 ? KnownFolders::kFound : FolderStateFor(path, context.folders);
    const bool folderAhead = folder == KnownFolders::kUnknown && ahead->recordsFolders &&
                             context.folders && context.packageRecord;
    if (folder == KnownFolders::kUnknown && !folderAhead) {
      if (i > index) break;
      folderSaveFollows = true;
    }
    FileAhead& file = ahead->entries[ahead->filled++];
    file = FileAhead();
    file.path = path;
    if (sources) {
      // As the placing names the entry it reads.
      const WideString source = element ? ActionText(element.get(), "source") : WideString();
      sources[ahead->filled - 1] = NarrowString(source.IsNull() ? u"" : source.Data());
    }
    if (path.Length() == 0) continue;
    file.record.Reset(
        FindOrAppendFileRecord(context.packageRecord, file.path, &file.alreadyRecorded,
                               FileRecordIndexFor(context)));
    const bool added = file.record && !file.alreadyRecorded;
    // A file that is there before this install writes it (and that no shared entry says another
    // of our packages made) is not the install's to remove at uninstall. A folder that is still
    // to be made, or that this package made, holds no such file.
    if (added && folder == KnownFolders::kFound && PathExists(file.path) &&
        !(context.sharedList && Held<IXmlElement>(FindSharedFile(context.sharedList, file.path,
                                                                  SharedFileIndexFor(context)))))
      MarkExistedBeforeInstall(file.record.get());
    appended = appended || added;
    if (ahead->alsoRecord) ahead->alsoRecord(context, element.get(), file);
    // Its folder's levels follow its record. A folder that cannot be recorded ahead is recorded
    // and saved by the placing as it makes it, after the run's save of the file's record.
    if (folderAhead) RecordFolderAhead(path, context.packageRecord, context.folders);
  }
  if (appended && folderSaveFollows) ahead->entries[0].recordsUnsaved = true;
  if (appended && !folderSaveFollows) {
    const LogSaveCall save = LogSaveCallFor(context);
    if (save.save) save.save(save.context);
  }
  if (sources)
    effects.readAhead(effects.context, effects.payload(effects.context), sources, ahead->filled);
}

}  // namespace

FileAhead& FileAheadAt(const ExecutionContext& context, int32_t index, int32_t count,
                       FilesAhead* ahead) {
  if (index < ahead->first || index >= ahead->first + ahead->filled)
    RecordAhead(context, index, count, ahead);
  return ahead->entries[index - ahead->first];
}
