// Listing a directory's entries with the attributes that decide how a removal treats them.
// Wide system calls on the NT family, narrow ones (names converted) on the 9x family.
#pragma once

#include "foundation/strings.h"

// One entry of a listing.
struct ListedEntry {
  WideString name;
  bool directory = false;
  bool readOnly = false;
  bool system = false;
  bool link = false;  // a reparse point (junction or symbolic link)
};

// One running directory search; closed when the owner goes away. Not copyable.
class DirectoryListing {
 public:
  DirectoryListing() = default;
  ~DirectoryListing() { Close(); }
  DirectoryListing(const DirectoryListing&) = delete;
  DirectoryListing& operator=(const DirectoryListing&) = delete;

  // Starts listing the entries that match pattern (for example directory + "\*"), closing a
  // search already running. Returns true with the first entry in *entry; false when the search
  // cannot start, with *entry untouched.
  bool Start(const WideString& pattern, ListedEntry* entry);
  // Returns true with the next entry in *entry; false at the end (or on an error), *entry
  // untouched.
  bool Next(ListedEntry* entry);
  void Close();

 private:
  void* handle_ = nullptr;
  bool wide_ = false;
};
