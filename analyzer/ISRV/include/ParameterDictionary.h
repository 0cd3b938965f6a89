#pragma once
// The parameter server's dictionary: every parameter, command, status and object number it knows,
// generated from ParameterDictionary.json (tools/generate_dictionary.py checks the file at build time).
//
// A parameter row covers one number or a run of numbers (a text travels one character per number;
// indexed values have one number per index). A row is either only named (it has a row in the name
// table but the server does not serve it yet) or served, with its kind, addressing, limits and rights.
#include <cstddef>
#include <cstdint>
#include <string>

namespace pd {

enum class Kind : std::uint8_t { Int, Real, Flag, Char, Enum };

// What the method, channel or step of a parameter address means for a row.
enum class Address : std::uint8_t {
  Ignored,   // any value accepted, not used
  Channel,   // channel number
  Index,     // index into a list (alarm, component, history item)
  Position,  // character position of a text
  Item,      // item of a table row (Modbus conversion table: method 0-3)
  Point,     // calibration point
  Slot,      // solution slot
  Table,     // which of several tables
  Line,      // sequence line
  Peak,      // peak of the channel's peak table
  Row,       // table row
  Battery,   // battery number
  Restart    // 0 restarts the processor afterwards
};

struct Addressing {
  Address as;
  std::int32_t low, high;  // accepted range; unused for Ignored
};

// When a write is accepted.
enum class Mode : std::uint8_t { Any, Service, NoRun, Idle, NoSequence };

// Client tags: who reads or writes the number.
enum Client : std::uint8_t { Pc = 1, Web = 2, Modbus = 4, Lcd = 8, Legacy = 16, Archive = 32 };

struct Parameter {
  std::uint32_t first, last;  // one number, or a run
  const char* name;           // the code name; for a run the common part, followed by (number - less)
  std::uint32_t less;
  bool run;
  const char* listName;  // the name table's text (for a run its common part); null: no row there
  bool served;           // false: named only, the server answers "unknown parameter"
  // Served rows only from here on.
  Kind kind;
  Addressing method, channel, step;
  const char* readRoute;   // key of the owner that answers a read; null: not readable
  const char* writeRoute;  // key of the owner that takes a write; null: read-only
  double lower, upper;     // static limits of a written value
  double defaultValue;
  double precision;
  long units;
  bool writable;
  bool readerPlus;       // a class-4 connection may write it
  std::uint8_t writers;  // bit per connection class (0 controller, 2 developer, 3 service)
  Mode mode;
  const char* action;    // the effect of a write, null when it only stores
  bool secret;           // never logged, shown or traced
  bool logged;           // a changed value goes to the archive's change records
  std::uint8_t clients;  // Client bits
  const std::int32_t* enumValues;
  std::uint8_t enumCount;
  const char* limitSource;  // key of the owner of the current limits; null: the static ones
  const char* unitName;     // the value's unit ("degC", "s", "min", "kPa", ...); null: none. `units` is its code

  bool isReal() const { return kind == Kind::Real; }
  bool writableBy(unsigned long connectionClass) const {
    return writable && connectionClass < 8 && (writers & (1u << connectionClass)) != 0;
  }
};

struct Command {
  std::uint32_t number;
  const char* name;
  const char* listName;  // null: no row in the name table
  const char* route;     // null: listed, but no effect: answered "unknown command"
  Addressing channel;
  Mode mode;
  bool readerPlus;  // a class-4 connection may run it
};

struct Status {
  std::uint32_t code;
  const char* name;
  const char* meaning;
};

struct Object {
  std::uint32_t number;
  const char* name;  // the object's type name
  const char* builder;
};

template <typename Row>
struct Table {
  const Row* rows;
  std::size_t count;
  const Row* begin() const { return rows; }
  const Row* end() const { return rows + count; }
};

// The generated tables, in number order.
Table<Parameter> parameterRows();
Table<Command> commandRows();
Table<Status> statusRows();
Table<Object> objectRows();

// The row holding `number` (named or served), or null.
const Parameter* findParameter(std::uint32_t number);
// The row holding `number` if the server serves it, else null.
const Parameter* servedParameter(std::uint32_t number);
// servedParameter for the items of one batch: a row found is kept, and numbers it holds are answered
// without a search (the registers of one request often read neighbouring numbers of one run).
class ServedRows {
 public:
  const Parameter* find(std::uint32_t number) {
    if (last_ != nullptr && number >= last_->first && number <= last_->last) return last_;
    const Parameter* row = servedParameter(number);
    if (row != nullptr) last_ = row;
    return row;
  }

 private:
  const Parameter* last_ = nullptr;
};
const Command* findCommand(std::uint32_t number);
const Status* findStatus(std::uint32_t code);

// The code name of `number` within its row.
std::string codeName(const Parameter& row, std::uint32_t number);

// The name table's text for a parameter or command number, or the default text:
// "Read/Write Parameter N" for parameters, "ExecuteCmd Parameter N" for commands.
std::string idName(std::int32_t number, bool isCommand);

// Status of writing (real, integer) to a served row: 0, or 18 above / 19 below its limits.
// The row's kind picks the value; a real must be finite, an enumeration one of its values, and a
// character 0 (end) or 32-126, 128-255 (control codes would break the texts' line-based files).
std::uint32_t checkWrite(const Parameter& row, double real, long integer);

}  // namespace pd
