#include "log_test_support.h"

#include "log/log_document.h"
#include "support/scratch_directory.h"
#include "support/whole_file.h"
#include "system/file_stream.h"

std::string ReadWhole(const WideString& path, bool* exists) {
  std::string content;
  const bool read = ReadWholeFile(Std(path), &content);
  if (exists) *exists = read;
  return content;
}

bool WriteWhole(const WideString& path, const std::string& content) {
  return WriteWholeFile(Std(path), content);
}

bool FileExists(const WideString& path) {
  return Exists(Std(path)) && !IsDirectory(Std(path));
}

ConfigPackage::ConfigPackage(const WideChar* id, const WideChar* name, const WideChar* friendlyName) {
  document_ = NewLogDocument();
  if (!document_) return;
  IXmlElement* root = document_->GetRoot();
  if (!root) return;
  package_ = root->AppendChild("package");
  root->Release();
  if (!package_) return;
  if (id) package_->SetAttribute("ID", id);
  if (name) package_->SetAttribute("name", name);
  if (friendlyName) package_->SetAttribute("friendly_name", friendlyName);
}

ConfigPackage::~ConfigPackage() {
  if (package_) package_->Release();
  if (document_) document_->Release();
}

IXmlDocument* LoadDocument(const WideString& path) {
  IXmlDocument* document = NewLogDocument();
  if (!document) return nullptr;
  FileStream stream;
  if (!stream.Open(path, kStreamRead | kStreamShareRead | kStreamOpenExisting) ||
      document->Load(&stream) != 0) {
    document->Release();
    return nullptr;
  }
  return document;
}

std::string AttributeAt(IXmlElement* root, std::initializer_list<const char*> names,
                        const char* attribute) {
  IXmlElement* element = root;
  element->AddReference();
  for (const char* name : names) {
    IXmlElement* child = element->GetChild(name, 0);
    element->Release();
    if (!child) return "(missing)";
    element = child;
  }
  WideString value;
  const bool present = element->GetAttribute(attribute, &value);
  element->Release();
  return present ? Text(value) : std::string("(missing)");
}

LogDocument::LogDocument() : document_(NewDocument()) {
  Held<IXmlElement> root(document_->GetRoot());
  package_.Reset(root->AppendChild("package"));
  files_.Reset(root->AppendChild("files"));
}

LogDocument::~LogDocument() = default;

std::string LogDocument::Text() const {
  GrowingMemory memory;
  document_->Save(&memory.stream, 0);
  return memory.Content();
}

std::string WithoutKeyRecords(const std::string& records) {
  std::string rest;
  for (size_t at = 0; at < records.size();) {
    const size_t key = records.find("<regkey ", at);
    if (key == std::string::npos) return rest + records.substr(at);
    rest += records.substr(at, key - at);
    const size_t end = records.find("/>", key);
    at = end == std::string::npos ? records.size() : end + 2;
  }
  return rest;
}

std::string LogDocument::Package() const {
  return Between("<package>", "</package>", "<package/>");
}

std::string LogDocument::Files() const { return Between("<files>", "</files>", "<files/>"); }

std::string LogDocument::Between(const std::string& open, const std::string& close,
                                 const std::string& empty) const {
  const std::string text = Text();
  if (text.find(empty) != std::string::npos) return std::string();
  const size_t start = text.find(open);
  const size_t end = text.find(close);
  if (start == std::string::npos || end == std::string::npos) return "<not found in " + text + ">";
  return text.substr(start + open.size(), end - start - open.size());
}
