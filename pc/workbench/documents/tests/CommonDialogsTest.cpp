// The open, save-as and printer dialogs through a recording dialog port, the filter conversion,
// and the printing services printing to the printer chosen last.
#include "CommonDialogs.h"

#include "FrameTestSupport.h"
#include "PrintServices.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <stdexcept>

namespace {

using namespace workbench;

// Answers from a script; records every request. A throwing answer stands for a dialog error.
struct ScriptedDialogs : DialogPort {
  // The outcome and the path are set independently, so a case can pair a path with a cancelled or
  // failed outcome and show that the path is then ignored.
  struct Reply {
    DialogOutcome outcome;
    std::string path;
    bool throws = false;
  };
  std::vector<std::pair<std::string, FileDialogRequest>> files;  // "open" or "save"
  std::deque<Reply> replies;
  // Not owned. While it is set it must point at a live string whenever a file dialog runs, because
  // file() reads through it.
  const std::string* watched = nullptr;  // the caller's name variable, read during the dialog
  std::vector<std::string> watchedDuring;

  std::vector<PrinterDialogRequest> printerRequests;
  // Copies of the printer value as it came in, taken before a confirmed reply overwrites that same
  // parameter.
  std::vector<PrinterChoice> printerStarts;
  std::deque<std::pair<PrinterOutcome, PrinterChoice>> printerReplies;
  // Tested before the reply queue, so a throwing call leaves any queued reply unused.
  bool printerThrows = false;

