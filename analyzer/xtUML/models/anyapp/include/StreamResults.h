/*
 * Keeps results per stream position, so a value can still be read after other streams have been
 * analysed. The copy function takes the normalisation result at the end of a cycle and spreads it
 * over three record classes, tied to their stream by StreamPos; the readers then look values up by
 * stream number. One macro list yields both the real fields of the stream record and the
 * declarations of their readers, which keeps the two in step. Callers hold the global data lock
 * around the copy and the reads, since both work on the same records.
 */
#pragma once
// The latest result of every sample stream: sample-wide values, component concentrations and alarm
// states of each stream position's latest run, copied at the end of each normalisation cycle, and the
// readers of ANYAPP_STRMRS. Readers give 0 (0.0, false) for a stream without records. All operations
// run under the global data lock.
#include "AnyAppDomain.h"

// The number selects the instances and the struct gives them their type, and the two are stated
// separately: ANYAPP_First returns an untyped pointer that its caller casts. A number paired with
// the wrong struct therefore still compiles, so keep each with the struct of the same name.
enum : Escher_ClassNumber_t {
  ANYAPP_STREAMPKRSLT_CLASS = 16,
  ANYAPP_STREAMALRSLT_CLASS = 17,
  ANYAPP_STREAMRSLT_CLASS = 18,
};

constexpr i_t ANYAPP_MAX_STREAM_RECORDS = 199;  // component and alarm records per stream and run
// With the full 199 records for every stream this comes to 32 x 199 = 6368 component records, and
// as many alarm records.
constexpr i_t ANYAPP_MAX_STREAMS = 32;          // stream positions the initial pools hold (they grow)

// One component of one stream; StreamPos and CompID together identify it, as the same component
// can occur in several streams. The struct gives its fields no defaults, so whoever creates a
// record has to fill them before they are read.
struct ANYAPP_STREAMPKRSLT {
  i_t StreamPos, CompID;
  r_t ESTDAmount, NormAmount;
};

// One alarm state of one stream, identified by StreamPos and AlarmIndex together. It is a copy, so
// a later change of the live alarm row does not show here until a cycle copies it again.
struct ANYAPP_STREAMALRSLT {
  i_t StreamPos, AlarmIndex;
  bool Alarm;
};

