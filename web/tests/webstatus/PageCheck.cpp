#include "PageCheck.h"

#include <chrono>
#include <fstream>
#include <regex>

#include "ChildProcess.h"

namespace webstatustest {

std::string lint(const std::string& html, const std::string& folder) {
  using namespace std::chrono_literals;
  static int counter = 0;
  const std::string path = folder + "/lint" + std::to_string(++counter) + ".html";
  std::ofstream(path) << html;
  testsupport::ChildProcess xmllint({"/usr/bin/xmllint", "--html", "--noout", path});
  if (!xmllint.wait(20s)) return "xmllint did not finish";
  const std::string said = xmllint.out() + xmllint.err();
  if (xmllint.exitCode() != 0 || !said.empty()) return "exit " + std::to_string(xmllint.exitCode()) + ": " + said;
  return "";
}

std::string withoutTime(const std::string& html) {
  static const std::regex time(
      R"(<td width="300">GC Time</td>\n<td width="300" align="left"><div align="left">[0-9]{1,2}-[0-9]{1,2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}</div></td>)");
  return std::regex_replace(
      html, time,
      "<td width=\"300\">GC Time</td>\n<td width=\"300\" align=\"left\"><div align=\"left\">D-M-YYYY hh:mm:ss</div></td>",
      std::regex_constants::format_first_only);
}

}  // namespace webstatustest
