// The three data sheets the instrument caches: the mainboard's (600-638), each channel controller's
// (700-728) and each analytical module's (800-890), channel 1-4 in the channel field. Reads answer
// from the instrument's records; writes go through its guarded write, which refuses them outside
// service mode (the rows' mode says so first) and for a channel without a record. A date travels as
// three numbers, day, month and year; the sheet writes a date whole, so a write of one part keeps
// the other two as the record holds them. The user bytes take their index in the step.
#include <cmath>
#include <cstddef>
#include <utility>

#include "GC_DataSheetBridge.h"
#include "RouteAdapters.h"
#include "Routes.h"

namespace psroutes {
namespace {

// Each route in this table is registered under this one key. Both helpers below pass it, so a row
// differs from its neighbours just in its number and its handlers.
constexpr const char* kKey = "instrument";
// Template arguments for readAt and writeAt: Ch picks the request's channel field as the argument
// of the bridge call, St picks its step field. The mainboard's user data (638) is indexed by St
// alone. Rows 728 and 890 need both a channel and an index, so they go through readRow and
// writeRow instead.
constexpr At Ch = At::kChannel;
constexpr At St = At::kStep;
using Y = bool;
using Routes = std::vector<ParameterRoute>;

// The number is given twice because a route spans a first and a last number; here each route
// covers a single one.
ParameterRoute both(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, kKey, kKey, r, false}; }
// The write key stays null, and the rows that use this helper also pass a null write handler. They
// are the Cksm rows, which clients can read but not set.
ParameterRoute reads(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, kKey, nullptr, r, false}; }

// The values index the pointer array in replace, so their order must stay day, month, year, the
// same order in which that array is filled.
enum DatePart { kDay, kMonth, kYear };

// One part of a date replaced, the others kept.
void replace(DatePart part, long value, i_t* day, i_t* month, i_t* year) {
  // With part kMonth, which is 1, parts[1] is the month pointer and just the month changes. The
  // part is a template argument in both callers, so the index stays within 0 to 2. The value
  // itself is not checked here and goes on to the sheet's date writer as given.
  i_t* const parts[] = {day, month, year};
  *parts[part] = static_cast<i_t>(value);
}

// The four bridge functions and the date part are template arguments, so each instantiation is an
// ordinary function with the write handler's signature and needs no stored state. Day, Month and
// Year must belong to the same date that Write sets, otherwise parts of another date would be
// copied into it.
template <i_t (*Day)(), i_t (*Month)(), i_t (*Year)(), bool (*Write)(i_t, i_t, i_t), DatePart P>
unsigned long writeMainDate(unsigned long, unsigned long, unsigned long, unsigned long, double, long integer) {
  // All three parts are read before one is replaced, because Write takes a whole date. The server
  // runs parameter writes under the data lock, so another client's write cannot come between this
  // read and the write below.
  i_t day = Day(), month = Month(), year = Year();
  // With 12, 3, 2020 in the record, a write of 5 to the month's number hands 12, 5, 2020 to Write.
  // A client that changes a whole date sends three writes, so the first two hand over a mix of old
  // and new parts.
  replace(P, integer, &day, &month, &year);
  return answer(Write(day, month, year));
}

// The channel is the third argument of a write handler but the second of a read handler, since
// writes carry one more leading argument. Keep this in mind when copying a signature from one kind
// to the other.
template <i_t (*Day)(i_t), i_t (*Month)(i_t), i_t (*Year)(i_t), bool (*Write)(i_t, i_t, i_t, i_t), DatePart P>
unsigned long writeChannelDate(unsigned long, unsigned long, unsigned long channel, unsigned long, double,
                               long integer) {
  // One converted channel serves the three reads and the write, so the kept parts come from the
  // same channel's record that is written.
  const i_t ch = static_cast<i_t>(channel);
  i_t day = Day(ch), month = Month(ch), year = Year(ch);
  replace(P, integer, &day, &month, &year);
  // The channel goes first, then the date. All four arguments have the same type, so the compiler
  // would not notice a changed order.
  return answer(Write(ch, day, month, year));
}

