// FileStream's memory mode: reading, writing and moving within a block. Plain C++ without the
// system, so that builds without Win32 (the fuzzing build) run the same code as the programs.
#pragma once

#include <cstdint>

#include "system/file_stream.h"

// Read, Write and Seek of a stream in memory mode (stream->memory not null), as FileStream
// documents them.
bool ReadMemoryBlock(FileStream* stream, void* destination, uint32_t length, uint32_t* count);
bool WriteMemoryBlock(FileStream* stream, const void* source, uint32_t length, uint32_t* count);
int32_t SeekMemoryBlock(FileStream* stream, int32_t offset, int origin);
