// The site information's download and upload against libFakeAnalyzerClientDll.so: the lists as the
// fake received them (32-byte records read at their offsets), the values an upload stores, the
// reports, and a round trip through the fake acting as a store.
#include "ClientLibrary.h"
#include "FakeClientTestSupport.h"
#include "GC.h"
#include "IInstrument.h"
#include "LinkTestSupport.h"
#include "PcFileReader.h"
#include "RecordTestSupport.h"
#include "SiteInfo.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <fstream>
#include <iterator>
#include <tuple>

namespace {

using linktest::Messages;
using Bytes = std::vector<std::uint8_t>;

using Item = fakeclient::ListItem;

// A text as the download sends it: a character per item from Step 0, then the closing 0.
void text(std::vector<Item>& out, std::uint32_t parm, const std::string& t, std::uint32_t channel = 0) {
  for (std::size_t k = 0; k < t.size(); ++k)
    out.push_back({channel, 0, static_cast<std::uint32_t>(k), parm, 0, static_cast<unsigned char>(t[k]), 0});
  out.push_back({channel, 0, static_cast<std::uint32_t>(t.size()), parm, 0, 0, 0});
}

constexpr double kBelowGate = 1.40044, kAtGate = 1.40045;

class SiteInfoTransferTest : protected fakeclient::TempRootFirst, public fakeclient::OnFake {
 protected:
  void SetUp() override {
    OnFake::SetUp();
    if (HasFatalFailure()) return;
    written_ = reinterpret_cast<decltype(written_)>(::dlsym(fake_.lib, "FakeClient_Written"));
    ASSERT_NE(written_, nullptr);
    site_ = root_->DSiteInfo();
    config_ = root_->DConfig();
    status_ = root_->DStatus();
    ASSERT_EQ(GC::MakeConnection(0), 0);
  }
  void configure(double firmware, std::int16_t autoSampler, std::int16_t maxStreams) {
    config_->InstrInfo()->MPUFirmware(firmware);
    config_->AutoSamplerIndex(autoSampler);
    config_->SamplerMaxStreams(maxStreams);
  }
  // The lists of the calls of one kind since the fake was reset, in order.
  std::vector<std::vector<Item>> lists() const { return fake_.lists(); }
  void resetFake() {
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    recorder_->messages.clear();
    status_->StoreErrorNr(0);
    status_->StoreParmID(0);
  }
  Bytes record() const {
    return recordtest::bytesOf([&](std::int16_t n) { site_->DataPut(n); });
  }
  // The fake as the analyser's store: what the download wrote is what the upload reads.
  void storeWrittenAsValues() {
    for (std::uint32_t parm : {952u, 953u, 954u, 955u, 956u, 957u, 958u, 965u, 966u, 959u}) {
      for (std::uint32_t channel = 0; channel <= 16; ++channel) {
        for (std::uint32_t step = 0; step <= 20; ++step) {
          double real = 0;
          long integer = 0;
          if (written_(0, channel, step, parm, &real, &integer) != 0) fake_.SetValue(0, channel, step, parm, real, integer, 0);
        }
      }
    }
  }
  void site(const std::string& customer, const std::string& tag, const std::string& cyl1, const std::string& cyl2) {
    site_->CustomerID(customer);
    site_->TAGNumber(tag);
    site_->Cylinder1TAG(cyl1);
    site_->Cylinder2TAG(cyl2);
    site_->ContractHour(6);
    site_->ContractMinute(30);
    site_->DensityStorage(2);
    site_->CalGasHV(38.265);
    site_->CalGasRelDens(0.5832);
    for (int s = 0; s < 17; ++s) site_->StreamTAG(s, "S" + std::to_string(s + 1));
  }

