// The site information's round trip through the real libAnalyzerClientDll.so against AnalyzerCore
// (its parameter server on the simulated IO controller, in a temporary root and port range): a
// download and an upload give back the file that was opened.
#include "AnalyzerCoreTestSupport.h"
#include "ClientLibrary.h"
#include "GC.h"
#include "IInstrument.h"
#include "SiteInfo.h"

#include "ChildProcess.h"
#include "PortRange.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

struct MessageLog : IInstrumentEvents {
  std::vector<std::string> messages;
  void Message(const std::string& text, std::int32_t) override { messages.push_back(text); }
};

class SiteInfoOnAnalyzerCore : public coretest::OnAnalyzerCore {
 protected:
  void SetUp() override { startCore(); }
  void TearDown() override {
    ClientLibrary::Unbind();
    stopCore();
  }
};

void putText(Bytes& record, std::size_t offset, const std::string& bytes) {
  std::memset(record.data() + offset, 0, 20);
  std::memcpy(record.data() + offset, bytes.data(), std::min<std::size_t>(bytes.size(), 20));
}

TEST_F(SiteInfoOnAnalyzerCore, DownloadThenUploadGivesBackTheFile) {
  auto root = createObject<IInstrument>();
  auto log = std::make_shared<MessageLog>();
  root->Events().advise(log);
  const auto config = root->DConfig();
  config->EthernetSelected(true);
  for (int i = 0; i < 4; ++i) config->IPAddress(i, i == 0 ? "127" : i == 3 ? "1" : "0");
  // Every firmware gate open; a stream selector of four streams, as the transfer replay sets it up.
  config->InstrInfo()->MPUFirmware(5.0);
  config->AutoSamplerIndex(1);
  config->SamplerMaxStreams(4);
  ASSERT_EQ(GC::StartAnalyzerCore(), 0);
  ASSERT_EQ(GC::MakeConnection(0), 0);

  // The opened file: texts as the analyser gives them back (NULs after the text), one text with a
  // character after an embedded NUL, a name for stream 17 and reserved bytes of its own.
  Bytes record(1458, 0);
  putText(record, 0, "Customer ABC");
  putText(record, 20, "");
  putText(record, 40, "CYL-0123456789-ABCDE");
  putText(record, 60, std::string("N2\0tail", 7));
  const std::int16_t numbers[] = {23, 59, 2};
  std::memcpy(record.data() + 80, numbers, sizeof numbers);
  putText(record, 86, "Stream one");
  putText(record, 86 + 20, "Stream two, full 20!");
  putText(record, 86 + 40, "S3");
  putText(record, 86 + 60, "");
  putText(record, 86 + 320, "Seventeen");
  const double gas[] = {38.265, 0.5832};
  std::memcpy(record.data() + 426, gas, sizeof gas);
  for (std::size_t k = 442; k < 1458; ++k) record[k] = static_cast<std::uint8_t>(k * 7);
  CKeldaDFileHeader header;
  header.Initialize(ftSiteInfo, fvSiteInfo, 45000.5, "");
  Bytes file;
  header.GetDataAsBytes(file);
  file.insert(file.end(), record.begin(), record.end());
  const std::string first = root_.dir() + "/first.ksi", second = root_.dir() + "/second.ksi";
  std::ofstream(first, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));

  std::string message, opened = first;
  ASSERT_EQ(0, root->ISiteInfo()->OpenSiteInfo(opened, message)) << message;
  const auto site = root->DSiteInfo();
  ASSERT_EQ(0, SiteInfo::DownloadSiteInfo());
  // Everything a transfer carries changes before the upload, so the upload must bring it back.
  for (const auto& t : {0, 20, 40, 60}) site->SetTextBytes(static_cast<std::size_t>(t), "changed");
  for (int s = 0; s < 17; ++s) site->StreamTAG(s, "changed");
  site->ContractHour(1);
  site->ContractMinute(2);
  site->DensityStorage(0);
  site->CalGasHV(1);
  site->CalGasRelDens(1);
  ASSERT_EQ(0, SiteInfo::UploadSiteInfo());
  EXPECT_TRUE(log->messages.empty()) << log->messages.front();
  std::string out = second;
  root->ISiteInfo()->SaveSiteInfo(out);
  std::ifstream in(second, std::ios::binary);
  const Bytes saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(1730u, saved.size());

  std::vector<std::size_t> differ, expected;
  for (std::size_t k = 0; k < saved.size(); ++k)
    if (saved[k] != file[k] && !(k >= 8 && k < 16)) differ.push_back(k);
  // "tail" after the embedded NUL is not sent; stream 17 is never transferred.
  for (std::size_t k = 272 + 63; k < 272 + 67; ++k) expected.push_back(k);
  const std::string changed = std::string("changed\0", 8) + std::string(12, ' ');
  for (std::size_t k = 0; k < 20; ++k)
    if (static_cast<char>(file[272 + 406 + k]) != changed[k]) expected.push_back(272 + 406 + k);
  EXPECT_EQ(expected, differ);
  EXPECT_EQ("N2", site->Cylinder2TAG());
  EXPECT_EQ("", site->StreamTAG(4)) << "streams the analyser was not sent read back empty";
  ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle());
  ClientLibrary::shutdownGC();
}

}  // namespace
