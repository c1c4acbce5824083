// An uninstall log read with the XML parser the engine itself uses, reduced to what the fault
// checks compare: each package's records and the shared entries' counts.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

struct LogView {
  std::vector<std::string> packageIds;                          // in document order
  std::map<std::string, std::vector<std::string>> records;      // ID -> "name a=v ..." lines
  std::map<std::string, std::string> sharedCounts;              // "file path" or key -> RefCount
  std::vector<std::string> filePaths;                           // every package "file" path
  std::vector<std::string> dirPaths;                            // every package "dir" path
  std::vector<std::pair<std::string, std::string>> keys;        // every package "regkey": root, dest
  std::string canonical;                                        // the whole document as text
};

// Results of LoadLogView.
enum : int {
  kViewLoaded = 0,
  kViewMissing = 1,    // no file
  kViewMalformed = 2,  // present but not a document the engine would load
};

// Reads path (an empty file is an empty document). Returns a code above; *view is set only when
// kViewLoaded.
int LoadLogView(const std::wstring& path, LogView* view);
