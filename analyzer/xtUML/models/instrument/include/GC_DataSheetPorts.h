#pragma once
// The one seam between the instrument domain and the boards' data-sheet memories: each read fills
// the cached record from the board and answers false when the board's memory could not be read
// (a byte that did not answer), so that nothing read from a dead memory is taken as data.
#include "GC_Classes.h"

bool GC_EDS_PORT_ReadMainboard(GC_MAINEDS* p_Record);
bool GC_EDS_PORT_ReadChannelController(i_t p_Channel, bool p_IsCan, GC_CHANEDS* p_Record);
bool GC_EDS_PORT_ReadAnalyticalModule(i_t p_Channel, bool p_IsCan, GC_AMEDS* p_Record);

// Every field of the board data sheets, by the name of its board accessor; channel 0 is the
// mainboard. The field list is the board layout's own (EdsFields.def).
enum GC_EdsField : int {
#define EDS_MAIN(kind, name, offset, section) GC_EDSF_##name,
#define EDS_CHAN(kind, name, offset, section, setting) GC_EDSF_##name,
#define EDS_AMI(kind, name, offset, section, setting, fallback) GC_EDSF_##name,
#define EDS_MAIN_ARRAY(name, offset, count, section) GC_EDSF_##name,
#define EDS_CHAN_ARRAY(name, offset, count, section) GC_EDSF_##name,
#define EDS_AMI_ARRAY(name, offset, count, section) GC_EDSF_##name,
#include "EdsFields.def"
#undef EDS_MAIN
#undef EDS_CHAN
#undef EDS_AMI
#undef EDS_MAIN_ARRAY
#undef EDS_CHAN_ARRAY
#undef EDS_AMI_ARRAY
  GC_EDSF_COUNT
};

// Board writes of one field: 0 when written, non-zero when the board refused or did not answer.
// The value is the field's own (a whole number, a flag as 0 or 1, or a coefficient); a date field
// takes day, month and year. A CAN channel (p_IsCan) is written through the hardware domain.
i_t GC_EDS_PORT_Write(i_t p_Channel, bool p_IsCan, GC_EdsField p_Field, r_t p_Value);
i_t GC_EDS_PORT_WriteDate(i_t p_Channel, bool p_IsCan, GC_EdsField p_Field, i_t p_Day, i_t p_Month, i_t p_Year);
// User bytes and column-description characters by index (the board decides an index outside).
int GC_EDS_PORT_ReadIndexed(i_t p_Channel, bool p_IsCan, GC_EdsField p_Field, i_t p_Index);
i_t GC_EDS_PORT_WriteIndexed(i_t p_Channel, bool p_IsCan, GC_EdsField p_Field, i_t p_Index, i_t p_Value);
// The module's 40 description characters into the record; false when the board did not answer.
bool GC_EDS_PORT_ReadColumnDescription(i_t p_Channel, bool p_IsCan, GC_COLDESCR* p_Record);
