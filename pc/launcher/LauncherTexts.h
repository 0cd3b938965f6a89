#pragma once
// What the splash and the about window show, from the branding file and the suite's one version
// stamp (workbench::ProgramVersion). Pictures are full paths, "" when the file names none.
#include "Branding.h"

#include <string>

namespace launcher {

struct SplashTexts {
  std::string version;         // "Version 4.3 build 15"
  std::string productName;     // the application name
  std::string titlePicture;
  std::string companyProduct;  // the instrument name
  std::string url;
  std::string copyright;       // "Copyright (C) <notice> <year>", "" when the file has neither
  std::string logoPicture;
};
SplashTexts SplashTextsOf(const workbench::Branding& branding);

struct AboutTexts {
  std::string caption;  // "About <application name>"
  std::string title;
  std::string version;  // "Version 4.3.15"
};
AboutTexts AboutTextsOf(const workbench::Branding& branding);

}  // namespace launcher
