/*
 * Describes the archive's .DAT files: a static table gives each kind's base name, number range and
 * layout, a lookup matches a bare file name against it, and a separate list gives file names in
 * the order of deletion. The lookup hands out pointers into the table, which is constant and lasts
 * as long as the program. The deletion list is spelled out on its own, so a new table row does not
 * appear there by itself.
 */
#include "FrxFileTable.h"

#include <cstdio>
#include <cstring>

namespace frx {

const std::vector<FileKind>& archiveFiles() {
  static const std::vector<FileKind> table = {
      {"ANALYSIS", 0, 0, HeaderKind::Checked, 478, 16800, true, true},
      {"ALARMLST", 0, 0, HeaderKind::None, 26, 1000, true, true},
      {"ALARMCHR", 0, 0, HeaderKind::None, 21, 5, true, true},
      {"HOURST", 1, 4, HeaderKind::Checked, 917, 840, true, true},
      {"DAYST", 1, 4, HeaderKind::Checked, 917, 35, true, true},
      {"MONTHST", 1, 4, HeaderKind::Checked, 917, 12, true, true},
      {"LASTHDM", 0, 0, HeaderKind::Blank, 2759, 4, true, false},
      {"CALIBR", 1, 2, HeaderKind::None, 550, 105, true, true},
      {"PARAMCHN", 0, 0, HeaderKind::None, 78, 400, true, true},
      {"POWERON", 0, 0, HeaderKind::None, 9, 10, true, true},
      {"CONFDATA", 0, 0, HeaderKind::None, 3760, 1, false, false},
      {"DISTASKS", 0, 0, HeaderKind::None, 2, 1, false, false},
      {"CHROM", 0, 0, HeaderKind::None, 0, 1, false, false},
      {"CHROMST", 1, 4, HeaderKind::None, 0, 1, false, false},
      {"CHROMCL", 1, 2, HeaderKind::None, 0, 1, false, false},
      {"CHROMAL", 1, 5, HeaderKind::None, 0, 1, false, false},
  };
  return table;
}

const FileKind* findFileKind(const std::string& bareName) {
  const std::string suffix = ".DAT";
  // A bare ".DAT" is refused too: at least one character must come before the suffix.
  if (bareName.size() <= suffix.size() || bareName.compare(bareName.size() - suffix.size(), suffix.size(), suffix) != 0)
    return nullptr;
  const std::string stem = bareName.substr(0, bareName.size() - suffix.size());
  for (const auto& kind : archiveFiles()) {
    const std::size_t len = std::strlen(kind.base);
    // One base can be the start of another, so a matching start does not settle it. CHROMST3.DAT
    // first meets CHROM, whose rest "ST3" is not empty, and goes on; at CHROMST the rest is "3",
    // within 1 to 4, and that row is returned.
    if (stem.compare(0, len, kind.base) != 0) continue;
    const std::string rest = stem.substr(len);
    if (kind.firstNumber == 0) {
      if (rest.empty()) return &kind;
      continue;
    }
    // Exactly one digit must follow the base: HOURST.DAT, HOURST5.DAT and HOURST12.DAT all find
    // nothing. A range beyond 9 would need another test.
    if (rest.size() == 1 && rest[0] >= '0' + kind.firstNumber && rest[0] <= '0' + kind.lastNumber) return &kind;
  }
  return nullptr;
}

std::vector<std::string> deletionOrder() {
  std::vector<std::string> names = {"ANALYSIS.DAT", "POWERON.DAT", "PARAMCHN.DAT", "ALARMLST.DAT",
                                    "ALARMCHR.DAT", "LASTHDM.DAT", "DISTASKS.DAT", "CONFDATA.DAT"};
  auto numbered = [&](const char* base, int n) { names.push_back(base + std::to_string(n) + ".DAT"); };
  for (int c = 1; c <= 2; ++c) {
    numbered("CALIBR", c);
    numbered("CHROMCL", c);
  }
  for (int s = 1; s <= 4; ++s) {
    numbered("HOURST", s);
    numbered("DAYST", s);
    numbered("MONTHST", s);
    numbered("CHROMST", s);
  }
  for (int n = 1; n <= 5; ++n) numbered("CHROMAL", n);
  return names;
}

}  // namespace frx
