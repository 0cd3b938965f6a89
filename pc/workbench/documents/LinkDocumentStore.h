#pragma once
// The document files of InstrumentLink's objects: the method, application, sequence, site
// information, Modbus table, FTP and USB settings readers and writers of the session's root object.
#include "DocumentCommands.h"

class IInstrument;

namespace workbench {

class LinkDocumentStore : public DocumentStore {
 public:
  explicit LinkDocumentStore(IInstrument& root) : root_(root) {}
  // Another kind has no reader here: -1 with a message.
  std::int32_t Open(DocumentType type, const std::string& file, std::string& message) override;
  // The writers report a failure only as a message: a save counts as done when a new file stands
  // at the name afterwards (they write a new file and rename it over the old one).
  bool Save(DocumentType type, const std::string& file) override;

 private:
  IInstrument& root_;
};

}  // namespace workbench