// The day, month and year of a mainboard date at first, first + 1 and first + 2.
template <i_t (*Day)(), i_t (*Month)(), i_t (*Year)(), bool (*Write)(i_t, i_t, i_t)>
void mainDate(Routes& out, std::uint32_t first) {
  // A date takes three numbers in a row: first 604 gives the day at 604, the month at 605 and the
  // year at 606. The next date can therefore start at 607 at the earliest.
  out.push_back(both(first, {readPlain<i_t, Day>, writeMainDate<Day, Month, Year, Write, kDay>}));
  out.push_back(both(first + 1, {readPlain<i_t, Month>, writeMainDate<Day, Month, Year, Write, kMonth>}));
  out.push_back(both(first + 2, {readPlain<i_t, Year>, writeMainDate<Day, Month, Year, Write, kYear>}));
}

// The same for a channel's sheets.
template <i_t (*Day)(i_t), i_t (*Month)(i_t), i_t (*Year)(i_t), bool (*Write)(i_t, i_t, i_t, i_t)>
void channelDate(Routes& out, std::uint32_t first) {
  // The layout is that of mainDate, but the readers take the channel, hence readAt with Ch in
  // place of readPlain.
  out.push_back(both(first, {readAt<Ch, i_t, Day>, writeChannelDate<Day, Month, Year, Write, kDay>}));
  out.push_back(both(first + 1, {readAt<Ch, i_t, Month>, writeChannelDate<Day, Month, Year, Write, kMonth>}));
  out.push_back(both(first + 2, {readAt<Ch, i_t, Year>, writeChannelDate<Day, Month, Year, Write, kYear>}));
}

// Token pasting builds the bridge names: FirstInstall gives
// GC_BRIDGE_ReadInstrumentFirstInstallDay, its Month and Year, and
// GC_BRIDGE_WriteInstrumentFirstInstallDate. The expansion appends to a variable named o, so the
// macro works just where an Owner of that name is in scope.
#define MAIN_DATE(first, When)                                                                            \
  mainDate<GC_BRIDGE_ReadInstrument##When##Day, GC_BRIDGE_ReadInstrument##When##Month,                   \
           GC_BRIDGE_ReadInstrument##When##Year, GC_BRIDGE_WriteInstrument##When##Date>(o.parameters, first)
// Sheet is pasted in before the date's name, so AnalyticalModule with Repair reads through
// GC_BRIDGE_ReadAnalyticalModuleRepairDay. One macro thus serves both kinds of channel sheet.
#define CHANNEL_DATE(first, Sheet, When)                                                              \
  channelDate<GC_BRIDGE_Read##Sheet##When##Day, GC_BRIDGE_Read##Sheet##When##Month,                  \
              GC_BRIDGE_Read##Sheet##When##Year, GC_BRIDGE_Write##Sheet##When##Date>(o.parameters, first)

// The logged maxima are kept as reals; 613 is whole degrees.
template <bool (*Write)(r_t)>
unsigned long writeWholeDegrees(unsigned long, unsigned long, unsigned long, unsigned long, double, long integer) {
  // The value arrives in the integer argument and the real one is ignored, because clients see
  // this row as an integer. The conversion is needed since Write takes a real.
  return answer(Write(static_cast<r_t>(integer)));
}

// The module's maximum column temperature is kept as a real; the row is whole degrees.
unsigned long readMaxColumnTemp(unsigned long, unsigned long channel, unsigned long, double*, long* integer) {
  *integer = std::lround(GC_BRIDGE_ReadAnalyticalModuleMaxColumnTemp(static_cast<i_t>(channel)));
  // Rounding to the nearest whole number makes 179.6 read as 180, where a plain cast would give
  // 179; halves round away from zero.
  return 0;
}
unsigned long writeMaxColumnTemp(unsigned long, unsigned long, unsigned long channel, unsigned long, double,
                                 long integer) {
  // A client that reads 180 for a stored 179.6 and writes it back hands over 180, so the fraction
  // is not kept.
  return answer(
      GC_BRIDGE_WriteAnalyticalModuleMaxColumnTemp(static_cast<i_t>(channel), static_cast<r_t>(integer)));
}

