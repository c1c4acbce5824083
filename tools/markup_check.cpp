#include "tools/markup_check.h"

#include <pugixml.hpp>

#include "foundation/strings.h"

namespace {

bool SameName(const char* a, const char* b) { return Compare(a, b, false) == 0; }

// Markup attribute names match without regard to case, as element names do.
pugi::xml_attribute AttributeNamed(const pugi::xml_node& node, const char* name) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
    if (SameName(a.name(), name)) return a;
  return pugi::xml_attribute();
}

void CheckImages(PayloadFolder* folder, const std::string& file, const std::vector<uint8_t>& text,
                 const pugi::xml_node& node, CheckReport* report) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    if (SameName(child.name(), "image")) {
      const std::string source = AttributeNamed(child, "source").value();
      if (!UseEntry(folder, source))
        AddCheckError(report, file, LineOfOffset(text, child.offset_debug()),
                      "image \"" + source + "\" is not in the payload: the window does not load");
    }
    CheckImages(folder, file, text, child, report);
  }
}

}  // namespace

bool CheckMarkupEntry(PayloadFolder* folder, const std::string& entry, const std::string& window,
                      CheckReport* report) {
  const std::string file = EntryFileName(*folder, entry);
  std::vector<uint8_t> text;
  if (!ReadEntry(*folder, entry, &text)) {
    AddCheckError(report, file, 0, "the markup cannot be read");
    return false;
  }
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
  if (!parsed) {
    AddCheckError(report, file, LineOfOffset(text, parsed.offset),
                  std::string("the markup does not parse: ") + parsed.description());
    return false;
  }
  const pugi::xml_node root = document.document_element();
  if (!root || !SameName(root.name(), "markup")) {
    AddCheckError(report, file, root ? LineOfOffset(text, root.offset_debug()) : 1,
                  std::string("the root element is <") + (root ? root.name() : "") +
                      ">, not <markup>: the window does not load");
    return false;
  }
  bool found = false;
  for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
    found = found || (child.type() == pugi::node_element && SameName(child.name(), "window") &&
                      SameName(AttributeNamed(child, "name").value(), window.c_str()));
  if (!found)
    AddCheckError(report, file, LineOfOffset(text, root.offset_debug()),
                  "no <window name=\"" + window + "\">: the program has no window to open");
  CheckImages(folder, file, text, root, report);
  return true;
}
