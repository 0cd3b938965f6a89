#pragma once
// The configurator's own command line: "/I<serial>" and "/M<mode word>" in either order, with or
// without a blank between them, as the launcher writes it ("/I4711/Mcontrol"). Both switches are
// case-sensitive; the mode word is not.
#include <cstdint>
#include <optional>
#include <string>

namespace configurator {

// The line used when the process is given none: instrument 0, and no role beyond read-only.
constexpr const char* kDefaultCommandLine = "/I0/Mreadonly";

// The serial behind the first "/I": the leading decimal number of the trimmed text up to the next
// blank, rounded to 32 bits; 0 when the text has none. Nothing when "/I" is missing.
std::optional<std::int32_t> ParseSerial(const std::string& line);

struct ModeWord {
  std::string word;        // trimmed and lower-cased
  std::int16_t userType;   // 4 research, 3 control, 2 service, 1 readonly; 0 for any other word
};
// The word behind the first "/M"; nothing when "/M" is missing.
std::optional<ModeWord> ParseMode(const std::string& line);

// Takes the launcher's role token "/T<token>" (with the blank before it) out of the line and
// returns it; "" when there is none. The token never reaches a parser or a log.
std::string TakeRoleToken(std::string& line);

// The process's arguments as one line, joined by single blanks.
std::string JoinArguments(int argc, const char* const* argv);

}  // namespace configurator