  int (*written_)(unsigned long, unsigned long, unsigned long, unsigned long, double*, long*) = nullptr;
  ComRef<CSiteInfo> site_;
  ComRef<CConfig> config_;
  ComRef<CStatus> status_;
};

TEST_F(SiteInfoTransferTest, DownloadTranscripts) {
  site("ABC", "", "Cylinder-0123456789-extra", "Cal 2");
  struct Case {
    const char* name;
    double firmware;
    std::int16_t autoSampler, maxStreams;
    bool calGas;
    int streams;
  } const cases[] = {
      {"below the gate, no selector", kBelowGate, 0, 20, false, 0},
      {"at the gate, selector of 20 streams", kAtGate, 1, 20, true, 16},
      {"selector of four streams", 5.0, 2, 4, true, 4},
      {"selector of no streams", 5.0, 1, 0, true, 0},
      {"no selector, 16 streams named", 5.0, 0, 16, true, 0},
  };
  for (const Case& c : cases) {
    resetFake();
    configure(c.firmware, c.autoSampler, c.maxStreams);
    EXPECT_EQ(0, SiteInfo::DownloadSiteInfo()) << c.name;
    const auto got = lists();
    ASSERT_EQ(1u, got.size()) << c.name;
    const std::vector<Item>& items = got[0];
    // The customer ID of "ABC": four items of 952, Steps 0-3, codes 65, 66, 67, 0; the empty tag
    // number one item of 953.
    ASSERT_GE(items.size(), 5u);
    const std::vector<Item> head = {{0, 0, 0, 952, 0, 65, 0}, {0, 0, 1, 952, 0, 66, 0}, {0, 0, 2, 952, 0, 67, 0},
                                    {0, 0, 3, 952, 0, 0, 0},  {0, 0, 0, 953, 0, 0, 0}};
    EXPECT_EQ(head, std::vector<Item>(items.begin(), items.begin() + 5)) << c.name;
    std::vector<Item> want;
    text(want, 952, "ABC");
    text(want, 953, "");
    text(want, 954, "Cylinder-0123456789-");
    text(want, 955, "Cal 2");
    want.push_back({0, 0, 0, 956, 0, 6, 0});
    want.push_back({0, 0, 0, 957, 0, 30, 0});
    want.push_back({0, 0, 0, 958, 0, 2, 0});
    if (c.calGas) {
      want.push_back({0, 0, 0, 965, 38.265, 0, 0});
      want.push_back({0, 0, 0, 966, 0.5832, 0, 0});
    }
    for (int s = 1; s <= c.streams; ++s) text(want, 959, "S" + std::to_string(s), static_cast<std::uint32_t>(s));
    EXPECT_EQ(want, items) << c.name;
    EXPECT_TRUE(recorder_->messages.empty()) << c.name;
  }
}

// Four full texts and 16 full stream names need 425 items: several lists of at most 199, no text
// split between two, the same items in the same order as one list would carry them. With stream 6
// named in five characters the first list could hold exactly 200 items.
TEST_F(SiteInfoTransferTest, FullSiteGoesInSeveralLists) {
  const std::string full = "ABCDEFGHIJKLMNOPQRST";
  const auto fullName = [](int s) { return std::string(18, static_cast<char>('a' + s)) + "-" + std::to_string(s % 10); };
  struct Case {
    const char* name;
    std::function<std::string(int)> stream;
    std::size_t items;
  } const cases[] = {
      {"every name full", fullName, 425},
      {"stream 6 of five characters", [&](int s) { return s == 5 ? std::string("short") : fullName(s); }, 410},
  };
  for (const Case& c : cases) {
    site(full, full, full, full);
    for (int s = 0; s < 16; ++s) site_->StreamTAG(s, c.stream(s));
    configure(5.0, 1, 16);
    resetFake();
    ASSERT_EQ(0, SiteInfo::DownloadSiteInfo()) << c.name;
    EXPECT_TRUE(recorder_->messages.empty()) << c.name;
    const auto got = lists();
    ASSERT_GE(got.size(), 3u) << c.name;
    std::vector<Item> all;
    for (const auto& list : got) {
      ASSERT_LE(list.size(), 199u) << c.name;
      ASSERT_FALSE(list.empty()) << c.name;
      // Each list begins at a text's first character or a number, and ends on a closing item or a number.
      const Item& last = list.back();
      EXPECT_EQ(0u, list.front().step) << c.name;
      if (last.parm <= 955 || last.parm == 959) {
        EXPECT_EQ(0, last.integer) << c.name << " " << last;
      }
      all.insert(all.end(), list.begin(), list.end());
    }
    std::vector<Item> want;
    for (std::uint32_t p : {952u, 953u, 954u, 955u}) text(want, p, full);
    want.push_back({0, 0, 0, 956, 0, 6, 0});
    want.push_back({0, 0, 0, 957, 0, 30, 0});
    want.push_back({0, 0, 0, 958, 0, 2, 0});
    want.push_back({0, 0, 0, 965, 38.265, 0, 0});
    want.push_back({0, 0, 0, 966, 0.5832, 0, 0});
    for (int s = 0; s < 16; ++s) text(want, 959, c.stream(s), static_cast<std::uint32_t>(s + 1));
    ASSERT_EQ(c.items, want.size()) << c.name;
    EXPECT_EQ(want, all) << c.name;
  }
}

TEST_F(SiteInfoTransferTest, DownloadFailuresAreReportedAndTheFirstIsGiven) {
  const std::string full = "ABCDEFGHIJKLMNOPQRST";
  site(full, full, full, full);
  for (int s = 0; s < 16; ++s) site_->StreamTAG(s, full);
  configure(5.0, 1, 16);

  // An item of the first list fails: every list is still written, the first failure is given.
  resetFake();
  fake_.SetWriteStatus(0, 953, 19);
  fake_.SetWriteStatus(16, 959, 21);
  EXPECT_EQ(28, SiteInfo::DownloadSiteInfo());
  EXPECT_EQ(3, fake_.ListCount());
  ASSERT_GE(recorder_->messages.size(), 1u);
  EXPECT_EQ((std::pair<std::string, std::int32_t>("Download Site Info; Error=19 on paramID=953 (PARM_FLASH_TAG_NUMBER)", 0)),
            recorder_->messages[0]);
  EXPECT_EQ(953, status_->StoreParmID());
  EXPECT_EQ(19, status_->StoreErrorNr());

  // A list refused as a whole ends the download there.
  resetFake();
  fake_.SetResult("WriteParamList", 1014);
  EXPECT_EQ(1014, SiteInfo::DownloadSiteInfo());
  EXPECT_EQ(1, fake_.ListCount());
  EXPECT_EQ((Messages{{"Download Site Info; WriteParamList error=1014", 0}}), recorder_->messages);
}

struct UploadCase {
  const char* name;
  double firmware;
  std::int16_t autoSampler;
  bool calGas;
};

TEST_F(SiteInfoTransferTest, UploadListsAndTheValuesTheyStore) {
  const UploadCase cases[] = {
      {"below the gate, no selector", kBelowGate, 0, false},
      {"at the gate, selector", kAtGate, 1, true},
  };
  for (const UploadCase& c : cases) {
    resetFake();
    configure(c.firmware, c.autoSampler, 4);
    site("old customer", "old tag", "old 1", "old 2");
    site_->CalGasHV(1.5);
    site_->CalGasRelDens(0.25);
    site_->StreamTAG(16, "kept");
    // 952: X, Y, 300, Z (300 ends the text there); 953: -1 first; 954: 20 codes up to 255; 955 none.
    const long customer[] = {'X', 'Y', 300, 'Z'};
    for (int k = 0; k < 4; ++k) fake_.SetValue(0, 0, static_cast<unsigned long>(k), 952, 0, customer[k], 0);
    fake_.SetValue(0, 0, 0, 953, 0, -1, 0);
    fake_.SetValue(0, 0, 1, 953, 0, 'T', 0);
    std::string cyl1;
    for (int k = 0; k < 20; ++k) {
      const int code = k == 0 ? 255 : k == 1 ? 128 : 'a' + k;
      cyl1 += static_cast<char>(code);
      fake_.SetValue(0, 0, static_cast<unsigned long>(k), 954, 0, code, 0);
    }
    fake_.SetValue(0, 0, 0, 956, 0, 70000, 0);
    fake_.SetValue(0, 0, 0, 957, 0, 45, 0);
    fake_.SetValue(0, 0, 0, 958, 0, -5, 0);
    fake_.SetValue(0, 0, 0, 965, 38.5, 0, 0);
    fake_.SetValue(0, 0, 0, 966, 0.625, 0, 0);
    const std::string north = "North";
    for (std::size_t k = 0; k < north.size(); ++k) fake_.SetValue(0, 3, k, 959, 0, north[k], 0);
    const std::string last = "Stream sixteen, full";
    for (std::size_t k = 0; k < last.size(); ++k) fake_.SetValue(0, 16, k, 959, 0, last[k], 0);
    fake_.SetValue(0, 0, 0, 959, 0, 'Q', 0);

    EXPECT_EQ(0, SiteInfo::UploadSiteInfo()) << c.name;
    EXPECT_TRUE(recorder_->messages.empty()) << c.name;
    const auto got = lists();
    ASSERT_EQ(17u, got.size()) << c.name;
    std::vector<Item> first;
    for (std::uint32_t p : {952u, 953u, 954u, 955u})
      for (std::uint32_t s = 0; s < 20; ++s) first.push_back({0, 0, s, p, 0, 0, 0});
    for (std::uint32_t p : {956u, 957u, 958u}) first.push_back({0, 0, 0, p, 0, 0, 0});
    if (c.calGas) {
      first.push_back({0, 0, 0, 965, 0, 0, 0});
      first.push_back({0, 0, 0, 966, 0, 0, 0});
    }
    EXPECT_EQ(c.calGas ? 85u : 83u, first.size());
    EXPECT_EQ(first, got[0]) << c.name;
    for (std::uint32_t j = 1; j <= 16; ++j) {
      std::vector<Item> stream;
      for (std::uint32_t s = 0; s < 20; ++s) stream.push_back({j, 0, s, 959, 0, 0, 0});
      EXPECT_EQ(stream, got[j]) << c.name << " stream " << j;
    }

    EXPECT_EQ("XY", site_->CustomerID()) << c.name;
    const Bytes r = record();
    EXPECT_EQ(std::string("XY\0Z", 4) + std::string(16, '\0'), std::string(r.begin(), r.begin() + 20))
        << "the 20 codes are stored whole";
    EXPECT_EQ("", site_->TAGNumber());
    EXPECT_EQ(cyl1, std::string(r.begin() + 40, r.begin() + 60)) << "codes 0-255 as their bytes";
    EXPECT_EQ(std::string(20, '\0'), std::string(r.begin() + 60, r.begin() + 80));
    EXPECT_EQ(0, site_->ContractHour()) << "70000 does not fit 16 bits: 0";
    EXPECT_EQ(45, site_->ContractMinute());
    EXPECT_EQ(-5, site_->DensityStorage());
    EXPECT_EQ(c.calGas ? 38.5 : 1.5, site_->CalGasHV()) << c.name;
    EXPECT_EQ(c.calGas ? 0.625 : 0.25, site_->CalGasRelDens()) << c.name;
    EXPECT_EQ("", site_->StreamTAG(0));
    EXPECT_EQ("North", site_->StreamTAG(2));
    EXPECT_EQ(last, site_->StreamTAG(15));
    EXPECT_EQ("kept", site_->StreamTAG(16)) << "index 16 is never transferred";
  }
}

// Fails the n-th ReadParamList call (from 1) as a whole with 1014.
struct FailNth {
  fakeclient::Control* fake;
  int calls = 0;
  int nth;
  static void hook(void* p) {
    auto* self = static_cast<FailNth*>(p);
    if (++self->calls == self->nth)
      self->fake->SetResult("ReadParamList", 1014);
    else
      self->fake->ClearResult("ReadParamList");
  }
};

TEST_F(SiteInfoTransferTest, UploadFailures) {
  configure(5.0, 1, 4);
  const auto prepare = [&] {
    resetFake();
    site("old customer", "old tag", "old 1", "old 2");
    const std::string tag = "NEWTAG";
    for (std::size_t k = 0; k < tag.size(); ++k) fake_.SetValue(0, 0, k, 953, 0, tag[k], 0);
    fake_.SetValue(0, 0, 0, 957, 0, 12, 0);
    for (unsigned long j = 1; j <= 16; ++j) fake_.SetValue(0, j, 0, 959, 0, 'a' + static_cast<long>(j), 0);
  };

  // The first list refused: its fields stay, the stream lists still run, one report at the end.
  prepare();
  FailNth first{&fake_, 0, 1};
  fake_.OnEnter("ReadParamList", &FailNth::hook, &first);
  EXPECT_EQ(1014, SiteInfo::UploadSiteInfo());
  EXPECT_EQ(17, fake_.ListCount());
  EXPECT_EQ("old tag", site_->TAGNumber());
  EXPECT_EQ(30, site_->ContractMinute());
  EXPECT_EQ("b", site_->StreamTAG(0));
  EXPECT_EQ("q", site_->StreamTAG(15));
  EXPECT_EQ((Messages{{"Upload Site Info; ReadParamList error=1014", 0}}), recorder_->messages);

  // A stream list refused: that name stays, the first error is given.
  prepare();
  FailNth fifth{&fake_, 0, 5};
  fake_.OnEnter("ReadParamList", &FailNth::hook, &fifth);
  EXPECT_EQ(1014, SiteInfo::UploadSiteInfo());
  EXPECT_EQ("NEWTAG", site_->TAGNumber());
  EXPECT_EQ("S4", site_->StreamTAG(3));
  EXPECT_EQ("f", site_->StreamTAG(4));
  EXPECT_EQ((Messages{{"Upload Site Info; ReadParamList error=1014", 0}}), recorder_->messages);
  fake_.OnEnter("ReadParamList", nullptr, nullptr);

  // An item of the first list failed (28): the list's values are stored, the item reported, and
  // no closing error line for 28.
  prepare();
  fake_.SetValue(0, 0, 9, 954, 0, 0, 19);
  EXPECT_EQ(28, SiteInfo::UploadSiteInfo());
  EXPECT_EQ("NEWTAG", site_->TAGNumber());
  EXPECT_EQ(12, site_->ContractMinute());
  EXPECT_EQ((Messages{{"Upload Site Info; Error=19 on paramID=954 (PARM_FLASH_CALGAS1_ID)", 0}}), recorder_->messages);
  EXPECT_EQ(954, status_->StoreParmID());
  EXPECT_EQ(19, status_->StoreErrorNr());
}

// Download, then upload from the fake acting as the analyser's store: the file saved afterwards is
// the one opened, apart from its date, stream 17 and a text with a character after an embedded NUL.
TEST_F(SiteInfoTransferTest, RoundTripThroughTheFakeAsAStore) {
  const std::string rec = tmp_.dir() + "/py.rec";
  pcfile::run("fillblocks CSiteInfo '" + rec + "'");
  std::ifstream in(rec, std::ios::binary);
  Bytes record0((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(1458u, record0.size());
  // Texts as an analyser leaves them: short ones followed by NULs; one with a character after a NUL.
  std::memcpy(record0.data() + 0, "AB\0CD", 5);
  std::memset(record0.data() + 20, 0, 20);
  std::memcpy(record0.data() + 60, "Cal\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20);
  std::memset(record0.data() + 86 + 20 * 5, 0, 20);
  record0[80] = 23;  // contract hour, minute and density type within their limits
  record0[81] = 0;
  record0[82] = 59;
  record0[83] = 0;
  record0[84] = 1;
  record0[85] = 0;
  CKeldaDFileHeader h;
  h.Initialize(ftSiteInfo, fvSiteInfo, 45000.5, "");
  Bytes file;
  h.GetDataAsBytes(file);
  file.insert(file.end(), record0.begin(), record0.end());
  const std::string first = tmp_.dir() + "/first.ksi", second = tmp_.dir() + "/second.ksi";
  recordtest::writeFile(first, file);

  configure(5.0, 1, 16);
  std::string message;
  ASSERT_EQ(0, SiteInfo::OpenSiteInfo(first, message)) << message;
  resetFake();
  ASSERT_EQ(0, SiteInfo::DownloadSiteInfo());
  storeWrittenAsValues();
  // Everything the transfers carry is changed before the upload, so the upload must bring it back.
  site("x", "y", "z", "w");
  site_->ContractHour(1);
  site_->StreamTAG(16, "changed");
  ASSERT_EQ(0, SiteInfo::UploadSiteInfo());
  EXPECT_TRUE(recorder_->messages.empty());
  SiteInfo::SaveSiteInfo(second);
  std::ifstream back(second, std::ios::binary);
  const Bytes saved((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>());
  ASSERT_EQ(1730u, saved.size());
  std::vector<std::size_t> differ;
  for (std::size_t k = 0; k < saved.size(); ++k)
    if (saved[k] != file[k] && !(k >= 8 && k < 16)) differ.push_back(k);
  std::vector<std::size_t> expected;
  // What followed the embedded NUL of the customer ID ("CD" and the filled bytes) is not sent.
  for (std::size_t k = 3; k < 20; ++k)
    if (record0[k] != 0) expected.push_back(272 + k);
  for (std::size_t k = 272 + 406; k < 272 + 426; ++k)
    if (record0[k - 272] != static_cast<std::uint8_t>(pcfile::fixedField("changed", 20)[k - 272 - 406])) expected.push_back(k);
  EXPECT_EQ(expected, differ);
  EXPECT_EQ("AB", site_->CustomerID());
}

}  // namespace
