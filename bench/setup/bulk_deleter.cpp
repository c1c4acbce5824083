// The uninstall benchmark's baseline: deletes the bulk files below TARGET with plain
// DeleteFile, then their folders, deepest first, and TARGET itself.
//   bulk_deleter TARGET
// Exit status 0 when every file and folder is gone.
#include <windows.h>

#include <set>
#include <string>

#include "bench/setup/bulk_layout.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string target = argv[1];
  std::set<std::string> folders;
  bool removed = true;
  for (const BulkFile& file : BulkLayout(kBulkPayload)) {
    const std::string path = target + "\\" + file.path;
    removed = DeleteFileA(path.c_str()) && removed;
    for (size_t at = path.rfind('\\'); at != std::string::npos && at > target.size();
         at = path.rfind('\\', at - 1))
      folders.insert(path.substr(0, at));
  }
  // Longer paths first: a folder's sub-folders go before it.
  for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
    removed = RemoveDirectoryA(folder->c_str()) && removed;
  removed = RemoveDirectoryA(target.c_str()) && removed;
  return removed ? 0 : 1;
}
