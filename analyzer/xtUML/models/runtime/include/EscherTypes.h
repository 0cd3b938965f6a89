#pragma once
// Scalar types of the model runtime and the model's value types, named as the generated domain code uses them.
#include <cstdint>

typedef std::uint8_t Escher_DomainNumber_t;
typedef std::uint8_t Escher_StateNumber_t;
typedef std::uint8_t Escher_EventNumber_t;
typedef std::uint8_t Escher_EventFlags_t;
typedef std::uint16_t Escher_ClassNumber_t;
typedef std::uint16_t Escher_InstanceIndex_t;
typedef std::uint16_t Escher_Generation_t;
typedef std::uint32_t Escher_size_t;
typedef std::uint32_t Escher_ClassSize_t;
typedef std::uint64_t Escher_TimeStamp_t;  // model clock, ms
typedef std::uint64_t Escher_uSec_t;       // durations, microseconds
typedef std::int32_t Escher_Date_t;        // seconds since 1970

// Model value types.
typedef std::int32_t i_t;
typedef double r_t;
typedef char c_t;

// The domains the runtime knows. Their numbers index every per-domain table (dispatch, trace flags).
enum : Escher_DomainNumber_t {
  RUNMODE_DOMAIN_ID = 0,
  ANYAPP_DOMAIN_ID = 1,
  LUI_DOMAIN_ID = 2,
  TZ_DOMAIN_ID = 3,
  GC_DOMAIN_ID = 4,
  PM_DOMAIN_ID = 5,
  HDW_DOMAIN_ID = 6,
  TCD_DOMAIN_ID = 7,
  IgnoredTS_DOMAIN_ID = 8,   // no classes; only writes bridge-trace lines
  SYSTEM_DOMAIN_COUNT = 9,   // the domains of the analyser program
  ESCHER_MAX_DOMAINS = 16,   // room for domains added by other programs (the emulator)
};

// Every instance of a class with an instance state machine begins with this record
// (struct X : Escher_InstanceBase_t { ...attributes... }).
struct Escher_InstanceBase_t {
  Escher_StateNumber_t current_state;
  // Changes each time the record is created or freed, so an event made for an earlier occupant of
  // the record is told apart from one for the instance living in it now.
  Escher_Generation_t generation;
};
typedef Escher_InstanceBase_t* Escher_iHandle_t;

// State of a deleted instance: out of range for every state machine.
constexpr Escher_StateNumber_t ESCHER_DELETED_STATE = 255;
