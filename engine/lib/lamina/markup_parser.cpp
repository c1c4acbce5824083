#include "engine/lib/lamina/markup_parser.h"

#include <cstdlib>

#include "engine/lib/lamina/bmp_image.h"
#include "engine/services/xml_text.h"
#include "pugixml.hpp"

namespace {

struct ControlName {
  const char* element;
  int32_t kind;
};
const ControlName kControls[] = {
    {"text", kControlText},         {"edit", kControlEdit},
    {"button", kControlButton},     {"checklist", kControlCheckList},
    {"progress", kControlProgress}, {"image", kControlImage},
};

bool NameIs(const pugi::xml_node& node, const char* name) {
  return Compare(node.name(), name, false) == 0;
}

class Parser {
 public:
  Parser(const NarrowString& entry, const char* text, uint32_t size, IArchive* archive)
      : entry_(entry), text_(text), size_(size), archive_(archive) {}

  int32_t Fail(int32_t result, const pugi::xml_node& where, const NarrowString& what) {
    error_.AssignConverting("\"");
    error_.AppendConverting(entry_.Data());
    error_.AppendConverting("\"");
    if (where) error_.AppendFormat(u" line %d", LineOf(static_cast<size_t>(where.offset_debug())));
    error_.AppendConverting(": ");
    error_.AppendConverting(what.Data());
    error_.AppendConverting("\n");
    return result;
  }

  int LineOf(size_t offset) const {
    int line = 1;
    for (size_t i = 0; i < offset && i < size_; ++i)
      if (text_[i] == '\n') ++line;
    return line;
  }

