// Existence and kind of a path, the current directory, joining and splitting paths, creating a
// directory with its ancestors and deleting a directory tree. Wide paths go to the wide or the
// narrow system interface by platform; the narrow twins call the narrow interface.
#pragma once

#include "foundation/strings.h"

// Kinds returned by PathKind.
enum : int {
  kPathMissing = 0,
  kPathFile = 2,       // anything that is not a directory
  kPathDirectory = 3,
};

// Returns true when the path's attributes can be read (a file or a directory).
bool PathExists(const WideString& path);
bool PathExists(const NarrowString& path);
// Returns kPathMissing, kPathFile or kPathDirectory.
int PathKind(const WideString& path);
// Returns true when the path exists and is a directory.
bool IsDirectory(const NarrowString& path);

// Returns true with *path set to the current directory; on failure *path is untouched.
bool GetCurrentPath(WideString* path);
// Returns true when the process's current directory was changed (process-wide state).
bool SetCurrentPath(const WideString& path);

// Returns directory + "\" + name, plus "." + extension when the extension is not empty. The
// separator is added even when the directory already ends with one.
WideString JoinPath(const WideString& directory, const WideString& name,
                    const WideString& extension = WideString());
// Returns the text before the last "\" or "/" found at index 1 or later; without one, "" when
// the path starts with a separator and "." otherwise; a null path gives a null string.
WideString ParentDirectory(const WideString& path);
// Returns path unchanged when it starts with a separator or has ":" second; otherwise base with
// path's components appended, "." skipped and ".." removing the last component. A ".." that
// meets a drive root stays at the root; one that meets "." or ".." is kept.
WideString ResolvePath(const WideString& base, const WideString& path);

// Creates every level of the path ("/" counts as "\"), ignoring failures of the ancestors.
// Returns the result of creating the full path (false when it already existed).
bool CreateDirectories(const WideString& path);
bool CreateDirectories(const NarrowString& path);
// Builds the missing levels below the deepest existing ancestor (levels separated by "\" only).
// Returns 1 when the deepest level was created now, 2 when it already existed or its creation
// failed, 0 when no ancestor exists. On 1 or 2 with levels to build, *firstCreated (may be null)
// is the index of the "\" in front of the first missing level; otherwise it is untouched.
//
// before.call (when set) is called with that index once the missing levels are known and before
// any is created, so that the caller can record them first; not when the path exists already.
struct BeforeCreatingLevels {
  void (*call)(void* context, int firstMissing) = nullptr;
  void* context = nullptr;
};
int CreateDirectoryPath(const WideString& path, int* firstCreated = nullptr,
                        const BeforeCreatingLevels& before = BeforeCreatingLevels());
int CreateDirectoryPath(const NarrowString& path, int* firstCreated = nullptr,
                        const BeforeCreatingLevels& before = BeforeCreatingLevels());

// Deletes the directory, its files and subdirectories (read-only files are not made writable;
// directory links are removed, never entered). Returns 0 when the directory itself was removed,
// -1 when it cannot be searched, -2 when a file could not be deleted and errors do not continue,
// -3 when the directory could not be removed at the end.
int DeleteDirectoryTree(const WideString& path, bool continueAfterErrors);
int DeleteDirectoryTree(const NarrowString& path, bool continueAfterErrors);