// Every real field of a stream record with its reader's name (without ANYAPP_STRMRS_op_ReadStream) and
// the name of the provided operation that calls it (without ANYAPP_BRIDGE_ReadStream).
#define ANYAPP_STREAM_REALS(X)                                                        \
  X(TotalESTD, TotalESTD, TotalESTD)                                                  \
  X(EMCompressibility, Compressibility, Compressibility)                              \
  X(EMWobbeSuperior, WobbeSuperior, WobbeSuperior)                                    \
  X(ISOHs, ISOHs, ISOHs)                                                              \
  X(ISOHi, ISOHi, ISOHi)                                                              \
  X(AbsDensReal, AbsDensReal, AbsDensReal)                                            \
  X(RelDensReal, RelDensReal, RelDensReal)                                            \
  X(ISOWobbeInferior, WobbeInferior, WobbeInferior)                                   \
  X(ASTMHvAct, BTUHvAct, BTUHvAct)                                                    \
  X(ASTMHvDry, BTUHvDry, BTUHvDry)                                                    \
  X(ASTMHvWet, BTUHvWet, BTUHvWet)                                                    \
  X(AbsDensIdeal, AbsDensIdeal, AbsDensIdeal)                                         \
  X(ASTMSpecVolume, BTUSpecVolume, BTUSpecVolume)                                     \
  X(ASTMHvActMJM3, BTUHvMJM3, BTUHvMJM3)                                              \
  X(ASTMhvAct, BTUhvAct, BTUhvAct)                                                    \
  X(ASTMhvDry, BTUhvDry, BTUhvDry)                                                    \
  X(ASTMhvWet, BTUhvWet, BTUhvWet)                                                    \
  X(ASTMhvActMJM3, BTUhvMJM3, BTUhvMJM3)                                              \
  X(EMDryCompressibility, DryCompressibility, DryCompressibility)                     \
  X(EMDryWobbeSuperior, DryWobbe, DryWobbe)                                           \
  X(EMMolarMass, MolarMass, MolarMass)                                                \
  X(EMDryMolarMass, DryMolarMass, DryMolarMass)                                       \
  X(EMSatuMolarMass, SatuMolarMass, SatuMolarMass)                                    \
  X(EMSatuCompressibility, SatuCompressibility, SatuCompressibility)                  \
  X(DryAbsDensReal, DryAbsDensReal, DryAbsDensReal)                                   \
  X(DryAbsDensIdeal, DryAbsDensIdeal, DryAbsDensIdeal)                                \
  X(DryRelDensIdeal, DryRelDensIdeal, DryRelDensIdeal)                                \
  X(RelDensIdeal, RelDensIdeal, RelDensIdeal)                                         \
  X(BTUDrySpecVolume, BTUDrySpecVolume, BTUDrySpecVolume)                             \
  X(BTUGPMTotal, BTUGPM, BTUGPM)                                                      \
  X(ISOHs_I, ISOHs_I, ISOHs_I)                                                        \
  X(ISOHi_I, ISOHi_I, ISOHi_I)                                                        \
  X(ISOHs_mol, ISOHs_Molar, ISOHs_Molar)                                              \
  X(ISOHi_mol, ISOHi_Molar, ISOHi_Molar)                                              \
  X(ISOHi_mass, ISOHi_MASS, ISOHi_MASS)                                               \
  X(ISOHs_mass, ISOHs_MASS, ISOHs_MASS)                                               \
  X(BTUHv_I, BTUHv_I, BTUHv_I)                                                        \
  X(BTUhv_I, BTUhv_I, BTUhv_I)                                                        \
  X(BTUHv_mass, BTUHv_MASS, BTUHv_Mass)                                               \
  X(BTUhv_mass, BTUhv_MASS, BTUhv_Mass)                                               \
  X(BTUHv_mol, BTUHv_Molar, BTUHv_Molar)                                              \
  X(BTUhv_mol, BTUhv_Molar, BTUhv_Molar)                                              \
  X(BTUDryGPMTotal, BTUDryGPM, BTUDryGPM)                                             \
  X(BTUDryHv_I, BTUDryHv_I, BTUDryHv_I)                                               \
  X(BTUDryhv_I, BTUDryhv_I, BTUDryhv_I)                                               \
  X(BTUDryHv_mass, BTUDryHv_MASS, BTUDryHv_Mass)                                      \
  X(BTUDryhv_mass, BTUDryhv_MASS, BTUDryhv_Mass)                                      \
  X(BTUDryHv_mol, BTUDryHv_Molar, BTUDryHv_Molar)                                     \
  X(BTUDryhv_mol, BTUDryhv_Molar, BTUDryhv_Molar)                                     \
  X(SatuAbsDensReal, SatuAbsDensReal, SatuAbsDensReal)                                \
  X(SatuAbsDensIdeal, SatuAbsDensIdeal, SatuAbsDensIdeal)                             \
  X(SatuRelDensIdeal, SatuRelDensIdeal, SatuRelDensIdeal)                             \
  X(EMSatuWobbeSuperior, SatuWobbe, SatuWobbe)                                        \
  X(ISOSatuWobbeInferior, SatuWobbeInferior, SatuWobbeInferior)                       \
  X(BTUSatuSpecVolume, BTUSatuSpecVolume, BTUSatuSpecVolume)                          \
  X(BTUSatuGPMTotal, BTUSatuGPM, BTUSatuGPM)                                          \
  X(ISOSatuHs_I, ISOSatuHs_I, ISOSatuHs_I)                                            \
  X(ISOSatuHi_I, ISOSatuHi_I, ISOSatuHi_I)                                            \
  X(ISOSatuHs_mol, ISOSatuHs_Molar, ISOSatuHs_Molar)                                  \
  X(ISOSatuHi_mol, ISOSatuHi_Molar, ISOSatuHi_Molar)                                  \
  X(ISOSatuHi_mass, ISOSatuHi_MASS, ISOSatuHi_MASS)                                   \
  X(ISOSatuHs_mass, ISOSatuHs_MASS, ISOSatuHs_MASS)                                   \
  X(BTUSatuHv_I, BTUSatuHv_I, BTUSatuHv_I)                                            \
  X(BTUSatuhv_I, BTUSatuhv_I, BTUSatuhv_I)                                            \
  X(BTUSatuHv_mass, BTUSatuHv_MASS, BTUSatuHv_Mass)                                   \
  X(BTUSatuhv_mass, BTUSatuhv_MASS, BTUSatuhv_Mass)                                   \
  X(BTUSatuHv_mol, BTUSatuHv_Molar, BTUSatuHv_Molar)                                  \
  X(BTUSatuhv_mol, BTUSatuhv_Molar, BTUSatuhv_Molar)                                  \
  X(ISOSatuHs, ISOSatuHs, ISOSatuHs)                                                  \
  X(ISOSatuHi, ISOSatuHi, ISOSatuHi)                                                  \
  X(DryRelDensReal, DryRelDensReal, DryRelDensReal)                                   \
  X(SatuRelDensReal, SatuRelDensReal, SatuRelDensReal)                                \
  X(ActWatMolar, ActWatMolar, ActWatMolar)                                            \
  X(ISOSatuWatMolar, ISOSatuWatMolar, ISOSatuWatMolar)                                \
  X(ASTMHvDryMJM3, BTUHvDryMJM3, BTUHvDryMJM3)                                        \
  X(ASTMHvWetMJM3, BTUHvWetMJM3, BTUHvWetMJM3)                                        \
  X(ASTMhvDryMJM3, BTUhvDryMJM3, BTUhvDryMJM3)                                        \
  X(ASTMhvWetMJM3, BTUhvWetMJM3, BTUhvWetMJM3)                                        \
  X(btuZAir, BTUZair, BTUZair)                                                        \
  X(ISOWobbeSuperiorIdeal, ISOWobbeSuperiorIdeal, ISOWobbeSuperiorIdeal)              \
  X(ISOSatuWobbeSuperiorIdeal, ISOSatuWobbeSuperiorIdeal, ISOSatuWobbeSuperiorIdeal)  \
  X(ISOWobbeInferiorIdeal, ISOWobbeInferiorIdeal, ISOWobbeInferiorIdeal)              \
  X(ISOSatuWobbeInferiorIdeal, ISOSatuWobbeInferiorIdeal, ISOSatuWobbeInferiorIdeal)

