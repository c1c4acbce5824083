// The files a payload is made of: every regular file below a directory (links followed), named
// by its path relative to that directory with "/" separators, in byte order of those names.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct PackEntry {
  std::string name;              // relative path, "/"-separated, UTF-8
  std::filesystem::path source;  // the file on disk
};

// Lists the files below dir. Returns false with a one-line reason in *error when dir cannot be
// walked, holds something other than files and directories, or holds no file at all (an
// installer without entries could never open its payload); *entries is then unchanged.
bool CollectPackEntries(const std::filesystem::path& dir, std::vector<PackEntry>* entries,
                        std::string* error);
