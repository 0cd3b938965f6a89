// The site information's transfers: texts travel one character per item (Step = position, intvalue =
// the code-page code, a closing 0 after a download's text), numbers in one item each.
#include "ClientLibrary.h"
#include "Compatibility.h"
#include "GC.h"
#include "MainServer.h"
#include "OspreyModule.h"
#include "RuntimeError.h"
#include "SiteInfo.h"
#include "SiteInfoModule.h"

#include <array>
#include <limits>
#include <vector>

namespace SiteInfo {

namespace {

const char* const kDownload = "Download Site Info";
const char* const kUpload = "Upload Site Info";

struct TextField {
  std::uint32_t parmId;
  std::size_t offset;
};
constexpr std::array<TextField, 4> kTexts = {{{kCustomerID, CSiteInfo::kCustomerIDOffset},
                                              {kTAGNumber, CSiteInfo::kTAGNumberOffset},
                                              {kCylinder1TAG, CSiteInfo::kCylinder1TAGOffset},
                                              {kCylinder2TAG, CSiteInfo::kCylinder2TAGOffset}}};
constexpr int kTextItems = static_cast<int>(CSiteInfo::kTextLength);

template <class T>
ComRef<T> required(ComRef<T> object, const char* module) {
  if (!object) throw RuntimeError(RuntimeError::ObjectVariableNotSet, module);
  return object;
}

ParamList item(std::uint32_t parmId, std::uint32_t channel = 0, std::uint32_t step = 0) {
  ParamList p{};
  p.ParmID = parmId;
  p.Channel = channel;
  p.Step = step;
  return p;
}

// Items that must travel in one list: a text with its closing item, or one number.
using Group = std::vector<ParamList>;

Group textGroup(std::uint32_t parmId, const std::string& bytes, std::uint32_t channel = 0) {
  Group g;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    g.push_back(item(parmId, channel, static_cast<std::uint32_t>(i)));
    g.back().intvalue = static_cast<unsigned char>(bytes[i]);
  }
  g.push_back(item(parmId, channel, static_cast<std::uint32_t>(bytes.size())));
  return g;
}

Group integerGroup(std::uint32_t parmId, std::int32_t value) {
  Group g{item(parmId)};
  g.back().intvalue = value;
  return g;
}

Group realGroup(std::uint32_t parmId, double value) {
  Group g{item(parmId)};
  g.back().realvalue = value;
  return g;
}

// A 16-bit field from an analyser's integer; a value outside 16 bits is stored as 0, as the other
// transfers store an unusable value, so the rest of the upload still lands.
std::int16_t int16OrZero(std::int32_t value) {
  return value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max()
             ? static_cast<std::int16_t>(value)
             : 0;
}

// Twenty read items as a field: each code of 0-255 as that byte, anything else as NUL.
std::string textOf(const ParamList* items) {
  std::string buffer(CSiteInfo::kTextLength, '\0');
  for (int i = 0; i < kTextItems; ++i) {
    const std::int32_t code = items[i].intvalue;
    buffer[static_cast<std::size_t>(i)] = code >= 0 && code <= 255 ? static_cast<char>(code) : '\0';
  }
  return buffer;
}

bool servedAsList(std::int32_t status) { return status == 0 || status == GC::kListItemFailure; }

}  // namespace