// One character of the column description per number: 829 is character 0.
constexpr std::uint32_t kFirstDescriptionChar = 829;
// Characters 0 to 39 take the numbers 829 to 868. The column type follows at 869, so a larger
// count would run into that row.
constexpr std::uint32_t kDescriptionChars = 40;

// The character's place is fixed at compile time, giving each number its own pair of handlers: 835
// is served by the pair with Index 6.
template <i_t Index>
unsigned long readDescriptionChar(unsigned long, unsigned long channel, unsigned long, double*, long* integer) {
  *integer = GC_BRIDGE_ReadAnalyticalModuleColDescrChar(static_cast<i_t>(channel), Index);
  return 0;
}
template <i_t Index>
unsigned long writeDescriptionChar(unsigned long, unsigned long, unsigned long channel, unsigned long, double,
                                   long integer) {
  // The writer takes channel, character, index, while the reader takes channel, index. Character
  // and index share a type, so swapping them would still compile.
  return answer(
      GC_BRIDGE_WriteAnalyticalModuleColDescrChar(static_cast<i_t>(channel), static_cast<i_t>(integer), Index));
}
// The index sequence is there just to deduce I. The fold over the comma operator then runs one
// push_back per index, from left to right, so the routes are added in rising order.
template <std::size_t... I>
void addDescriptionChars(Routes& routes, std::index_sequence<I...>) {
  (routes.push_back(both(kFirstDescriptionChar + I,
                         {readDescriptionChar<static_cast<i_t>(I)>, writeDescriptionChar<static_cast<i_t>(I)>})),
   ...);
}

}  // namespace

