/*
 * Routes each document kind to the reader or writer of its InstrumentLink object. An open hands
 * back the reader's own code and message, while a save is judged by comparing the file on disk
 * before and after the writer ran. Data, reprocess and workspace documents are not handled here:
 * opening one gives -1 and saving one gives false.
 */
#include "LinkDocumentStore.h"

#include "IInstrument.h"

#include <sys/stat.h>

namespace workbench {

std::int32_t LinkDocumentStore::Open(DocumentType type, const std::string& file, std::string& message) {
  // The readers take the name by reference; the caller's stays as chosen.
  std::string name = file;
  switch (type) {
    case DocumentType::Method: return root_.IMethod()->OpenMethod(name, message);
    case DocumentType::Application: return root_.IAnyApp()->OpenAppMethod(name, message);
    case DocumentType::Sequence: return root_.IAutomation()->OpenSequence(name, message);
    case DocumentType::SiteInfo: return root_.ISiteInfo()->OpenSiteInfo(name, message);
    case DocumentType::ModbusTable: return root_.IModbusTable()->OpenModbusTable(name, message);
    case DocumentType::FTPService: return root_.IFTPClient()->OpenFTPService(name, message);
    case DocumentType::USBService: return root_.IUSBClient()->OpenUSBService(name, message);
    default: break;
  }
  message = "No reader for this document: " + file;
  return -1;
}

namespace {

// The inode number is unique only within one file system, so the device is compared with it. The
// default value means no file, and two absent files compare equal.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity& o) const { return exists == o.exists && device == o.device && inode == o.inode; }
};

FileIdentity IdentityOf(const std::string& path) {
  struct stat st {};
  // Anything but a regular file, such as a directory, counts as absent, and so does a path that
  // cannot be queried.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return {true, st.st_dev, st.st_ino};
}

}  // namespace

bool LinkDocumentStore::Save(DocumentType type, const std::string& file) {
  // Must be taken before the writer runs, since the rename replaces what stood at the name.
  const FileIdentity before = IdentityOf(file);
  std::string name = file;
  switch (type) {
    case DocumentType::Method: root_.IMethod()->SaveMethod(name); break;
    case DocumentType::Application: root_.IAnyApp()->SaveAppMethod(name); break;
    case DocumentType::Sequence: root_.IAutomation()->SaveSequence(name); break;
    case DocumentType::SiteInfo: root_.ISiteInfo()->SaveSiteInfo(name); break;
    case DocumentType::ModbusTable: root_.IModbusTable()->SaveModbusTable(name); break;
    case DocumentType::FTPService: root_.IFTPClient()->SaveFTPService(name); break;
    case DocumentType::USBService: root_.IUSBClient()->SaveUSBService(name); break;
    default: return false;
  }
  const FileIdentity after = IdentityOf(file);
  // Inode 41 before and 57 after is a save, as is no file before and 57 after; 41 both times, or
  // no file after, is not. A writer that rewrote the file in place would therefore be reported as
  // failed.
  return after.exists && !(after == before);
}

}  // namespace workbench
