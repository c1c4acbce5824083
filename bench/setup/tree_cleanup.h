// Leaves the machine as before an install run: folder trees removed, files deleted.
#pragma once

#include <cstdint>
#include <string>

// Removes folder and everything below it; true when it is gone afterwards.
bool RemoveTree(const std::string& folder);

// Deletes a file; true when it is gone afterwards.
bool RemoveFile(const std::string& path);

struct TreeSize {
  uint32_t files = 0;
  uint64_t bytes = 0;
};

// Counts the files below folder and their bytes.
TreeSize MeasureTree(const std::string& folder);
