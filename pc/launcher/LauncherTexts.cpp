/*
 * Puts together the texts of the splash and the about window from the branding and the version
 * constants, reading the branding at the moment of the call, so its file has to be open by then.
 */
#include "LauncherTexts.h"

#include "ProgramVersion.h"

namespace launcher {

using workbench::Branding;
using workbench::ProgramVersion;

SplashTexts SplashTextsOf(const Branding& branding) {
  SplashTexts t;
  t.version = "Version " + std::to_string(ProgramVersion::kMajor) + "." + std::to_string(ProgramVersion::kMinor) +
              " build " + std::to_string(ProgramVersion::kRevision);
  t.productName = branding.Text(Branding::kApplicationName);
  t.titlePicture = branding.PicturePath(Branding::kApplicationTitlePicName);
  t.companyProduct = branding.Text(Branding::kInstrumentName);
  t.url = branding.Text(Branding::kCompanyURL);
  const std::string notice = branding.Text(Branding::kCopyRightNotice);
  const std::string year = branding.Text(Branding::kCopyRightYear);
  if (!notice.empty() || !year.empty()) t.copyright = "Copyright (C) " + notice + (year.empty() ? "" : " " + year);
  t.logoPicture = branding.PicturePath(Branding::kCompanyLogoName);
  return t;
}

AboutTexts AboutTextsOf(const Branding& branding) {
  const std::string name = branding.Text(Branding::kApplicationName);
  return {"About " + name, name,
          workbench::VersionLine(ProgramVersion::kMajor, ProgramVersion::kMinor, ProgramVersion::kRevision)};
}

}  // namespace launcher
