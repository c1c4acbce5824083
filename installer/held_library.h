// An engine library written into the private temporary directory and held open from the moment
// it is written until the engine is gone: the loader can still read and map it, but nobody can
// write, delete or rename it, or put another file in its place, while it is held.
#pragma once

#include <cstdint>

#include "foundation/strings.h"
#include "system/file_stream.h"

// Creates the file at path (refused when anything is there already), writes bytes[0, size)
// into it without sharing, then opens it again for reading with read sharing only and compares
// its whole content with bytes through that handle. Returns true with *held open on the file
// when the content is exactly bytes; false with *held closed otherwise (a file written stays).
// Between the write and the second open another program could change the file; the comparison
// while held is what makes the held content the payload's.
bool WriteHeldLibrary(const WideString& path, const uint8_t* bytes, uint32_t size, FileStream* held);
