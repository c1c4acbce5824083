#include "bench/setup/tree_cleanup.h"

#include <windows.h>

namespace {

bool IsDots(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Calls visit(path, data) for every entry directly in folder.
template <typename Visit>
void ForEachEntry(const std::string& folder, Visit visit) {
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (!IsDots(data.cFileName)) visit(folder + "\\" + data.cFileName, data);
  } while (FindNextFileA(search, &data));
  FindClose(search);
}

}  // namespace

bool RemoveTree(const std::string& folder) {
  ForEachEntry(folder, [](const std::string& path, const WIN32_FIND_DATAA& data) {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      RemoveTree(path);
    } else {
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA(path.c_str());
    }
  });
  RemoveDirectoryA(folder.c_str());
  return !Exists(folder);
}

bool RemoveFile(const std::string& path) {
  DeleteFileA(path.c_str());
  return !Exists(path);
}

TreeSize MeasureTree(const std::string& folder) {
  TreeSize size;
  ForEachEntry(folder, [&size](const std::string& path, const WIN32_FIND_DATAA& data) {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      const TreeSize below = MeasureTree(path);
      size.files += below.files;
      size.bytes += below.bytes;
    } else {
      size.files += 1;
      size.bytes += (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
  });
  return size;
}