  // Shared by OpenFile and SaveFile. The request is recorded before any answer or throw, so failed
  // dialogs are counted too.
  FileDialogAnswer file(const char* kind, const FileDialogRequest& r) {
    files.emplace_back(kind, r);
    if (watched) watchedDuring.push_back(*watched);
    // A script that has run out cancels, so a save-as that asks again ends here instead of reading
    // an empty queue.
    if (replies.empty()) return {DialogOutcome::Cancelled, ""};
    // Copied because pop_front destroys the front element. Popping before the throw means that a
    // throwing reply is used up like the others.
    const Reply reply = replies.front();
    replies.pop_front();
    if (reply.throws) throw std::runtime_error("dialog failed");
    return {reply.outcome, reply.path};
  }
  FileDialogAnswer OpenFile(const FileDialogRequest& r) override { return file("open", r); }
  FileDialogAnswer SaveFile(const FileDialogRequest& r) override { return file("save", r); }
  PrinterOutcome ChoosePrinter(const PrinterDialogRequest& r, PrinterChoice& printer) override {
    printerRequests.push_back(r);
    printerStarts.push_back(printer);
    if (printerThrows) throw std::runtime_error("no print system");
    if (printerReplies.empty()) return PrinterOutcome::Cancelled;
    const auto reply = printerReplies.front();
    printerReplies.pop_front();
    // With any other outcome the caller's printer is left as it came in, so a kept choice in the
    // tests is not just the port writing the old value back.
    if (reply.first == PrinterOutcome::Confirmed) printer = reply.second;
    return reply.first;
  }
};

// The order of the members matters: dialogs is built from port and messages, so both must be
// declared before it. Tests script port and messages after construction, and dialogs sees those
// changes.
struct DialogsFixture : ::testing::Test {
  testsupport::TempRoot root;
  ScriptedDialogs port;
  frametest::RecordingMessages messages;
  CommonDialogs dialogs{port, messages};
};

// Only an accepted, non-empty path may come back with true; the five other cases must give false
// and an empty name. Three of those carry a path that must not leak into the name.
TEST_F(DialogsFixture, FileOpenEmptiesTheNameAtOnceAndReturnsTheChosenPath) {
  struct Case {
    const char* name;
    ScriptedDialogs::Reply reply;
    bool result;
    const char* fileName;
  };
  const Case cases[] = {
      {"chosen", {DialogOutcome::Accepted, "/data/Method/gas.kmet"}, true, "/data/Method/gas.kmet"},
      {"cancelled", {DialogOutcome::Cancelled, ""}, false, ""},
      {"cancelled with a name", {DialogOutcome::Cancelled, "/data/x.kmet"}, false, ""},
      {"dialog error", {DialogOutcome::Failed, "/data/x.kmet"}, false, ""},
      {"dialog throws", {DialogOutcome::Accepted, "/data/x.kmet", true}, false, ""},
      {"accepted without a name", {DialogOutcome::Accepted, ""}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts non-empty, so that an empty name afterwards can only come from FileOpen clearing it.
    std::string name = "/data/Method/previous.kmet";
    port.files.clear();
    port.watchedDuring.clear();
    // Set again in each round, because name is a new variable each time.
    port.watched = &name;
    port.replies = {c.reply};
    EXPECT_EQ(c.result, dialogs.FileOpen(name, "Open Method", "Method files (*.kmet)|*.kmet", "/data/Method/"));
    EXPECT_EQ(c.fileName, name);
    // An ASSERT, since the lines below index the first request.
    ASSERT_EQ(1u, port.files.size());
    EXPECT_EQ("open", port.files[0].first);
    EXPECT_EQ("Open Method", port.files[0].second.title);
    EXPECT_EQ("Method files (*.kmet)|*.kmet", port.files[0].second.filter);
    // The previous name is not proposed either: the dialog starts without a file name.
    EXPECT_EQ("", port.files[0].second.fileName);
    // One entry holding the empty string: the name was already cleared while the dialog was open,
    // not only after its answer.
    EXPECT_EQ(std::vector<std::string>{""}, port.watchedDuring);
  }
  // The messages are not cleared between cases, so this covers the whole table: even a failed or
  // throwing dialog shows no message box.
  EXPECT_TRUE(messages.shown.empty());
}

// Only one separator goes: "/data/Method//" becomes "/data/Method/". The root "/" stays whole,
// since stripping it would leave an empty folder.
TEST_F(DialogsFixture, InitialFolderLosesOneTrailingSeparator) {
  const std::pair<const char*, const char*> cases[] = {
      {"/data/Method/", "/data/Method"}, {"/data/Method//", "/data/Method/"}, {"/", "/"},
      {"", ""},                          {"/data/Method", "/data/Method"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    port.files.clear();
    // No replies are scripted, so both dialogs cancel; only the recorded requests matter, the open
    // one at index 0 and the save one at index 1.
    std::string open, save;
    dialogs.FileOpen(open, "t", "", c.first);
    dialogs.FileSaveAs(save, "t", "", c.first);
    ASSERT_EQ(2u, port.files.size());
    EXPECT_EQ(c.second, port.files[0].second.folder);
    EXPECT_EQ(c.second, port.files[1].second.folder);
  }
}

TEST_F(DialogsFixture, FileSaveAsProposesTheNameAndKeepsItOnCancel) {
  struct Case {
    const char* name;
    const char* current;
    ScriptedDialogs::Reply reply;
    const char* proposed;
    bool result;
    const char* fileName;
  };
  // This file is not created, so accepting it raises no replace question. The table below borrows
  // its c_str(), so the string must outlive the cases and stay unchanged.
  const std::string fresh = root.dir() + "/fresh.kseq";
  const Case cases[] = {
      {"empty proposes New", "", {DialogOutcome::Accepted, fresh}, "New", true, fresh.c_str()},
      {"current name proposed", "/data/day.kseq", {DialogOutcome::Accepted, fresh}, "/data/day.kseq", true,
       fresh.c_str()},
      {"cancel keeps the name", "/data/day.kseq", {DialogOutcome::Cancelled, ""}, "/data/day.kseq", false,
       "/data/day.kseq"},
      {"error keeps the name", "/data/day.kseq", {DialogOutcome::Failed, fresh}, "/data/day.kseq", false,
       "/data/day.kseq"},
      {"throw keeps the name", "", {DialogOutcome::Accepted, fresh, true}, "New", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = c.current;
    port.files.clear();
    port.replies = {c.reply};
    EXPECT_EQ(c.result, dialogs.FileSaveAs(name, "Save Sequence As", "Sequence files (*.kseq)|*.kseq", ""));
    EXPECT_EQ(c.fileName, name);
    ASSERT_EQ(1u, port.files.size());
    EXPECT_EQ("save", port.files[0].first);
    // An empty name is proposed as "New", but only in the request: in the throwing case the
    // caller's variable stays empty.
    EXPECT_EQ(c.proposed, port.files[0].second.fileName);
    EXPECT_EQ("Save Sequence As", port.files[0].second.title);
  }
  EXPECT_TRUE(messages.shown.empty());
}

// An existing file is replaced only after Yes; No shows the dialog again on the chosen name.
TEST_F(DialogsFixture, FileSaveAsAsksBeforeReplacingAFile) {
  const std::string existing = root.dir() + "/day.kmet";
  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // first dialog.
  std::ofstream(existing) << "method";
  // Only a name, with no file behind it, so choosing it after a No asks no second question.
  const std::string other = root.dir() + "/other.kmet";

  struct Case {
    const char* name;
    std::deque<ScriptedDialogs::Reply> replies;
    std::deque<MsgAnswer> answers;
    bool result;
    std::string fileName;
    // Expected counts. In "no, then a new name" the first dialog returns the existing file, the
    // question gets No, and the second dialog returns the other name: two dialogs, one question.
    std::size_t dialogs;
    std::size_t questions;
  };
  const Case cases[] = {
      {"yes replaces", {{DialogOutcome::Accepted, existing}}, {MsgAnswer::Yes}, true, existing, 1, 1},
      {"no, then cancel", {{DialogOutcome::Accepted, existing}, {DialogOutcome::Cancelled, ""}}, {MsgAnswer::No},
       false, "start.kmet", 2, 1},
      {"no, then a new name",
       {{DialogOutcome::Accepted, existing}, {DialogOutcome::Accepted, other}},
       {MsgAnswer::No},
       true,
       other,
       2,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = "start.kmet";
    port.files.clear();
    port.replies = c.replies;
    messages.shown.clear();
    messages.answers = c.answers;
    EXPECT_EQ(c.result, dialogs.FileSaveAs(name, "Save Method As", "Method files (*.kmet)|*.kmet", root.dir()));
    EXPECT_EQ(c.fileName, name);
    ASSERT_EQ(c.dialogs, port.files.size());
    if (c.dialogs > 1) {
      // The second dialog proposes the refused path, not the "start.kmet" the caller passed in.
      EXPECT_EQ(existing, port.files[1].second.fileName);
    }
    ASSERT_EQ(c.questions, messages.shown.size());
    EXPECT_EQ(existing + " already exists.\nDo you want to replace it?", messages.shown[0].text);
    EXPECT_EQ(MsgButtons::YesNo, messages.shown[0].buttons);
    // The question carries the title of the dialog that led to it.
    EXPECT_EQ("Save Method As", messages.shown[0].title);
  }
}

TEST_F(DialogsFixture, SelectprinterKeepsTheConfirmedPrinter) {
  EXPECT_FALSE(dialogs.Printer().has_value());
  // Used in order by the three calls below: a named printer, a cancel, then an output file without
  // a printer name.
  port.printerReplies = {{PrinterOutcome::Confirmed, {"Office", ""}},
                         {PrinterOutcome::Cancelled, {}},
                         {PrinterOutcome::Confirmed, {"", "/tmp/out.pdf"}}};
  EXPECT_TRUE(dialogs.Selectprinter("Print Configuration"));
  ASSERT_TRUE(dialogs.Printer().has_value());
  EXPECT_EQ("Office", dialogs.Printer()->printerName);
  // Cancel: false, the printer chosen before stays.
  EXPECT_FALSE(dialogs.Selectprinter("Print Method"));
  EXPECT_EQ("Office", dialogs.Printer()->printerName);
  EXPECT_TRUE(dialogs.Selectprinter("Print Method"));
  // A new confirmation replaces the earlier choice.
  EXPECT_EQ("/tmp/out.pdf", dialogs.Printer()->outputFile);

  ASSERT_EQ(3u, port.printerRequests.size());
  EXPECT_EQ("Print Configuration", port.printerRequests[0].title);
  for (const PrinterDialogRequest& r : port.printerRequests) EXPECT_FALSE(r.pageRange);
  // Each dialog starts on the printer chosen last.
  EXPECT_EQ("", port.printerStarts[0].printerName);
  EXPECT_EQ("Office", port.printerStarts[1].printerName);
  // The third dialog still starts on "Office", because the cancel before it changed nothing.
  EXPECT_EQ("Office", port.printerStarts[2].printerName);
  EXPECT_TRUE(messages.shown.empty());
}

// A port that reports no printer and a port that throws must look the same to the user: false, no
// stored printer and one message.
TEST_F(DialogsFixture, SelectprinterWithoutAPrinterSaysSo) {
  for (bool throws : {false, true}) {
    SCOPED_TRACE(throws);
    messages.shown.clear();
    port.printerThrows = throws;
    // Only the first round uses this reply; in the second the port throws before it looks at the
    // queue.
    port.printerReplies = {{PrinterOutcome::Unavailable, {}}};
    EXPECT_FALSE(dialogs.Selectprinter("Print Configuration"));
    EXPECT_FALSE(dialogs.Printer().has_value());
    ASSERT_EQ(1u, messages.shown.size());
    EXPECT_EQ("No printer is available.", messages.shown[0].text);
    EXPECT_EQ(MsgButtons::OK, messages.shown[0].buttons);
  }
}

// The input alternates description and pattern, split at "|". Semicolons in a pattern become
// blanks, "*.*" becomes "*", and pairs are joined with ";;". A description that already ends in
// its own pattern does not get it twice, but "(*.txt, *.csv)" is written differently from its
// pattern and so stays. An entry with no pattern, or an empty one, is dropped.
TEST(DialogFilter, CommonDialogFormToQtForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"Sequence files (*.kseq)|*.kseq", "Sequence files (*.kseq)"},
      {"Data files|*.kdat;*.dat", "Data files (*.kdat *.dat)"},
      {"Data files (*.kdat;*.dat)|*.kdat;*.dat", "Data files (*.kdat *.dat)"},
      {"All files (*.*)|*.*", "All files (*)"},
      {"Method files (*.kmet)|*.kmet|All files (*.*)|*.*", "Method files (*.kmet);;All files (*)"},
      {"Reports (*.txt, *.csv)|*.txt;*.csv", "Reports (*.txt, *.csv) (*.txt *.csv)"},
      {"|*.kmod", "(*.kmod)"},
      {"Lone description", ""},
      {"Method files|*.kmet|Trailing", "Method files (*.kmet)"},
      {"Empty pattern||Method files|*.kmet", "Method files (*.kmet)"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(c.second, QtFilter(c.first));
  }
}

// Records the pages as printed.
struct RecordingPages : PagePrinter {
  std::vector<std::pair<std::optional<PrinterChoice>, std::string>> pages;
  bool PrintPage(const std::optional<PrinterChoice>& printer, const std::string& text) override {
    pages.emplace_back(printer, text);
    return true;
  }
};

// The values just outside the range, -1 and 7, are refused, and so is the constant for all
// documents, since it names no single one.
TEST(AutomationKinds, KindsOneToSixNameOneDocumentEach) {
  const struct {
    std::int32_t kind;
    bool document;
  } cases[] = {{-1, false}, {workbench::kAllAutomationDocuments, false}, {1, true}, {3, true}, {6, true}, {7, false}};
  for (const auto& c : cases) EXPECT_EQ(c.document, workbench::IsAutomationDocument(c.kind)) << c.kind;
}

TEST_F(DialogsFixture, UnboundPrintServicesPrintOnePageNamingTheCallOnTheChosenPrinter) {
  RecordingPages pages;
  // The printer is fetched through a callback, so a choice made after this line still reaches
  // later pages.
  PrintServices printing([this] { return dialogs.Printer(); }, pages);
  EXPECT_TRUE(printing.PrintMethod());
  ASSERT_EQ(1u, pages.pages.size());
  EXPECT_FALSE(pages.pages[0].first.has_value());  // the system's default until one is chosen

  port.printerReplies = {{PrinterOutcome::Confirmed, {"", "/tmp/chosen.pdf"}}};
  ASSERT_TRUE(dialogs.Selectprinter("Print"));
  // Drops the PrintMethod page, so that the indices below line up with the printed list.
  pages.pages.clear();
  EXPECT_TRUE(printing.PrintChromatograms());
  EXPECT_TRUE(printing.PrintApplication());
  EXPECT_TRUE(printing.PrintConfiguration());
  for (std::int32_t kind = 0; kind <= 6; ++kind) EXPECT_TRUE(printing.PrintAutomation(kind));
  // Kinds outside 0 to 6 return false and print no page, yet they still appear in Calls() below.
  EXPECT_FALSE(printing.PrintAutomation(7));
  EXPECT_FALSE(printing.PrintAutomation(-1));

  const std::vector<std::string> printed = {
      "Print.PrintChromatograms",          "PrintApp.PrintApplication",         "PrintConfiguration.PrintConfiguration",
      "PrintAutomation.PrintAutomation 0", "PrintAutomation.PrintAutomation 1", "PrintAutomation.PrintAutomation 2",
      "PrintAutomation.PrintAutomation 3", "PrintAutomation.PrintAutomation 4", "PrintAutomation.PrintAutomation 5",
      "PrintAutomation.PrintAutomation 6"};
  // Must hold before the loop, which indexes pages by the positions in printed.
  ASSERT_EQ(printed.size(), pages.pages.size());
  for (std::size_t i = 0; i < printed.size(); ++i) {
    EXPECT_EQ(printed[i], pages.pages[i].second);
    ASSERT_TRUE(pages.pages[i].first.has_value());
    EXPECT_EQ("/tmp/chosen.pdf", pages.pages[i].first->outputFile);
  }
  // Calls() runs from construction and is not reset with the pages: PrintMethod, the ten printed
  // calls, then the two refused ones, 13 in all.
  std::vector<std::string> calls = {"PrintMethod.PrintMethod"};
  calls.insert(calls.end(), printed.begin(), printed.end());
  calls.push_back("PrintAutomation.PrintAutomation 7");
  calls.push_back("PrintAutomation.PrintAutomation -1");
  EXPECT_EQ(calls, printing.Calls());
}

// A printout bound runs in place of the page naming the call: its answer is the command's, its call is
// recorded, and no such page prints.
TEST_F(DialogsFixture, BoundPrintoutsRunInPlaceOfThePageNamingTheCall) {
  RecordingPages pages;
  PrintServices printing([this] { return dialogs.Printer(); }, pages);
  std::vector<std::string> ran;
  // Builds a printout that notes its name and returns a fixed answer. The name and answer are
  // copied into it, but ran is held by reference and must be alive when a command runs.
  const auto printout = [&ran](const char* name, bool printed) {
    return [&ran, name, printed] {
      ran.push_back(name);
      return printed;
    };
  };
  // The answers alternate between true and false, so a command that ignored its printout's answer
  // would fail some case.
  printing.Chromatograms(printout("chromatograms", true));
  printing.Method(printout("method", false));
  printing.Application(printout("application", true));
  printing.Configuration(printout("configuration", false));
  printing.Automation([&ran](std::int32_t kind) {
    ran.push_back("automation " + std::to_string(kind));
    // True for kind 3 only, so the cases for 3 and 5 show that both the kind and the answer pass
    // through.
    return kind == 3;
  });
  printing.IntegrationReport(printout("integration report", true));
  printing.ApplicationReport(printout("application report", false));

  struct Case {
    // Called in the loop rather than while the table is built, so each command runs after ran has
    // been cleared.
    std::function<bool()> command;
    const char* call;
    const char* ran;
    bool printed;
  };
  const Case cases[] = {
      {[&] { return printing.PrintChromatograms(); }, "Print.PrintChromatograms", "chromatograms", true},
      {[&] { return printing.PrintMethod(); }, "PrintMethod.PrintMethod", "method", false},
      {[&] { return printing.PrintApplication(); }, "PrintApp.PrintApplication", "application", true},
      {[&] { return printing.PrintConfiguration(); }, "PrintConfiguration.PrintConfiguration", "configuration", false},
      {[&] { return printing.PrintAutomation(3); }, "PrintAutomation.PrintAutomation 3", "automation 3", true},
      {[&] { return printing.PrintAutomation(5); }, "PrintAutomation.PrintAutomation 5", "automation 5", false},
      {[&] { return printing.PrintIntegrationReport(); }, "PrintReports.PrintIntegrationReport", "integration report",
       true},
      {[&] { return printing.PrintApplicationReport(); }, "PrintReports.PrintApplicationReport", "application report",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    ran.clear();
    EXPECT_EQ(c.printed, c.command());
    // Exactly one entry: the command ran its own printout once and no other.
    EXPECT_EQ(std::vector<std::string>{c.ran}, ran);
    ASSERT_FALSE(printing.Calls().empty());
    // Calls() grows from case to case, so only its last entry belongs to this one.
    EXPECT_EQ(c.call, printing.Calls().back());
  }
  // A kind the commands do not have reaches no printout either.
  ran.clear();
  EXPECT_FALSE(printing.PrintAutomation(7));
  EXPECT_TRUE(ran.empty());
  // The pages are not cleared in this test, so this covers the eight bound commands as well as the
  // refused kind.
  EXPECT_TRUE(pages.pages.empty());
}

}  // namespace
