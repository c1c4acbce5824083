// The one form in which paths are compared before something is removed or trusted: "/" and "\"
// both separate, letter case does not count, "." and ".." are resolved, runs of separators and
// a trailing one are dropped, and so are the trailing dots and blanks of a component, which the
// system drops as well ("C:\WINDOWS.\" names C:\WINDOWS). Plain C++17.
#pragma once

#include <cstdint>

#include "foundation/strings.h"

enum class PathForm : uint8_t {
  kRelative,  // no drive and no share: names whatever the current folder holds ("a", "\a", "C:a")
  kDrive,     // "C:\..."
  kShare,     // "\\server\share\..." (also "\\?\UNC\server\share\...")
  kDevice,    // "\\.\..." and the other "\\?\" forms that name no drive
};

struct NormalizedPath {
  PathForm form = PathForm::kRelative;
  // Drive: "C:" and "\COMPONENT" per level; share: "\\SERVER\SHARE" and its levels; upper case
  // (A to Z and the Latin-1 letters). Empty for relative and device paths.
  WideString text;
  // The levels below the drive or the share; 0 for its root. A share without its share name
  // ("\\server") counts as a share root.
  int32_t levels = 0;
};

// Returns the normalized form of path. A ".." at the root stays at the root. The long-path
// prefix "\\?\" in front of a drive or "UNC\" is dropped.
NormalizedPath NormalizePath(const WideString& path);

// True when both are absolute and name the same place.
bool SameNormalizedPath(const NormalizedPath& a, const NormalizedPath& b);

// True when inner is outer itself or lies somewhere below it (both absolute).
bool IsSameOrBelow(const NormalizedPath& inner, const NormalizedPath& outer);
