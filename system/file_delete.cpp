#include "system/file_delete.h"

#include "system/file_system_calls.h"

bool DeleteFileNarrow(const NarrowString& path) { return RemoveFile(path); }
