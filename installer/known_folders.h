// The folders that placing one top-level package's files has found on disk or made, so that a
// folder is looked up once rather than once per file, and a file in a folder the package made
// is known not to have been there before the install.
#pragma once

#include <cstdint>

#include "foundation/folded_path_table.h"
#include "foundation/strings.h"

class KnownFolders {
 public:
  enum State : uintptr_t {
    kUnknown = 0,
    kFound = 1,  // there before this package placed a file in it
    kMade = 2,   // made now, for a file of this package
    // Missing: its levels are recorded in the log (and saved) with the files recorded ahead
    // into it, to be made when the first of them is placed.
    kRecorded = 3,
  };

  State StateOf(const WideString& folder) const {
    return static_cast<State>(folders_.Find(folder));
  }
  void Found(const WideString& folder) { folders_.Add(folder, kFound); }
  void Made(const WideString& folder) { folders_.Set(folder, kMade); }
  void Recorded(const WideString& folder) { folders_.Set(folder, kRecorded); }
  // Sets the state of a folder known or not.
  void Mark(const WideString& folder, State state) { folders_.Set(folder, state); }
  // Returns true when the folder was known.
  bool Forget(const WideString& folder) { return folders_.Remove(folder); }

 private:
  FoldedPathTable folders_;
};

// The folder that the file at path goes into: everything before its last "\" or "/" at index
// 1 or later; null when there is none.
WideString FolderOfFile(const WideString& path);
