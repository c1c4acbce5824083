// The "RefCount" of a shared entry of the uninstall log, a file's or a registry value's: how
// many installed packages hold it. An install adds one, an uninstall drops one.
#pragma once

#include <cstdint>

#include "foundation/strings.h"
#include "runtime/engine_interfaces.h"

// Returns n as unsigned decimal text without leading zeros ("%u"), as counts are written.
WideString NumberText(uint32_t n);

// Reads "RefCount" as an unsigned number (missing: 0), adds 1, removes the attribute and sets it
// again as decimal text, so it moves to the end of the attribute list (the largest count stays
// as it is rather than wrapping to 0). Returns true when the new count is set; false for null.
bool IncreaseRefCount(IXmlElement* entry);

// What dropping one reference from a shared entry found.
enum class ReferenceDrop {
  kOthersRemain,   // the count was above 1 and is now one less (set again, so it moves last)
  kLastReference,  // the count was 1: the package held the last reference; count untouched
  kDamaged,        // the count is 0, missing or not a decimal number: nobody can tell who else
                   // holds the entry, so it must not decide a removal; count untouched
};

// Drops one reference from a shared entry's "RefCount" (null entry: kDamaged).
ReferenceDrop DropReference(IXmlElement* entry);

// Returns the "RefCount" text as it stands (null when missing), and puts such a text back
// (null: the attribute is removed), so that a count raised for a change that then failed can
// be taken back exactly.
WideString RefCountText(IXmlElement* entry);
void RestoreRefCount(IXmlElement* entry, const WideString& text);
