// The data-sheet operations that follow the common rules, made from their table
// (GC_DataSheetOps.def): reads from the cached records with the fixed values for a channel without
// one, and writes through the write procedure.
#include <ace/Log_Msg.h>

#include "GC_Bridge.h"
#include "GC_DataSheetBridge.h"
#include "GC_DataSheetSections.h"
#include "MathBridge.h"

// The channel and module forms use the name p_Channel directly, so they expand correctly only
// inside an operation that has a parameter of that name. The mainboard form needs none.
#define GC_EDS_RECORD_MAIN() GC_mainEds()
#define GC_EDS_RECORD_CHAN() GC_chanEds(p_Channel)
#define GC_EDS_RECORD_AM() GC_amEds(p_Channel)
#define GC_EDS_REC_MAIN GC_MAINEDS
#define GC_EDS_REC_CHAN GC_CHANEDS
#define GC_EDS_REC_AM GC_AMEDS
#define GC_EDS_SHEET_MAIN GC_EdsSheet::Main
#define GC_EDS_SHEET_CHAN GC_EdsSheet::Channel
#define GC_EDS_SHEET_AM GC_EdsSheet::Module
// The mainboard's operations have no channel parameter; 0 is the number gceds::find uses for that
// sheet as well.
#define GC_EDS_CHANNEL_MAIN 0
#define GC_EDS_CHANNEL_CHAN p_Channel
#define GC_EDS_CHANNEL_AM p_Channel

// The argument as written to the board and stored; false (logged) for a value the sheet cannot hold.
#define GC_EDS_CONVERT_INT(Op, arg) const i_t value = arg;
#define GC_EDS_CONVERT_BOOL(Op, arg) const bool value = arg;
// Expands to statements in the operation's own body: it declares the value that the later lambdas
// capture, and its return leaves the whole operation. A refused value therefore ends the call
// before the power-fail and service-mode checks and before any record is looked up.
#define GC_EDS_CONVERT_CHECKED(Op, arg, how)                                              \
  i_t value = 0;                                                                          \
  if (!gceds::how(arg, &value)) {                                                         \
    ACE_ERROR((LM_ERROR, "%t %s: value %f cannot be stored, nothing written\n", #Op, arg)); \
    return false;                                                                         \
  }
// The sheet holds quarter hours: 2.5 hours is written and stored as 10.
#define GC_EDS_CONVERT_HOURS(Op, arg) GC_EDS_CONVERT_CHECKED(Op, arg, quarterHours)
#define GC_EDS_CONVERT_ROUNDED(Op, arg) GC_EDS_CONVERT_CHECKED(Op, arg, rounded)

// The table's value is an expression placed where r is in scope, so it can read the record through
// that name. It is evaluated only after the null check; none is returned otherwise.
#define GC_EDS_READ(SHEET, Type, Op, value, none)            \
  Type GC_EDS_OP(SHEET, Op)(GC_EDS_ARG_##SHEET) {            \
    const GC_EDS_REC_##SHEET* r = GC_EDS_RECORD_##SHEET();   \
    if (r == nullptr) return none;                           \
    return value;                                            \
  }
// Both lambdas use the one converted value, so the board and the cached record get the same
// number. gceds::write runs the second only after the first returned 0, so a failed board write
// leaves the record's member as it was. The section named in the table row must be the one whose
// checksum covers the member, since only that checksum is renewed.
#define GC_EDS_WRITE(SHEET, HOW, Op, arg, field, member, section)                                       \
  bool GC_EDS_OP(SHEET, Op)(GC_EDS_WARG_##SHEET(GC_EDS_TYPE_##HOW arg)) {                                \
    GC_EDS_CONVERT_##HOW(Op, arg)                                                                       \
    return gceds::write(                                                                                \
        GC_EDS_SHEET_##SHEET, GC_EDS_CHANNEL_##SHEET, #Op, GC_EdsSection::section,                      \
        [&](const gceds::Target& t) { return GC_EDS_PORT_Write(t.channel, t.isCan, GC_EDSF_##field, value); }, \
        [&](void* rec) { static_cast<GC_EDS_REC_##SHEET*>(rec)->member = value; });                    \
  }
// A date has no conversion step: the three numbers go to the port as given, in the order day,
// month, year, and are stored together as one GC_EdsDate after the port returned 0.
#define GC_EDS_WRITE_DATE(SHEET, Op, field, member, section)                                              \
  bool GC_EDS_OP(SHEET, Op)(GC_EDS_WARG_##SHEET(i_t p_Day), i_t p_Month, i_t p_Year) {                   \
    return gceds::write(                                                                                  \
        GC_EDS_SHEET_##SHEET, GC_EDS_CHANNEL_##SHEET, #Op, GC_EdsSection::section,                        \
        [&](const gceds::Target& t) {                                                                     \
          return GC_EDS_PORT_WriteDate(t.channel, t.isCan, GC_EDSF_##field, p_Day, p_Month, p_Year);      \
        },                                                                                                \
        [&](void* rec) { static_cast<GC_EDS_REC_##SHEET*>(rec)->member = GC_EdsDate{p_Day, p_Month, p_Year}; }); \
  }
#include "GC_DataSheetOps.def"