// The sample-wide values of one stream. The members written out by hand are those that are not
// real numbers or have no reader; the rest come from the list above. A new real value therefore
// needs one more row there, and field and reader declaration follow from it, while the reader's
// body and the provided operation need their own expansion or code.
struct ANYAPP_STREAMRSLT {
  i_t StreamPos;
  bool OverallAlarmStatus;
  i_t CalorificUnit;
  // Kept as specified; nothing sets or reads them.
  r_t ASTMSG, BTUDrySG, BTUSatuSG;
// READER and BRIDGE go unused here but must be accepted, because each row of the list passes three
// arguments. The first row becomes "r_t TotalESTD;".
#define ANYAPP_STREAM_FIELD(FIELD, READER, BRIDGE) r_t FIELD;
  // The order of the list is the order of the members. A row inserted in the middle shifts the
  // fields after it, which matters to code that relies on the layout or fills the struct by
  // position.
  ANYAPP_STREAM_REALS(ANYAPP_STREAM_FIELD)
#undef ANYAPP_STREAM_FIELD
};

// Only declared here; each extent needs exactly one definition in a source file.
extern Escher_Extent_t ANYAPP_STREAMPKRSLT_extent, ANYAPP_STREAMALRSLT_extent, ANYAPP_STREAMRSLT_extent;

// The copy of the normalisation cycle: the run's results into the records of its stream position
// (nothing for a position of 0 or below or an ignored calibration run).
void ANYAPP_CopyToStreamResults(ANYAPP_NORMRSLT* rslt);

// False means either that the stream's latest run had no alarm or that the stream has no records,
// and the caller cannot tell which from this value alone.
bool ANYAPP_STRMRS_op_ReadStreamOverallAlarm(i_t p_Stream);
// Declared by hand because the unit is an integer, whereas each row of the list becomes an r_t
// field and an r_t reader.
i_t ANYAPP_STRMRS_op_ReadStreamCalorieUnits(i_t p_Stream);
// READER is pasted as spelled onto the common prefix, so the second column has to be a valid
// ending of an identifier and unique in the list. FIELD plays no part in the name.
#define ANYAPP_STREAM_DECLARE_READER(FIELD, READER, BRIDGE) r_t ANYAPP_STRMRS_op_ReadStream##READER(i_t p_Stream);
// Field and reader names may differ: ASTMHvAct is read by ANYAPP_STRMRS_op_ReadStreamBTUHvAct.
// Some names differ only in the case of one letter, such as BTUHvAct and BTUhvAct, which are
// separate values, so a slip in case still compiles and returns the other one. A result of 0.0 can
// be a real result or a stream without records.
ANYAPP_STREAM_REALS(ANYAPP_STREAM_DECLARE_READER)
#undef ANYAPP_STREAM_DECLARE_READER
r_t ANYAPP_STRMRS_op_ReadStreamCompESTD(i_t p_CompNr, i_t p_Stream);
// The component comes first and the stream second, the reverse of the record's member order. Both
// are i_t, so a swap goes unnoticed by the compiler: (3, 2) asks for component 3 of stream 2.
r_t ANYAPP_STRMRS_op_ReadStreamCompNorm(i_t p_CompNr, i_t p_Stream);
// Takes the alarm index before the stream, like the component readers. False also covers a stream
// without records.
bool ANYAPP_STRMRS_op_ReadStreamAlarmIndex(i_t p_AlarmIndex, i_t p_Stream);