  static WideString Attribute(const pugi::xml_node& node, const char* name) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
      if (Compare(a.name(), name, false) == 0) return WideFromUtf8(a.value());
    return WideString();
  }
  static int32_t Number(const pugi::xml_node& node, const char* name, int32_t fallback) {
    const NarrowString text(Attribute(node, name));
    if (text.IsNull() || text.Length() == 0) return fallback;
    return static_cast<int32_t>(std::strtol(text.Data(), nullptr, 10));
  }
  static double Real(const pugi::xml_node& node, const char* name, double fallback) {
    const NarrowString text(Attribute(node, name));
    if (text.IsNull() || text.Length() == 0) return fallback;
    return std::strtod(text.Data(), nullptr);
  }
  static bool Flag(const pugi::xml_node& node, const char* name) {
    const NarrowString text(Attribute(node, name));
    bool value = false;
    return !text.IsNull() && ParseBooleanText(text.Data(), &value) && value;
  }
  // An event script: the attribute, or the text of the child element of that name.
  static WideString Script(const pugi::xml_node& node, const char* name) {
    WideString script = Attribute(node, name);
    if (!script.IsNull()) return script;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
      if (child.type() == pugi::node_element && NameIs(child, name)) {
        NarrowString text;
        for (pugi::xml_node part = child.first_child(); part; part = part.next_sibling())
          if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata)
            text.Append(part.value());
        return WideFromUtf8(text.IsNull() ? "" : text.Data());
      }
    return WideString();
  }

  int32_t ReadImage(const pugi::xml_node& node, ControlDefinition* control) {
    const NarrowString source(Attribute(node, "source"));
    if (source.IsNull() || source.Length() == 0)
      return Fail(kMarkupImageFailed, node, NarrowString("<image> without a source"));
    uint8_t* bytes = nullptr;
    const uint32_t size = archive_->ReadEntry(source.Data(), &bytes);
    if (size == 0 || !bytes) {
      if (bytes) archive_->FreeEntryBuffer(bytes);
      NarrowString what = NarrowString::Formatted("image \"%s\" not found!", source.Data());
      return Fail(kMarkupImageFailed, node, what);
    }
    const bool usable = IsUsableBmp(bytes, size);
    const bool kept = usable && control->imageBytes.Assign(bytes, size);
    archive_->FreeEntryBuffer(bytes);
    if (!usable)
      return Fail(kMarkupImageFailed, node,
                  NarrowString::Formatted("\"%s\" is not a BMP image", source.Data()));
    if (!kept) return Fail(kMarkupImageFailed, node, NarrowString("out of memory"));
    return 0;
  }

  int32_t ReadControl(const pugi::xml_node& node, int32_t kind, ControlDefinition* control) {
    control->kind = kind;
    control->name = Attribute(node, "name");
    if (control->name.IsNull()) control->name.Assign(u"", 0);
    control->x = Number(node, "x", 0);
    control->y = Number(node, "y", 0);
    control->width = Number(node, "width", 80);
    control->height = Number(node, "height", 20);
    control->text = Attribute(node, "text");
    if (control->text.IsNull()) control->text.Assign(u"", 0);
    control->onClick = Script(node, "onclick");
    control->maximum = Real(node, "max", 100.0);
    if (!(control->maximum > 0)) control->maximum = 100.0;
    control->value = Real(node, "value", 0.0);
    control->disabled = Flag(node, "disabled");
    control->isDefault = Flag(node, "default");
    if (kind == kControlCheckList) {
      for (pugi::xml_node item = node.first_child(); item; item = item.next_sibling()) {
        if (item.type() != pugi::node_element) continue;
        if (!NameIs(item, "item"))
          return Fail(kMarkupMalformed, item,
                      NarrowString::Formatted("unknown element <%s> in a check list", item.name()));
        ControlItem& entry = control->items.Add(ControlItem());
        entry.text = WideFromUtf8(item.child_value());
        entry.checked = Flag(item, "checked");
      }
    }
    if (kind == kControlImage) return ReadImage(node, control);
    return 0;
  }

  int32_t ReadWindow(const pugi::xml_node& node, const WideString& face, int32_t size,
                     WindowDefinition* window) {
    window->name = Attribute(node, "name");
    if (window->name.IsNull() || window->name.Length() == 0)
      return Fail(kMarkupMalformed, node, NarrowString("<window> without a name"));
    window->title = Attribute(node, "title");
    if (window->title.IsNull()) window->title.Assign(u"", 0);
    window->width = Number(node, "width", 400);
    window->height = Number(node, "height", 300);
    if (window->width <= 0 || window->width > 4000 || window->height <= 0 || window->height > 4000)
      return Fail(kMarkupMalformed, node, NarrowString("window size out of range"));
    window->onLoad = Script(node, "onload");
    window->fontFace = face;
    window->fontSize = size;
    const NarrowString windowName(window->name);
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element || NameIs(child, "onload")) continue;
      int32_t kind = -1;
      for (const ControlName& control : kControls)
        if (NameIs(child, control.element)) kind = control.kind;
      if (kind < 0)
        return Fail(kMarkupMalformed, child,
                    NarrowString::Formatted("unknown control <%s> in window \"%s\"", child.name(),
                                            windowName.Data()));
      const int32_t result = ReadControl(child, kind, &window->controls.Add(ControlDefinition()));
      if (result != 0) return result;
    }
    return 0;
  }

  int32_t Run(const WideString& face, int32_t size, WindowDefinitionList* windows) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text_, size_);
    if (!parsed) {
      error_.AssignConverting("\"");
      error_.AppendConverting(entry_.Data());
      error_.AppendFormat(u"\" line %d: ", LineOf(static_cast<size_t>(parsed.offset)));
      error_.AppendConverting(parsed.description());
      error_.AppendConverting("\n");
      return kMarkupMalformed;
    }
    pugi::xml_node root = document.document_element();
    if (!root || !NameIs(root, "markup"))
      return Fail(kMarkupMalformed, root, NarrowString("the root element is not <markup>"));
    WindowDefinitionList read;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      if (!NameIs(child, "window"))
        return Fail(kMarkupMalformed, child,
                    NarrowString::Formatted("unknown element <%s> in <markup>", child.name()));
      const int32_t result = ReadWindow(child, face, size, &read.Add(WindowDefinition()));
      if (result != 0) return result;
    }
    if (read.Count() == 0) return Fail(kMarkupMalformed, root, NarrowString("no <window> in <markup>"));
    for (const WindowDefinition& window : read) windows->Add(window);
    return 0;
  }

  const WideString& Error() const { return error_; }

 private:
  NarrowString entry_;
  const char* text_;
  uint32_t size_;
  IArchive* archive_;
  WideString error_;
};

}  // namespace

int32_t ParseMarkup(const NarrowString& entryName, const uint8_t* bytes, uint32_t size,
                    IArchive* archive, const WideString& fontFace, int32_t fontSize,
                    WindowDefinitionList* windows, WideString* error) {
  Parser parser(entryName, reinterpret_cast<const char*>(bytes), size, archive);
  const int32_t result = parser.Run(fontFace, fontSize, windows);
  if (result != 0 && error) *error = parser.Error();
  return result;
}
