#include "backup_snapshot.h"

#include <cstdio>

#include "text.h"

namespace {

std::string Escape(const std::wstring& field) {
  std::string out;
  for (char c : Utf8FromWide(field)) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::wstring Unescape(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      out += field[i];
      continue;
    }
    const char next = field[++i];
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return WideFromUtf8(out.c_str());
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == '\t') fields.emplace_back();
    else fields.back() += c;
  }
  return fields;
}

}  // namespace

bool SaveBackups(const std::wstring& path, const std::vector<BackedUpValue>& values) {
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (!file) return false;
  for (const BackedUpValue& v : values)
    std::fprintf(file, "%s\t%s\t%s\t%s\n", Escape(v.root).c_str(), Escape(v.key).c_str(),
                 Escape(v.name).c_str(), Escape(v.text).c_str());
  return std::fclose(file) == 0;
}

bool LoadBackups(const std::wstring& path, std::vector<BackedUpValue>* values) {
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (!file) return false;
  std::string line;
  int c;
  while ((c = std::fgetc(file)) != EOF) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    const std::vector<std::string> fields = Fields(line);
    if (fields.size() == 4)
      values->push_back({Unescape(fields[0]), Unescape(fields[1]), Unescape(fields[2]), Unescape(fields[3])});
    line.clear();
  }
  std::fclose(file);
  return true;
}
