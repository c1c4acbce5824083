// Whole-file reading and all-or-nothing file writing for the packer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct ByteSpan {
  const uint8_t* bytes;
  size_t size;
};

// Reads the whole file into *bytes. false with a one-line reason in *error (what names the
// file in the message, e.g. "stub") when it is missing, not a file or unreadable.
bool ReadWholeFile(const std::filesystem::path& path, const std::string& what,
                   std::vector<uint8_t>* bytes, std::string* error);

// Writes the pieces one after another to a temporary file beside path and renames it over
// path only when all were written, so path either keeps its old content or gets the new one
// whole. false with a one-line reason in *error; no temporary file is left behind.
bool WriteFileReplacing(const std::filesystem::path& path, const std::vector<ByteSpan>& pieces,
                        std::string* error);
