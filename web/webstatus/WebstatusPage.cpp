/*
 * Parses the command line into a Run, then connects to the analyser and prints an HTML document or
 * sends one command. For a page, the chosen sections bind their entries into one map, a single
 * read fills it, and each section prints from it. The document head goes out before connecting and
 * the closing tags after, so a connection error still appears inside a complete page.
 */
#include "WebstatusPage.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "AnalyzerClient.h"
#include "Header.h"
#include "Results.h"
#include "Status.h"
#include "WebOptions.h"

namespace webstatus {

namespace {

using webopt::kExitError;
constexpr unsigned long kReaderPlus = 4;
constexpr unsigned long kFieldCaseUpdate = 41;
constexpr unsigned long kForceCharging = 42;

const char kStyle[] =
    "<style type=\"text/css\">\n"
    "<!--\n"
    ".underlinedblock {border-top: thin none #CCCCCC; border-right: thin none #CCCCCC; "
    "border-bottom: thin solid #CCCCCC; border-left: thin none #CCCCCC;}\n"
    "body {margin-left: 2px; margin-top: 2px; margin-right: 2px; margin-bottom: 2px; "
    "font-family: Verdana, Arial, Helvetica, sans-serif;}\n"
    "h1 {font-size: 130%; font-weight: bold;}\n"
    "h2 {font-size: 120%; font-weight: bold;}\n"
    "h3 {font-size: 110%; font-weight: bold;}\n"
    ".normalData {color: #0033CC;}\n"
    ".errorData {color: #FF0000;}\n"
    ".setpointData {color: #006600;}\n"
    ".columnDescription {color: #0033CC; font-size: 60%;}\n"
    ".columnDescriptionDisabled {color: #AAAAAA; font-size: 60%;}\n"
    ".notDetectedChannel {color: #AAAAAA; font-style: italic;}\n"
    ".disabledChannel {color: #AAAAAA; font-style: italic;}\n"
    ".disabledData {color: #AAAAAA;}\n"
    ".hiddenData {color: #FFFFFF;}\n"
    "-->\n"
    "</style>\n";

}  // namespace

void printUsage(const char* program, std::ostream& err) {
  err << "Usage: " << program << "\n"
      << "-g                 Output GC status only\n"
      << "-r                 Output Components Result only\n"
      << "-e                 Output Energy Meter Result only\n"
      << "-s server ip       Specify server IP address\n"
      << "-h                 Show this help\n";
}

// For a CGI run it returns at once, leaving the defaults of Run: all sections, from 127.0.0.1.
// When several selection options are given, the last one decides what is shown.
int parseOptions(int argc, char** argv, bool cgi, Run& run, std::ostream& err) {
  if (cgi) return -1;
  // getopt keeps its position in this global, so it is reset to scan from the first argument.
  optind = 1;
  opterr = 1;
  int c;
  while ((c = getopt(argc, argv, "s:c:fhgre")) != -1) {
    switch (c) {
      case 'g': run.selection = eGC_Status_Only; break;
      case 'r': run.selection = eResults_Only; break;
      case 'e': run.selection = eEnergyMeter_Only; break;
      case 'f':
        run.selection = eFC_Upgrade_Only;
        run.connectionClass = kReaderPlus;
        break;
      case 'c':
        run.selection = eFC_Force_Charging;
        // sscanf stores nothing when the argument does not start with a number, so the zero set
        // here then stands.
        run.battery = 0;
        std::sscanf(optarg, "%u", &run.battery);
        run.connectionClass = kReaderPlus;
        break;
      case 's':
        if (!webopt::serverAddress(optarg, run.address, err)) return kExitError;
        break;
      case 'h':
        printUsage(argv[0], err);
        return 0;
      default:
        printUsage(argv[0], err);
        return kExitError;
    }
  }
  return webopt::finishOptions(argc, optind, run.address, err);
}

// The two commands and the full page share the status title through the default case.
const char* pageTitle(eSections selection) {
  switch (selection) {
    case eResults_Only: return "Osprey Kestrune Results";
    case eEnergyMeter_Only: return "Osprey Kestrune Energy Meter Results";
    default: return "Osprey Kestrune Status";
  }
}

void printDocumentHead(eSections selection) {
  std::printf("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\n"
              "\"http://www.w3.org/TR/html4/loose.dtd\">\n"
              "<html>\n<head>\n"
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
              "<meta http-equiv=\"Refresh\" content=\"10\">\n");
  // The style contains percent signs, such as "130%", which printf would take as format
  // directives; fputs writes them literally.
  std::fputs(kStyle, stdout);
  std::printf("<title>%s</title></head>\n<body>\n", pageTitle(selection));
}

int runPage(const Run& run) {
  ParameterMap map(29);
  initializeACE();
  printDocumentHead(run.selection);
  std::uint32_t address = 0;
  // Copying the bytes keeps 127, 0, 0, 1 in that order in memory on any host, so no byte swap is
  // needed.
  std::memcpy(&address, run.address, sizeof address);  // octets in written order: network order
  char command[] = "";
  if (startupGC(1, static_cast<long>(address), 0, 0, 1, command) != 0) {
    std::printf("startupGC An error occured while connecting to the GC.\n");
  } else {
    unsigned long handle = 0;
    char name[] = "CGI_Bin";
    char credential[] = "";
    if (EstablishConnection(run.connectionClass, name, credential, &handle) != 0) {
      std::printf("EstablishConnection An error occured while connecting to the GC.\n");
    } else {
      std::vector<std::unique_ptr<HtmlSection>> sections;
      // Sections are pushed in the order they appear on the page. The two command cases push none,
      // which skips the read and the printing below.
      switch (run.selection) {
        case eGC_Status_Only:
          sections.push_back(std::make_unique<Header>(handle));
          sections.push_back(std::make_unique<Status>(handle));
          break;
        case eResults_Only:
        case eEnergyMeter_Only:
          sections.push_back(std::make_unique<Header>(handle));
          sections.push_back(
              std::make_unique<Results>(handle, run.selection == eResults_Only ? COMP_section : EM_section));
          break;
        case eFC_Upgrade_Only: ExecuteCommand(handle, 0, kFieldCaseUpdate); break;
        case eFC_Force_Charging: ExecuteCommand(handle, run.battery, kForceCharging); break;
        case eAll:
          sections.push_back(std::make_unique<Header>(handle));
          sections.push_back(std::make_unique<Status>(handle));
          sections.push_back(std::make_unique<Results>(handle, COMP_section));
          break;
      }
      // Every section must bind before readParams, because that one call serves them all.
      for (auto& s : sections) s->init(map);
      if (!sections.empty()) {
        readParams(map, handle);
        for (auto& s : sections) s->printHtml(map, 0);
      }
      // Disconnects after the last printHtml, since Status still reads its column descriptions
      // over this handle while printing.
      BreakConnection(handle);
      shutdownGC();
    }
  }
  std::printf("</body></html>\n");
  std::fflush(stdout);
  // The map is cleared only after the sections have printed from it, and on the connection failure
  // paths too.
  clearParamMap(map, true);
  finishACE();
  return 0;
}

}  // namespace webstatus