std::int32_t DownloadSiteInfo() {
  const auto site = required(GetSiteInfo(), "SiteInfo");
  const auto config = required(Osprey::GetConfig(), "Osprey");

  std::vector<Group> groups;
  for (const TextField& t : kTexts) groups.push_back(textGroup(t.parmId, site->TextBytes(t.offset)));
  groups.push_back(integerGroup(kContractHour, site->ContractHour()));
  groups.push_back(integerGroup(kContractMinute, site->ContractMinute()));
  groups.push_back(integerGroup(kDensityType, site->DensityStorage()));
  if (Compatibility::CheckVersionSiteInfoCalGas(etTrueIfValid)) {
    groups.push_back(realGroup(kCalGasHV, site->CalGasHV()));
    groups.push_back(realGroup(kCalGasRelDens, site->CalGasRelDens()));
  }
  if (config->AutoSamplerIndex() > 0) {
    const std::int32_t streams = std::min<std::int32_t>(config->SamplerMaxStreams(), CSiteInfo::kTransferredStreams);
    for (std::int32_t s = 1; s <= streams; ++s)
      groups.push_back(textGroup(kStreamName, site->TextBytes(CSiteInfo::StreamOffset(s - 1)),
                                 static_cast<std::uint32_t>(s)));
  }

  // A full site needs up to 425 items: several lists, each text whole within one of them.
  GC::WorkingList list;
  list.Begin();
  std::int32_t result = 0;
  bool linkFailed = false;
  const auto write = [&] {
    if (list.Count() == 0) return;
    const std::int32_t status = GC::WriteList(list, kDownload);
    GC::KeepFirst(result, status);
    linkFailed = !servedAsList(status);
    list.Begin();
  };
  for (const Group& g : groups) {
    if (list.Count() + static_cast<int>(g.size()) > kMaxListItems) {
      write();
      if (linkFailed) return result;
    }
    for (const ParamList& p : g) list.Add(p.ParmID, p.Channel, p.Step) = p;
  }
  write();
  return result;
}

std::int32_t UploadSiteInfo() {
  const auto site = required(GetSiteInfo(), "SiteInfo");
  std::int32_t firstError = 0;

  GC::WorkingList list;
  list.Begin();
  for (const TextField& t : kTexts)
    for (int step = 0; step < kTextItems; ++step) list.Add(t.parmId, 0, static_cast<std::uint32_t>(step));
  const int fixedAt = list.Count();
  list.Add(kContractHour);
  list.Add(kContractMinute);
  list.Add(kDensityType);
  const bool calGas = Compatibility::CheckVersionSiteInfoCalGas(etTrueIfValid);
  if (calGas) {
    list.Add(kCalGasHV);
    list.Add(kCalGasRelDens);
  }
  // The list is staged whole at its first item, each value taken by its place in the list (never by a
  // Step or number the reply might have changed), so no text can take more than its 20 codes.
  bool staged = false;
  const ParamList* items = list.data();
  const std::int32_t first = GC::ReadList(
      list,
      [&](const ParamList&, GC::Staging& staging) {
        if (staged) return;
        staged = true;
        std::array<std::string, kTexts.size()> texts;
        for (std::size_t k = 0; k < kTexts.size(); ++k) texts[k] = textOf(items + k * CSiteInfo::kTextLength);
        const std::int16_t hour = int16OrZero(items[fixedAt].intvalue);
        const std::int16_t minute = int16OrZero(items[fixedAt + 1].intvalue);
        const std::int16_t density = int16OrZero(items[fixedAt + 2].intvalue);
        const double hv = calGas ? items[fixedAt + 3].realvalue : 0;
        const double relDens = calGas ? items[fixedAt + 4].realvalue : 0;
        staging.Store([=] {
          for (std::size_t k = 0; k < kTexts.size(); ++k) site->SetTextBytes(kTexts[k].offset, texts[k]);
          site->ContractHour(hour);
          site->ContractMinute(minute);
          site->DensityStorage(density);
          if (calGas) {
            site->CalGasHV(hv);
            site->CalGasRelDens(relDens);
          }
        });
      },
      kUpload);
  GC::KeepFirst(firstError, first);

  // Every stream, whatever the configuration. Read without GC::ReadList: these lists keep no item
  // status of their own, only their report keeps a first failure.
  for (std::int32_t j = 1; j <= CSiteInfo::kTransferredStreams; ++j) {
    list.Begin();
    for (int step = 0; step < kTextItems; ++step)
      list.Add(kStreamName, static_cast<std::uint32_t>(j), static_cast<std::uint32_t>(step));
    const std::int32_t status = ClientLibrary::ReadParamList(ClientLibrary::ConnectionHandle(), list.data(), kTextItems);
    GC::KeepFirst(firstError, status);
    if (!servedAsList(status)) continue;
    site->SetTextBytes(CSiteInfo::StreamOffset(j - 1), textOf(list.data()));
    MainServer::ReportReadParamListError(status, kTextItems, list, kUpload);
  }

  MainServer::ReportReadParamListError(firstError, -1, list, kUpload);
  return firstError;
}

}  // namespace SiteInfo