Owner dataSheetOwner() {
  // This owner has no commands, so its command list is empty and its command handler null.
  Owner o{"instrument: the mainboard's, channel controllers' and analytical modules' data sheets", {}, {}, nullptr};
  // The assignment replaces the whole list, so the date and description routes, which are
  // appended, must come after it.
  o.parameters = {
      // Mainboard.
      both(600, {readPlain<i_t, GC_BRIDGE_ReadInstrumentStructVerRW>,
                 writePlain<i_t, GC_BRIDGE_WriteInstrumentStructVerRW>}),
      both(601, {readPlain<i_t, GC_BRIDGE_ReadInstrumentSerialNumber>,
                 writePlain<i_t, GC_BRIDGE_WriteInstrumentSerialNumber>}),
      both(602, {readPlain<Y, GC_BRIDGE_ReadHeatedSampleLineInstalled>,
                 writePlain<Y, GC_BRIDGE_WriteHeatedSampleLineInstalled>}),
      both(603, {readPlain<i_t, GC_BRIDGE_ReadNumberPumpsInstalled>,
                 writePlain<i_t, GC_BRIDGE_WriteNumberPumpsInstalled>}),
      reads(610, {readPlain<i_t, GC_BRIDGE_ReadMainConfigCksm>, nullptr}),
      both(611, {readPlain<i_t, GC_BRIDGE_ReadInstrumentNumberOfRuns>,
                 writePlain<i_t, GC_BRIDGE_WriteInstrumentNumberOfRuns>}),
      both(612, {readPlain<r_t, GC_BRIDGE_ReadInstrumentOperatingPeriod>,
                 writePlain<r_t, GC_BRIDGE_WriteInstrumentOperatingPeriod>}),
      both(613, {readPlain<i_t, GC_BRIDGE_ReadInstrumentMaxTemp>, writeWholeDegrees<GC_BRIDGE_WriteInstrumentMaxTemp>}),
      reads(614, {readPlain<i_t, GC_BRIDGE_ReadMainLogCksm>, nullptr}),
      both(615, {readPlain<i_t, GC_BRIDGE_ReadInstrumentStructVerRO>,
                 writePlain<i_t, GC_BRIDGE_WriteInstrumentStructVerRO>}),
      both(616, {readPlain<i_t, GC_BRIDGE_ReadInstrumentPCBSerialNumber>,
                 writePlain<i_t, GC_BRIDGE_WriteInstrumentPCBSerialNumber>}),
      both(617, {readPlain<i_t, GC_BRIDGE_ReadInstrumentPCBType>, writePlain<i_t, GC_BRIDGE_WriteInstrumentPCBType>}),
      both(618, {readPlain<i_t, GC_BRIDGE_ReadInstrumentRevision>, writePlain<i_t, GC_BRIDGE_WriteInstrumentRevision>}),
      reads(637, {readPlain<i_t, GC_BRIDGE_ReadMainROCksm>, nullptr}),
      both(638, {readAt<St, i_t, GC_BRIDGE_ReadMainUserDatum>, writeAt<St, i_t, GC_BRIDGE_WriteMainUserDatum>}),
      // Channel controller.
      both(700, {readAt<Ch, i_t, GC_BRIDGE_ReadChannelStructVerRW>, writeAt<Ch, i_t, GC_BRIDGE_WriteChannelStructVerRW>}),
      both(701, {readAt<Ch, Y, GC_BRIDGE_ReadChannelEGCConfig>, writeAt<Ch, Y, GC_BRIDGE_WriteChannelEGCConfig>}),
      both(702, {readAt<Ch, i_t, GC_BRIDGE_ReadCHPScaleCode>, writeAt<Ch, i_t, GC_BRIDGE_WriteCHPScaleCode>}),
      // The pressure-offset calibration stores its zero here in any mode; so may a client.
      both(703, {readAt<Ch, i_t, GC_BRIDGE_ReadChannelPressureOffset>,
                 writeAt<Ch, i_t, GC_BRIDGE_WriteChannelPressureOffset>}),
      reads(710, {readAt<Ch, i_t, GC_BRIDGE_ReadChannelConfigCksm>, nullptr}),
      both(711, {readAt<Ch, r_t, GC_BRIDGE_ReadChannelOperatingPeriod>,
                 writeAt<Ch, r_t, GC_BRIDGE_WriteChannelOperatingPeriod>}),
      both(712, {readAt<Ch, r_t, GC_BRIDGE_ReadChannelMaxTemp>, writeAt<Ch, r_t, GC_BRIDGE_WriteChannelMaxTemp>}),
      reads(713, {readAt<Ch, i_t, GC_BRIDGE_ReadChannelLogCksm>, nullptr}),
      both(714, {readAt<Ch, i_t, GC_BRIDGE_ReadChannelStructVerRO>, writeAt<Ch, i_t, GC_BRIDGE_WriteChannelStructVerRO>}),
      both(715, {readAt<Ch, i_t, GC_BRIDGE_ReadChannelPCBSerialNumber>,
                 writeAt<Ch, i_t, GC_BRIDGE_WriteChannelPCBSerialNumber>}),
      both(716, {readAt<Ch, i_t, GC_BRIDGE_ReadChannelPCBType>, writeAt<Ch, i_t, GC_BRIDGE_WriteChannelPCBType>}),
      both(717, {readAt<Ch, i_t, GC_BRIDGE_ReadChannelRevision>, writeAt<Ch, i_t, GC_BRIDGE_WriteChannelRevision>}),
      reads(727, {readAt<Ch, i_t, GC_BRIDGE_ReadChannelROCksm>, nullptr}),
      both(728, {readRow<i_t, GC_BRIDGE_ReadChannelUserDatum>, writeRow<i_t, GC_BRIDGE_WriteChannelUserDatum>}),
      // Analytical module.
      both(800, {readAt<Ch, i_t, GC_BRIDGE_ReadAnalyticalModuleStructVerRW>,
                 writeAt<Ch, i_t, GC_BRIDGE_WriteAnalyticalModuleStructVerRW>}),
      reads(807, {readAt<Ch, i_t, GC_BRIDGE_ReadAnalyticalModuleConfigCksm>, nullptr}),
      both(808, {readAt<Ch, i_t, GC_BRIDGE_ReadAnalyticalModuleNumberOfInjections>,
                 writeAt<Ch, i_t, GC_BRIDGE_WriteAnalyticalModuleNumberOfInjections>}),
      both(809, {readAt<Ch, r_t, GC_BRIDGE_ReadAnalyticalModuleOperatingPeriod>,
                 writeAt<Ch, r_t, GC_BRIDGE_WriteAnalyticalModuleOperatingPeriod>}),
      both(810, {readAt<Ch, r_t, GC_BRIDGE_ReadAnalyticalModuleMaxPress>,
                 writeAt<Ch, r_t, GC_BRIDGE_WriteAnalyticalModuleMaxPress>}),
      both(811, {readAt<Ch, r_t, GC_BRIDGE_ReadAnalyticalModuleMaxTemp>,
                 writeAt<Ch, r_t, GC_BRIDGE_WriteAnalyticalModuleMaxTemp>}),
      reads(812, {readAt<Ch, i_t, GC_BRIDGE_ReadAnalyticalModuleLogCksm>, nullptr}),
      both(813, {readAt<Ch, i_t, GC_BRIDGE_ReadAnalyticalModuleStructVerRO>,
                 writeAt<Ch, i_t, GC_BRIDGE_WriteAnalyticalModuleStructVerRO>}),
      both(814, {readAt<Ch, i_t, GC_BRIDGE_ReadAnalyticalModulePCBSerialNumber>,
                 writeAt<Ch, i_t, GC_BRIDGE_WriteAnalyticalModulePCBSerialNumber>}),
      both(815, {readAt<Ch, i_t, GC_BRIDGE_ReadAnalyticalModulePCBType>,
                 writeAt<Ch, i_t, GC_BRIDGE_WriteAnalyticalModulePCBType>}),
      both(816, {readAt<Ch, i_t, GC_BRIDGE_ReadAnalyticalModuleRevision>,
                 writeAt<Ch, i_t, GC_BRIDGE_WriteAnalyticalModuleRevision>}),
      both(826, {readAt<Ch, i_t, GC_BRIDGE_ReadAnalyticalModuleSerialNumber>,
                 writeAt<Ch, i_t, GC_BRIDGE_WriteAnalyticalModuleSerialNumber>}),
      both(827, {readAt<Ch, i_t, GC_BRIDGE_ReadAnalyticalModuleAMPartNumber>,
                 writeAt<Ch, i_t, GC_BRIDGE_WriteAnalyticalModuleAMPartNumber>}),
      both(828, {readAt<Ch, i_t, GC_BRIDGE_ReadAnalyticalModuleChanPartNumber>,
                 writeAt<Ch, i_t, GC_BRIDGE_WriteAnalyticalModuleChanPartNumber>}),
      both(869, {readAt<Ch, i_t, GC_BRIDGE_ReadAnalyticalModuleColumnType>,
                 writeAt<Ch, i_t, GC_BRIDGE_WriteAnalyticalModuleColumnType>}),
      both(870, {readMaxColumnTemp, writeMaxColumnTemp}),
      both(871, {readAt<Ch, i_t, GC_BRIDGE_ReadAnalyticalModuleColParm1>,
                 writeAt<Ch, i_t, GC_BRIDGE_WriteAnalyticalModuleColParm1>}),
      both(872, {readAt<Ch, i_t, GC_BRIDGE_ReadAnalyticalModuleColParm2>,
                 writeAt<Ch, i_t, GC_BRIDGE_WriteAnalyticalModuleColParm2>}),
      both(873, {readAt<Ch, i_t, GC_BRIDGE_ReadAnalyticalModuleColParm3>,
                 writeAt<Ch, i_t, GC_BRIDGE_WriteAnalyticalModuleColParm3>}),
      both(874, {readAt<Ch, SYS_INJ_TYPE_t, GC_BRIDGE_ReadAnalyticalModuleInjectorType>,
                 writeAt<Ch, SYS_INJ_TYPE_t, GC_BRIDGE_WriteAnalyticalModuleInjectorType>}),
      both(875, {readAt<Ch, SYS_DET_TYPE_t, GC_BRIDGE_ReadAnalyticalModuleDetectorType>,
                 writeAt<Ch, SYS_DET_TYPE_t, GC_BRIDGE_WriteAnalyticalModuleDetectorType>}),
      both(876, {readAt<Ch, i_t, GC_BRIDGE_ReadAnalyticalModuleTCDBoostFactor>,
                 writeValueAt<Ch, i_t, GC_BRIDGE_WriteAnalyticalModuleTCDBoostFactor>}),
      both(877, {readAt<Ch, i_t, GC_BRIDGE_ReadAnalyticalModuleFilamentResistance>,
                 writeAt<Ch, i_t, GC_BRIDGE_WriteAnalyticalModuleFilamentResistance>}),
      both(878, {readAt<Ch, Y, GC_BRIDGE_ReadAnalyticalModuleBackflushInstalled>,
                 writeValueAt<Ch, Y, GC_BRIDGE_WriteAnalyticalModuleBackflushInstalled>}),
      both(879, {readAt<Ch, Y, GC_BRIDGE_ReadAnalyticalModuleHeatedInjectorInstalled>,
                 writeAt<Ch, Y, GC_BRIDGE_WriteAnalyticalModuleHeatedInjectorInstalled>}),
      reads(889, {readAt<Ch, i_t, GC_BRIDGE_ReadAnalyticalModuleROCksm>, nullptr}),
      both(890, {readRow<i_t, GC_BRIDGE_ReadAnalyticalModuleUserDatum>,
                 writeRow<i_t, GC_BRIDGE_WriteAnalyticalModuleUserDatum>}),
  };
  // The mainboard dates fill the gaps left in the table above: 604 to 609 before row 610, and 619
  // to 636 before row 637.
  MAIN_DATE(604, FirstInstall);
  MAIN_DATE(607, LastInstall);
  MAIN_DATE(619, PCBProduction);
  MAIN_DATE(622, PCBCalibration);
  MAIN_DATE(625, PCBRepair);
  MAIN_DATE(628, Production);
  MAIN_DATE(631, Calibration);
  MAIN_DATE(634, Repair);
  // The channel controller's dates take 704 to 709 and 718 to 726, ending just before rows 710 and
  // 727.
  CHANNEL_DATE(704, Channel, FirstInstall);
  CHANNEL_DATE(707, Channel, LastInstall);
  CHANNEL_DATE(718, Channel, Production);
  CHANNEL_DATE(721, Channel, Calibration);
  CHANNEL_DATE(724, Channel, Repair);
  // The module's dates take 801 to 806, 817 to 825 and 880 to 888, between the single rows on
  // either side. A date added here needs three free numbers.
  CHANNEL_DATE(801, AnalyticalModule, FirstInstall);
  CHANNEL_DATE(804, AnalyticalModule, LastInstall);
  CHANNEL_DATE(817, AnalyticalModule, PCBProduction);
  CHANNEL_DATE(820, AnalyticalModule, PCBCalibration);
  CHANNEL_DATE(823, AnalyticalModule, PCBRepair);
  CHANNEL_DATE(880, AnalyticalModule, Production);
  CHANNEL_DATE(883, AnalyticalModule, Calibration);
  CHANNEL_DATE(886, AnalyticalModule, Repair);
  addDescriptionChars(o.parameters, std::make_index_sequence<kDescriptionChars>{});
  return o;
}

#undef MAIN_DATE
#undef CHANNEL_DATE

}  // namespace psroutes
