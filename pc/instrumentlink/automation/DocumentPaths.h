#pragma once
// The per-instrument folders (CKeldaDFilePaths) and the current document names (CKeldaDFiles).
// Folder names end with "/", so a file name is appended directly. Paths are the file system's bytes
// (UTF-8) throughout, in the record and in the image, so a path read back names the same file.
#include "ComObject.h"
#include "EventSource.h"
#include "DataObject.h"
#include "MemberTable.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CKeldaDFilePaths : public ComObject {
 public:
  // Record order of the fourteen texts.
  enum Text {
    ConfigPathText, WorkspacePathText, InstSerialPathText, MethodPathText, SequencePathText, ApplicationPathText,
    ModbusTablePathText, FTPServicePathText, DataPathText, ExportFilePathText, CustomDataPathText,
    ReprocessPathText, SiteInfoPathText, USBServicePathText, kTextCount
  };

  const MemberTable& memberTable() const override;
  EventSource<DataChangedSink>& Events() { return events_; }

#define IL_PATH_PROPERTY(Name)                                               \
  const std::string& Name() const { return texts_[Name##Text]; }             \
  void Name(const std::string& value) { texts_[Name##Text] = value; }
  IL_PATH_PROPERTY(ConfigPath)
  IL_PATH_PROPERTY(WorkspacePath)
  IL_PATH_PROPERTY(InstSerialPath)
  IL_PATH_PROPERTY(MethodPath)
  IL_PATH_PROPERTY(SequencePath)
  IL_PATH_PROPERTY(ApplicationPath)
  IL_PATH_PROPERTY(ModbusTablePath)
  IL_PATH_PROPERTY(FTPServicePath)
  IL_PATH_PROPERTY(USBServicePath)
  IL_PATH_PROPERTY(DataPath)
  IL_PATH_PROPERTY(ExportFilePath)
  IL_PATH_PROPERTY(CustomDataPath)
  IL_PATH_PROPERTY(ReprocessPath)
  IL_PATH_PROPERTY(SiteInfoPath)
#undef IL_PATH_PROPERTY

  // Any text differs from its saved copy (empty from creation, never renewed).
  bool IsDataChanged() const { return texts_ != saved_; }
  // The fourteen texts in record order, each a 16-bit little-endian byte count and the bytes. A text
  // longer than 65535 bytes is run-time error 6 before anything is written.
  void DataPut(std::int16_t nFile) const;
  // Reads the fourteen texts; each count is checked against the bytes left (62), and the texts
  // change only when all fourteen were read.
  void DataGet(std::int16_t nFile);
  // The thirteen folders below `strAppPath` ("/" added unless it ends with one) and the serial
  // number in decimal; CustomDataPath is kept. No folder is created.
  void SetAppDirNames(const std::string& strAppPath, std::int32_t lInstSerial);

 private:
  std::array<std::string, kTextCount> texts_;
  std::array<std::string, kTextCount> saved_;
  EventSource<DataChangedSink> events_;
};

class CKeldaDFiles : public ComObject {
 public:
  // Slot order of the image.
  enum Slot {
    MethodSlot, SequenceSlot, ApplicationSlot, ModbusTableSlot, FTPServiceSlot, DataSlot, WorkspaceSlot,
    ExportFileSlot, CustomDataFileSlot, ReprocessFileSlot, SiteInfoFileSlot, USBServiceSlot, kSlotCount
  };
  static constexpr std::size_t kSlotLen = 1024;
  static constexpr std::int32_t kDataLen = static_cast<std::int32_t>(kSlotCount * kSlotLen);

  const MemberTable& memberTable() const override;
  EventSource<DataChangedSink>& Events() { return events_; }

  std::int32_t DataLen() const { return kDataLen; }
#define IL_DOC_PROPERTY(Name)                                                \
  const std::string& Name() const { return texts_[Name##Slot]; }             \
  void Name(const std::string& value) { texts_[Name##Slot] = value; }
  IL_DOC_PROPERTY(Method)
  IL_DOC_PROPERTY(Sequence)
  IL_DOC_PROPERTY(Application)
  IL_DOC_PROPERTY(ModbusTable)
  IL_DOC_PROPERTY(FTPService)
  IL_DOC_PROPERTY(USBService)
  IL_DOC_PROPERTY(Data)
  IL_DOC_PROPERTY(Workspace)
  IL_DOC_PROPERTY(ExportFile)
  IL_DOC_PROPERTY(CustomDataFile)
  IL_DOC_PROPERTY(ReprocessFile)
  IL_DOC_PROPERTY(SiteInfoFile)
#undef IL_DOC_PROPERTY

  bool IsDataChanged() const { return texts_ != saved_; }
  // The 12288-byte image at the position.
  void DataPut(std::int16_t nFile) const;
  // 12288 bytes from the position (62 and nothing changed when the file ends first).
  void DataGet(std::int16_t nFile);
  // `data` becomes the image: slot k at 1024·k holds at most 1023 bytes of its path (cut at a
  // character boundary) and zeros. Gives 12287, the last index.
  std::int32_t GetDataAsBytes(std::vector<std::uint8_t>& data) const;
  // The twelve paths from the slots: the bytes before the slot's first zero, all 1024 when it has
  // none. A shorter array is run-time error 9 and changes nothing.
  void PutDataAsBytes(const std::vector<std::uint8_t>& data);

 private:
  std::array<std::string, kSlotCount> texts_;
  std::array<std::string, kSlotCount> saved_;
  EventSource<DataChangedSink> events_;
};
