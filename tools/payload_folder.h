// A payload folder as the check sees it: its entries by name (what the programs look up,
// case-sensitively) with the file each comes from, and which of them something uses.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

struct PayloadFolder {
  std::filesystem::path dir;
  std::map<std::string, std::filesystem::path> entries;  // entry name -> file
  std::set<std::string> used;                             // entry names something reads
};

// The name a check message gives the entry: the file in the folder, whether it exists or not.
std::string EntryFileName(const PayloadFolder& folder, const std::string& entry);

// True when the folder has the entry; it then counts as used.
bool UseEntry(PayloadFolder* folder, const std::string& entry);

// Reads the entry's file whole. false when it cannot be read.
bool ReadEntry(const PayloadFolder& folder, const std::string& entry, std::vector<uint8_t>* bytes);
