// webstatus's parts without a server: the sections' entries, the serial number's default, the options.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Header.h"
#include "Results.h"
#include "Status.h"
#include "WebstatusPage.h"

namespace {

// Header adds one entry and Results names nine, so with no name shared the total of 77 leaves 67
// for STATUS_PAGE_ENTRIES. A section that gains or loses a parameter changes these numbers. Handle
// 0 will do for Header and Results, whose constructors only store it and whose init only binds.
TEST(WebstatusSections, PageBindsSeventySevenEntriesOnce) {
  ParameterMap map(29);
  Header header(0);
  Status status(0);
  Results results(0, COMP_section);
  header.init(map);
  EXPECT_EQ(map.current_size(), 1u);
  status.init(map);
  EXPECT_EQ(map.current_size(), 1u + STATUS_PAGE_ENTRIES);
  results.init(map);
  EXPECT_EQ(map.current_size(), 77u);
  header.init(map);  // bound already: nothing added
  EXPECT_EQ(map.current_size(), 77u);
  clearParamMap(map, true);
}

// The -1 comes from a missing entry, so it is asked for before init binds one. The second half
// writes through the pointer held in the map, which is why getSerial sees the new number without a
// further bind.
TEST(WebstatusSections, SerialNumberWithoutEntryIsMinusOne) {
  ParameterMap map(29);
  Header header(0);
  EXPECT_EQ(header.getSerial(map), -1);
  header.init(map);
  Parameter* p = nullptr;
  ASSERT_EQ(map.find(ACE_CString("PARM_IEDS_INSTRUMENT_SERIAL_NUMBER"), p), 0);
  p->setIntValue(1234567);
  EXPECT_EQ(header.getSerial(map), 1234567);
  clearParamMap(map, true);
}

TEST(WebstatusOptions, Table) {
  using webstatus::Run;
  const struct {
    std::vector<std::string> args;
    bool cgi;
    int status;
    webstatus::eSections selection;
    unsigned long connectionClass;
    unsigned battery;
    unsigned char first, last;  // address octets
  } cases[] = {
      {{}, false, -1, webstatus::eAll, 1, 0, 127, 1},
      {{"-g"}, false, -1, webstatus::eGC_Status_Only, 1, 0, 127, 1},
      {{"-g", "-r"}, false, -1, webstatus::eResults_Only, 1, 0, 127, 1},
      {{"-r", "-e"}, false, -1, webstatus::eEnergyMeter_Only, 1, 0, 127, 1},
      {{"-f"}, false, -1, webstatus::eFC_Upgrade_Only, 4, 0, 127, 1},
      {{"-c", "3"}, false, -1, webstatus::eFC_Force_Charging, 4, 3, 127, 1},
      {{"-s", "10.0.0.1"}, false, -1, webstatus::eAll, 1, 0, 10, 1},
      {{"-s", "266.1.2.259"}, false, -1, webstatus::eAll, 1, 0, 10, 3},  // lowest 8 bits of each number
      {{"-s", "0.1.2.3"}, false, 255, webstatus::eAll, 1, 0, 127, 1},
      {{"-s", "255.0.0.1"}, false, 255, webstatus::eAll, 1, 0, 255, 1},
      {{"-s", "10.0.1"}, false, 255, webstatus::eAll, 1, 0, 127, 1},
      {{"extra"}, false, 255, webstatus::eAll, 1, 0, 127, 1},
      {{"-h"}, false, 0, webstatus::eAll, 1, 0, 127, 1},
      {{"-q"}, false, 255, webstatus::eAll, 1, 0, 127, 1},
      // As a CGI program nothing from the arguments is taken.
      {{"-c", "2", "-s", "10.0.0.1"}, true, -1, webstatus::eAll, 1, 0, 127, 1},
      {{"-h", "word"}, true, -1, webstatus::eAll, 1, 0, 127, 1},
  };
  for (const auto& c : cases) {
    // The pointers in argv lead into the strings of words, so words must not grow once they are
    // taken. The closing null mirrors what main receives and is left out of the count passed on.
    std::vector<std::string> words{"webstatus"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    Run run;
    std::ostringstream err;
    const std::string name = (c.cgi ? "cgi:" : "") + (c.args.empty() ? std::string("none") : c.args[0]) +
                             (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(webstatus::parseOptions(static_cast<int>(words.size()), argv.data(), c.cgi, run, err), c.status) << name;
    // A run that ends here may have written to err, so the empty-output check below holds just for
    // runs that go on.
    if (c.status != -1) continue;
    EXPECT_EQ(run.selection, c.selection) << name;
    EXPECT_EQ(run.connectionClass, c.connectionClass) << name;
    EXPECT_EQ(run.battery, c.battery) << name;
    EXPECT_EQ(run.address[0], c.first) << name;
    EXPECT_EQ(run.address[3], c.last) << name;
    EXPECT_EQ(err.str(), "") << name;
  }
}

}  // namespace
