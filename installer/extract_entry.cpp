#include "installer/extract_entry.h"

#include "installer/folder_records.h"
#include "installer/path_variables.h"
#include "system/file_stream.h"

bool ExtractEntryToFile(const WideString& destination, const WideChar* entryName,
                        IXmlElement* logElement, const LogSaveCall& saveLog,
                        const InstallEffects& effects, KnownFolders* folders,
                        bool recordsUnsaved) {
  WideString path;
  if (!ExpandPath(&path, destination.Data())) return false;
  IArchive* archive = effects.payload(effects.context);
  uint8_t* buffer = nullptr;  // read now, given back to the archive
  const uint8_t* bytes = nullptr;
  const NarrowString name(entryName);
  uint32_t size = 0;
  // An entry decoded ahead is written from there.
  if (!archive || !effects.takeAhead ||
      !effects.takeAhead(effects.context, archive, name.Data(), &bytes, &size)) {
    size = archive ? archive->ReadEntry(name.Data(), &buffer) : 0;
    bytes = buffer;
  }
  if (size == 0) {
    // The folder recorded ahead for this file is not made for it.
    TakeBackFolderAhead(path, logElement, folders);
    return false;
  }

  const int made = MakeFolderFor(effects, path, logElement, false, saveLog, folders);
  // Made levels were saved with the file's records; a folder that was there needs its own save.
  if (recordsUnsaved && made != 1 && saveLog.save) saveLog.save(saveLog.context);

  bool written = effects.writeFile(effects.context, path, bytes, size);
  // A folder known from an earlier file may have gone since (a program the package ran).
  if (!written && folders && folders->Forget(FolderOfFile(path))) {
    MakeFolderFor(effects, path, logElement, false, saveLog, folders);
    written = effects.writeFile(effects.context, path, bytes, size);
  }
  // A cut file (a full disk) would look installed; its old content is gone already.
  if (!written) effects.deleteFile(effects.context, path);
  if (buffer) archive->FreeEntryBuffer(buffer);
  return written;
}

bool WriteEntryFile(const WideString& path, const uint8_t* bytes, uint32_t size) {
  FileStream file;
  if (!file.Open(path, kStreamWrite | kStreamCreateAlways)) return false;
  uint32_t count = 0;
  const bool written = file.Write(bytes, size, &count) && count == size;
  file.Close();
  return written;
}
