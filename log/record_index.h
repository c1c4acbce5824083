// The records of one list of the log (a package record's "file" records, the shared list's
// "file" entries) by path, A-Z folded: finding a file's record costs the same at the 8,000th
// file as at the first, where a search of the list's children grows with the list.
#pragma once

#include "foundation/folded_path_table.h"
#include "foundation/strings.h"
#include "runtime/engine_interfaces.h"

// Built from the list's children on first use, then told of every record the log appends
// (Added). Anything else that changes the list's records of that name (a removal) calls
// Forget, and the next Find builds it again. Holds one reference per record it knows. Not
// copyable.
class RecordIndex {
 public:
  RecordIndex() = default;
  ~RecordIndex() { Forget(); }
  RecordIndex(const RecordIndex&) = delete;
  RecordIndex& operator=(const RecordIndex&) = delete;

  // Returns the first child of list called name whose "path" is path (A-Z folded), with one
  // reference: what list->FindChild(name, "path", path, no case, 0) returns. Null when there is
  // none, list is null or path is empty. The first call for a list (or another list or name
  // than the last) builds the index.
  IXmlElement* Find(IXmlElement* list, const NarrowChar* name, const WideString& path);

  // Tells the index that record (a new last child of the list it was built for, with the
  // indexed name) has path. Without a built index this does nothing.
  void Added(IXmlElement* record, const WideString& path);

  // Drops everything; the next Find builds the index again.
  void Forget();

 private:
  void Build(IXmlElement* list, const NarrowChar* name);
  // Adds record (taking over one reference) unless the path has one already: the list's first
  // record of a path is the one a search finds.
  void Insert(IXmlElement* record, const WideString& path);

  FoldedPathTable records_;
  IXmlElement* list_ = nullptr;  // the list indexed, null while none is; not held: the index
                                 // lives inside the log that holds the list
  NarrowString name_;            // the name of its children indexed
};
