#include "tools/pack_entries.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Describe(const fs::path& path) { return "\"" + path.u8string() + "\""; }

}  // namespace

bool CollectPackEntries(const fs::path& dir, std::vector<PackEntry>* entries,
                        std::string* error) {
  std::error_code ec;
  fs::file_status status = fs::status(dir, ec);
  if (ec || !fs::exists(status)) {
    *error = "directory " + Describe(dir) + " not found";
    return false;
  }
  if (!fs::is_directory(status)) {
    *error = Describe(dir) + " is not a directory";
    return false;
  }

  // Entries are named relative to the walked root; a trailing separator would add an empty
  // last element to it and spoil that.
  fs::path root = dir.lexically_normal();
  if (!root.has_filename() && root.has_relative_path()) root = root.parent_path();

  std::vector<PackEntry> found;
  // Links are followed, as archivers usually do: a linked directory's files are packed too
  // (a link cycle ends in a "too many levels" error from the system).
  fs::recursive_directory_iterator it(root, fs::directory_options::follow_directory_symlink, ec);
  if (ec) {
    *error = "cannot read directory " + Describe(dir) + ": " + ec.message();
    return false;
  }
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path& path = it->path();
    fs::file_status entryStatus = it->status(ec);
    if (ec) {
      *error = "cannot read " + Describe(path) + ": " + ec.message();
      return false;
    }
    if (fs::is_directory(entryStatus)) continue;
    if (!fs::is_regular_file(entryStatus)) {
      *error = Describe(path) + " is not a regular file";
      return false;
    }
    fs::path relative = path.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") {
      *error = "cannot name " + Describe(path) + " relative to " + Describe(dir);
      return false;
    }
    found.push_back(PackEntry{relative.generic_u8string(), path});
  }
  if (ec) {
    *error = "cannot read directory " + Describe(dir) + ": " + ec.message();
    return false;
  }
  if (found.empty()) {
    *error = "directory " + Describe(dir) + " holds no files";
    return false;
  }
  std::sort(found.begin(), found.end(),
            [](const PackEntry& a, const PackEntry& b) { return a.name < b.name; });
  *entries = std::move(found);
  return true;
}
