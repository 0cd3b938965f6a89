// What a failed operation of one Download command tells the user: sent, not sent, download again.
#include "DownloadBatch.h"

#include "InstrumentLinkEnums.h"

#include <gtest/gtest.h>

namespace {

using workbench::control::DownloadBatch;

TEST(DownloadBatchTest, TheFirstFailureNamesWhatWasAndWasNotSent) {
  // Each case ends operations in the given order and compares all the text shown, so an empty
  // message means nothing was said.
  struct Case {
    const char* what;
    std::vector<std::pair<std::int32_t, std::int32_t>> ended;  // id, result
    std::string message;                                        // every message shown
  };
  // Shared by two cases: the method (18) had ended with 0, the application (32) failed, and the
  // other two never ended, so they count as not sent.
  const std::string cut =
      "The download to the analyser failed at the application (error 589837).\n\nSent: the method.\nNot sent: "
      "the application, the sequence, the Modbus settings.\n\nThe analyser did not store what it received of the "
      "application. Download again once the analyser is connected.";
  // In the first case the application ends with 28 and still no message is expected, so a nonzero
  // result is not by itself a failure.
  const std::vector<Case> cases = {
      {"all sent", {{18, 0}, {32, 28}, {30, 0}, {34, 0}}, ""},
      {"the link cut in the application", {{18, 0}, {32, 589837}}, cut},
      {"the first one fails",
       {{18, 6}},
       "The download to the analyser failed at the method (error 6).\n\nSent: nothing.\nNot sent: the method, the "
       "application, the sequence, the Modbus settings.\n\nThe analyser did not store what it received of the "
       "method. Download again once the analyser is connected."},
      {"an operation of no batch", {{18, 0}, {45, 5}}, ""},
      {"a second failure after the first is not shown again", {{18, 0}, {32, 589837}, {30, 5}}, cut},
  };
  for (const Case& c : cases) {
    workbench::control::DownloadBatch batch;
    // The order given here is the order in which the messages name the operations.
    batch.Start({evtDownloadInstMethod, evtDownloadApplication, evtDownloadSequence, evtDownloadModbusTable});
    std::string shown;
    // The texts are joined, so a second message after the first failure would make the result
    // longer than the expected one.
    for (const auto& [id, result] : c.ended) shown += batch.Ended(id, result);
    EXPECT_EQ(c.message, shown) << c.what;
  }
}

}  // namespace
