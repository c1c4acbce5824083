#include "faults/log_view.h"

#include <pugixml.hpp>

#include "faults/driver_support.h"

namespace {

std::string Line(const pugi::xml_node& node) {
  std::string line = node.name();
  for (const pugi::xml_attribute& a : node.attributes())
    line += std::string(" ") + a.name() + "=" + a.value();
  return line;
}

void Describe(const pugi::xml_node& node, int depth, std::string* out) {
  out->append(static_cast<size_t>(depth) * 2, ' ');
  *out += Line(node) + "\n";
  for (const pugi::xml_node& child : node.children())
    if (child.type() == pugi::node_element) Describe(child, depth + 1, out);
}

}  // namespace

int LoadLogView(const std::wstring& path, LogView* view) {
  const std::string bytes = ReadWholeFile(path);
  if (bytes == "<missing>" && !Exists(path)) return kViewMissing;
  LogView loaded;
  if (!bytes.empty()) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size());
    if (!parsed) return kViewMalformed;
    const pugi::xml_node top = document.child("UninstallLog");
    for (const pugi::xml_node& package : top.child("packages").children("package")) {
      const std::string id = package.attribute("ID").value();
      loaded.packageIds.push_back(id);
      for (const pugi::xml_node& record : package.children()) {
        if (record.type() != pugi::node_element) continue;
        loaded.records[id].push_back(Line(record));
        if (std::string(record.name()) == "file")
          loaded.filePaths.push_back(record.attribute("path").value());
        if (std::string(record.name()) == "dir")
          loaded.dirPaths.push_back(record.attribute("path").value());
        if (std::string(record.name()) == "regkey")
          loaded.keys.emplace_back(record.attribute("root").value(), record.attribute("dest").value());
      }
    }
    for (const pugi::xml_node& shared : top.child("files").children()) {
      if (shared.type() != pugi::node_element) continue;
      const std::string name = std::string(shared.name()) + " " + shared.attribute("path").value() +
                               shared.attribute("dest").value() + "|" + shared.attribute("key").value();
      loaded.sharedCounts[name] = shared.attribute("RefCount").value();
    }
    for (const pugi::xml_node& child : document.children())
      if (child.type() == pugi::node_element) Describe(child, 0, &loaded.canonical);
  }
  *view = loaded;
  return kViewLoaded;
}
