#pragma once
// The branding file: which one a start-up opens, and its texts. The file is plain "name=value"
// lines; names and values are limited to 127 characters and shown as plain text. Shared by the PC
// programs (library PcProgramCommon); the pictures it names are PNG files beside it.
#include <map>
#include <string>

namespace workbench {

// The branded edition's file "<app>ferrimont.oem"; otherwise "trekka.oem" in the program's own folder
// when that is a regular file (even when the application path lies elsewhere); otherwise
// "<app>quorvane.oem". Both folders end with a separator.
std::string BrandingFilePath(const std::string& appPath, const std::string& programFolder, bool branded);

class Branding {
 public:
  static constexpr std::size_t kMaxText = 127;
  // The product texts' names in the file.
  static constexpr const char* kApplicationName = "ApplicationName";
  static constexpr const char* kInstrumentName = "InstrumentName";
  static constexpr const char* kInstrumentPicName = "InstrumentPicName";
  static constexpr const char* kApplicationTitlePicName = "ApplicationTitlePicName";
  static constexpr const char* kCompanyLogoName = "CompanyLogoName";
  static constexpr const char* kCompanyName = "CompanyName";
  static constexpr const char* kCompanyURL = "CompanyURL";
  static constexpr const char* kCopyRightNotice = "CopyRightNotice";
  static constexpr const char* kCopyRightYear = "CopyRightYear";
  // Reads the file; a missing or unreadable one leaves no texts (false). Lines without "=" and
  // lines starting with "#" are skipped; blanks around names and values are trimmed.
  bool Open(const std::string& path);
  const std::string& path() const { return path_; }
  // The text of that name, or the default.
  std::string Text(const std::string& name, const std::string& defaultValue = "") const;
  // The picture file a picture text names: a relative name lies beside the branding file, so the
  // pictures are found whatever the current folder is. "" when the text is empty.
  std::string PicturePath(const std::string& name) const;

 private:
  std::string path_;
  std::map<std::string, std::string> texts_;
};

}  // namespace workbench
