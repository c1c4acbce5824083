// Shared by the uninstall log tests: whole files in our strings, configuration package
// elements, documents loaded from files and the attributes in them, and a small log document
// the registry writers fill. The engine is bound with support/engine_binding.h's
// EngineEnvironment; scratch directories come from support/scratch_test.h.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "foundation/strings.h"
#include "runtime/engine_interfaces.h"
#include "runtime/held.h"
#include "support/engine_binding.h"
#include "support/engine_services.h"
#include "support/scratch_test.h"
#include "support/text.h"

// The whole file as bytes; empty when missing (then *exists is false).
std::string ReadWhole(const WideString& path, bool* exists = nullptr);
// Replaces the file's content; true when written.
bool WriteWhole(const WideString& path, const std::string& content);
// True when a file (not a directory) is at path.
bool FileExists(const WideString& path);

// A configuration document holding one <package> with the given attributes (null: absent);
// package() is that element.
class ConfigPackage {
 public:
  ConfigPackage(const WideChar* id, const WideChar* name, const WideChar* friendlyName);
  ~ConfigPackage();
  ConfigPackage(const ConfigPackage&) = delete;
  ConfigPackage& operator=(const ConfigPackage&) = delete;
  IXmlElement* package() const { return package_; }

 private:
  IXmlDocument* document_ = nullptr;
  IXmlElement* package_ = nullptr;
};

// Loads path into a new document; null when it cannot be read or does not load.
IXmlDocument* LoadDocument(const WideString& path);
// The value of attribute of the element reached by the names from root (each the first child
// of that name), or "(missing)".
std::string AttributeAt(IXmlElement* root, std::initializer_list<const char*> names,
                        const char* attribute);

// The text of log records without the "regkey" records of the keys the writes made, for the
// tests that look at the value records alone.
std::string WithoutKeyRecords(const std::string& records);

// A document holding the two lists of the uninstall log that the writers fill: "package"
// (a package record) and "files" (the shared list), both children of the root. Made by the
// services library directly, so no runtime needs to be bound.
class LogDocument {
 public:
  LogDocument();
  ~LogDocument();
  LogDocument(const LogDocument&) = delete;
  LogDocument& operator=(const LogDocument&) = delete;

  IXmlElement* package() const { return package_.get(); }
  IXmlElement* files() const { return files_.get(); }
  // The document's XML text without declaration or indentation.
  std::string Text() const;
  // Only the package record's records / the shared list's entries.
  std::string Package() const;
  std::string Files() const;

 private:
  std::string Between(const std::string& open, const std::string& close,
                      const std::string& empty) const;

  Held<IXmlDocument> document_;
  Held<IXmlElement> package_;
  Held<IXmlElement> files_;
};
