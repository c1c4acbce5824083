#include "engine/ixa/library_conf.h"

#include <windows.h>

#include "engine/ixa/conf_location.h"
#include "engine/ixa/guid_text.h"
#include "foundation/utf8_text.h"
#include "system/directory_listing.h"
#include "system/file_operations.h"
#include "system/file_replace.h"
#include "system/file_stream.h"
#include "system/paths.h"
#include "system/process.h"

namespace {

constexpr char kSeparator = '\t';

// Reads one line [begin, end) as a record into conf; false when it is none (classes added for
// it are then taken back).
bool ParseRecord(const char* begin, const char* end, LibraryConf* conf, ConfLine* line) {
  if (begin == end || *begin == '#') return false;
  const char* field = begin;
  while (field != end && *field != kSeparator) ++field;
  WideString path;
  if (field == begin || !DecodeUtf8(begin, static_cast<uint32_t>(field - begin), &path)) return false;
  const int32_t first = conf->classes.Count();
  while (field != end) {
    const char* start = field + 1;
    const char* stop = start;
    while (stop != end && *stop != kSeparator) ++stop;
    Guid id;
    if (!ParseGuid(start, static_cast<uint32_t>(stop - start), &id)) {
      conf->classes.SetSize(first, true);
      return false;
    }
    conf->classes.Add(id);
    field = stop;
  }
  line->isRecord = true;
  line->path = path;
  line->firstClass = first;
  line->classCount = conf->classes.Count() - first;
  return true;
}

void AppendBytes(NarrowString* out, const NarrowString& text) { out->Append(text.Data(), text.Length()); }

// The temporary file that WriteLibraryConf fills: unique per process, so that two processes
// writing the same configuration never write into one temporary file.
WideString TemporaryPathFor(const WideString& confPath) {
  WideString path = confPath;
  NarrowString suffix;
  suffix.Format(".%lu.tmp", static_cast<unsigned long>(GetCurrentProcessId()));
  path.AppendConverting(suffix.Data(), suffix.Length());
  return path;
}

// The writer's process identifier when name is a temporary file of the configuration called
// confName (confName + "." + decimal digits + ".tmp"); false for any other name.
bool TemporaryWriter(const WideString& name, const WideString& confName, uint32_t* processId) {
  const uint32_t n = name.Length();
  const uint32_t stem = confName.Length();
  if (n < stem + 6 || Compare(name.Data(), confName.Data(), false, static_cast<int>(stem)) != 0 ||
      name.Data()[stem] != u'.' || Compare(name.Data() + n - 4, u".tmp", false) != 0)
    return false;
  uint64_t id = 0;
  for (uint32_t i = stem + 1; i < n - 4; ++i) {
    const WideChar c = name.Data()[i];
    if (c < u'0' || c > u'9') return false;
    id = id * 10 + static_cast<uint32_t>(c - u'0');
    if (id > UINT32_MAX) return false;
  }
  *processId = static_cast<uint32_t>(id);
  return true;
}

// A writer ended between its temporary file and the replacement leaves that file for good (no
// later writer has its name), so each write removes those of processes that no longer run.
void RemoveStaleTemporaries(const WideString& confPath) {
  int slash = -1;
  for (uint32_t i = 0; i < confPath.Length(); ++i)
    if (confPath.Data()[i] == u'\\' || confPath.Data()[i] == u'/') slash = static_cast<int>(i);
  const WideString folder = confPath.Mid(0, slash + 1);
  const WideString confName = confPath.Mid(slash + 1, static_cast<int>(confPath.Length()) - slash - 1);
  WideString pattern = confPath;
  pattern.Append(u".*.tmp");
  DirectoryListing listing;
  ListedEntry entry;
  const uint32_t self = static_cast<uint32_t>(GetCurrentProcessId());
  for (bool more = listing.Start(pattern, &entry); more; more = listing.Next(&entry)) {
    uint32_t writer = 0;
    if (entry.directory || !TemporaryWriter(entry.name, confName, &writer)) continue;
    if (writer == self || IsProcessRunning(writer)) continue;
    WideString stale = folder;
    stale.Append(entry.name.Data());
    DeleteOneFile(stale);
  }
}

}  // namespace

