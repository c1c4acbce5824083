#include "tools/file_io.h"

#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) { return "\"" + path.u8string() + "\""; }

// A name beside path that does not exist yet.
bool PickTemporaryName(const fs::path& path, fs::path* temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = path;
    candidate += attempt == 0 ? std::string(".partial") : ".partial" + std::to_string(attempt);
    std::error_code ec;
    if (fs::symlink_status(candidate, ec).type() == fs::file_type::not_found) {
      *temporary = candidate;
      return true;
    }
  }
  return false;
}

bool WritePieces(const fs::path& path, const std::vector<ByteSpan>& pieces) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  for (const ByteSpan& piece : pieces) {
    if (piece.size != 0) out.write(reinterpret_cast<const char*>(piece.bytes),
                                   static_cast<std::streamsize>(piece.size));
  }
  out.flush();
  bool ok = static_cast<bool>(out);
  out.close();
  return ok && !out.fail();
}

}  // namespace

bool ReadWholeFile(const fs::path& path, const std::string& what, std::vector<uint8_t>* bytes,
                   std::string* error) {
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) {
    *error = what + " " + Quoted(path) + " not found";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    *error = what + " " + Quoted(path) + " is not a file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + what + " " + Quoted(path);
    return false;
  }
  std::vector<uint8_t> content;
  uintmax_t expected = fs::file_size(path, ec);
  if (!ec && expected <= content.max_size()) content.reserve(static_cast<size_t>(expected));
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    content.insert(content.end(), chunk, chunk + in.gcount());
    if (in.eof()) break;
  }
  if (in.bad() || !in.eof()) {
    *error = "cannot read " + what + " " + Quoted(path);
    return false;
  }
  *bytes = std::move(content);
  return true;
}

bool WriteFileReplacing(const fs::path& path, const std::vector<ByteSpan>& pieces,
                        std::string* error) {
  std::error_code ec;
  if (fs::is_directory(fs::status(path, ec))) {
    *error = "output " + Quoted(path) + " is a directory";
    return false;
  }
  fs::path temporary;
  if (!PickTemporaryName(path, &temporary)) {
    *error = "cannot pick a temporary name beside " + Quoted(path);
    return false;
  }
  if (!WritePieces(temporary, pieces)) {
    fs::remove(temporary, ec);
    *error = "cannot write " + Quoted(path);
    return false;
  }
  fs::rename(temporary, path, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    *error = "cannot replace " + Quoted(path) + ": " + ec.message();
    return false;
  }
  return true;
}