void ParseLibraryConf(const uint8_t* bytes, uint32_t count, LibraryConf* conf) {
  LibraryConf parsed;
  const char* text = reinterpret_cast<const char*>(bytes);
  const char* end = text + count;
  const char* begin = text;
  while (begin != end) {
    const char* stop = begin;
    while (stop != end && *stop != '\n') ++stop;
    const char* content_end = (stop != begin && stop[-1] == '\r') ? stop - 1 : stop;
    ConfLine line;
    if (!ParseRecord(begin, content_end, &parsed, &line))
      line.raw.Assign(begin, static_cast<int>(content_end - begin));
    parsed.lines.Add(line);
    begin = stop == end ? end : stop + 1;
  }
  *conf = parsed;
}

NarrowString SerialiseLibraryConf(const LibraryConf& conf) {
  NarrowString out;
  out.Assign("", 0);
  for (int32_t i = 0; i < conf.lines.Count(); ++i) {
    const ConfLine& line = conf.lines[i];
    if (line.removed) continue;
    if (!line.isRecord) {
      AppendBytes(&out, line.raw);
    } else {
      AppendBytes(&out, EncodeUtf8(line.path));
      for (int32_t c = 0; c < line.classCount; ++c) {
        out.Append(&kSeparator, 1);
        AppendBytes(&out, FormatGuid(conf.classes[line.firstClass + c]));
      }
    }
    out.Append("\n", 1);
  }
  return out;
}

// Where a replacement of the configuration on the 9x family sets the old file aside.
WideString ConfSetAsidePath(const WideString& confPath) {
  WideString aside(confPath);
  aside.Append(u".old");
  return aside;
}

bool ReadLibraryConf(const WideString& confPath, LibraryConf* conf) {
  // A replacement cut short leaves the configuration in its set-aside copy; an empty list read
  // now would drop its records at the next write.
  if (RecoverReplacedFile(confPath, ConfSetAsidePath(confPath)) == kRecoverRestoreFailed)
    return false;
  if (PathKind(confPath) == kPathMissing) {
    *conf = LibraryConf();
    return true;
  }
  FileStream stream;
  if (!stream.Open(confPath, kStreamRead | kStreamShareRead | kStreamOpenExisting)) return false;
  uint32_t size = 0;
  if (!stream.Size(&size)) return false;
  if (size == 0) {
    *conf = LibraryConf();
    return true;
  }
  const uint8_t* content = nullptr;
  uint32_t length = 0;
  if (!stream.MapContent(&content, &length) || length != size) return false;
  ParseLibraryConf(content, length, conf);
  return true;
}

bool WriteLibraryConf(const WideString& confPath, const LibraryConf& conf) {
  RemoveStaleTemporaries(confPath);
  const NarrowString text = SerialiseLibraryConf(conf);
  const WideString temporary = TemporaryPathFor(confPath);
  bool written;
  {
    FileStream stream;
    written = stream.Open(temporary, kStreamWrite | kStreamCreateAlways);
    uint32_t count = 0;
    if (written && text.Length() != 0)
      written = stream.Write(text.Data(), text.Length(), &count) && count == text.Length();
    written = written && stream.Flush();
  }
  if (written && ReplaceFileSafely(confPath, temporary, ConfSetAsidePath(confPath))) return true;
  DeleteOneFile(temporary);
  return false;
}

int32_t FindRecord(const LibraryConf& conf, const WideString& path) {
  for (int32_t i = 0; i < conf.lines.Count(); ++i) {
    const ConfLine& line = conf.lines[i];
    if (line.isRecord && !line.removed && SamePath(line.path, path)) return i;
  }
  return -1;
}

int32_t CountRecords(const LibraryConf& conf) {
  int32_t count = 0;
  for (int32_t i = 0; i < conf.lines.Count(); ++i)
    if (conf.lines[i].isRecord && !conf.lines[i].removed) ++count;
  return count;
}

void AddRecord(LibraryConf* conf, const WideString& path, const Guid* classes, int32_t count) {
  const int32_t first = conf->classes.Count();
  for (int32_t i = 0; i < count; ++i) conf->classes.Add(classes[i]);
  ConfLine line;
  line.isRecord = true;
  line.path = path;
  line.firstClass = first;
  line.classCount = count;
  conf->lines.Add(line);
}

void RemoveRecord(LibraryConf* conf, int32_t index) { conf->lines[index].removed = true; }

void ReplaceRecord(LibraryConf* conf, const WideString& path, const Guid* classes, int32_t count) {
  for (int32_t index = FindRecord(*conf, path); index >= 0; index = FindRecord(*conf, path))
    RemoveRecord(conf, index);
  AddRecord(conf, path, classes, count);
}
