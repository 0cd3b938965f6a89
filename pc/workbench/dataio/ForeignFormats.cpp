/*
 * Converts channel windows to and from text files. An import goes from readText through LineSource
 * to one number per row, and AddChromPoints puts the values in a window emptied for them; an
 * export builds its whole text in memory and passes it to writeText last. This file work runs
 * inside trapped, which turns a standard exception into a message and false, from which the
 * importing and exporting methods derive 0 or -1. The free functions parse numbers and build event
 * text without touching a window.
 */
#include "ForeignFormats.h"

#include "Cp1252.h"
#include "GenericNumber.h"
#include "GenericText.h"
#include "IInstrument.h"
#include "PcFileIo.h"
#include "RuntimeError.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

namespace workbench::dataio {

namespace {

constexpr std::int32_t kDivisionByZero = 11;
// A text file of these formats: four channels at the point limit, each point line with room to spare
// (a Nimbra line of a long time text and a value is under 40 bytes).
constexpr std::size_t kLargestTextFile = 16u * 1024 * 1024;
const char* const kCrLf = "\r\n";

// Half to even, held to the 32-bit range (beyond it an overflow, as the points are 32-bit).
std::int32_t roundToInt32(double value) {
  const double r = std::nearbyint(value);
  // The test is negated so that NaN, which fails both comparisons, also counts as overflow; the
  // cast below would be undefined for it. 2.5 becomes 2, 3.5 becomes 4, and 3000000000 throws.
  if (!(r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max()))
    throw RuntimeError(RuntimeError::Overflow);
  return static_cast<std::int32_t>(r);
}

std::length_error tooManyPoints() {
  return std::length_error("The file holds more than " + std::to_string(kMaxTextChannelPoints) +
                           " points for a channel, more than the instrument records in its longest run.");
}

std::string readText(const std::string& file) {
  struct stat st {};
  // An oversized regular file is refused before any of it is read, with its size in the message.
  // When stat fails or the path is no regular file, ReadWhole decides, with the same limit.
  if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > kLargestTextFile)
    throw std::length_error("The file holds " + std::to_string(st.st_size) + " bytes, more than a chromatogram text file of " +
                            std::to_string(kMaxTextChannelPoints) + " points per channel can hold.");
  const std::vector<std::uint8_t> bytes = PcFileIo::ReadWhole(file, kLargestTextFile);
  return Cp1252::toUtf8(std::string(bytes.begin(), bytes.end()));
}

void writeText(const std::string& file, const std::string& utf8) {
  const std::string ansi = Cp1252::fromUtf8(utf8);
  PcFileIo::SaveImage(file, std::vector<std::uint8_t>(ansi.begin(), ansi.end()));
}

// The lines of a file in order (CrLines), taken from its text as they are asked for; running past
// the last one is "Input past end of file".
class LineSource {
 public:
  // The spans are offsets into text_, so they are computed from the member; the parameter has been
  // moved from by then.
  explicit LineSource(std::string text) : text_(std::move(text)), lines_(WorkbenchGeneric::CrLineSpans(text_)) {}
  std::string next() {
    if (atEnd()) throw RuntimeError(RuntimeError::InputPastEndOfFile);
    const WorkbenchGeneric::LineSpan& span = lines_[next_++];
    return text_.substr(span.begin, span.end - span.begin);
  }
  bool atEnd() const { return next_ >= lines_.size(); }
  // The lines not taken yet.
  std::size_t left() const { return lines_.size() - next_; }

 private:
  // Must stay declared before lines_, because members are initialised in declaration order and
  // lines_ is computed from this one.
  std::string text_;
  std::vector<WorkbenchGeneric::LineSpan> lines_;
  std::size_t next_ = 0;
};

// Empty fields are kept so that positions stay fixed: "a", two tabs and "b" give three fields. An
// empty line gives one empty field, so the result has at least one element.
std::vector<std::string> tabFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

std::string withDot(std::string text, const vocabulary::NumberStyle& style) {
  // The search resumes one place after a match, since the dot put there is one character long
  // whatever the separator's length. A text that already uses a dot still passes under a ","
  // style.
  if (style.decimalSeparator != "." && !style.decimalSeparator.empty()) {
    for (std::size_t at = text.find(style.decimalSeparator); at != std::string::npos;
         at = text.find(style.decimalSeparator, at + 1))
      text.replace(at, style.decimalSeparator.size(), ".");
  }
  return text;
}

}  // namespace

namespace {

// The end of the number starting at `at` (sign, digits, ".", digits, exponent), or `at` when no
// digit comes.
std::size_t numberEnd(const std::string& text, std::size_t at) {
  const std::size_t begin = at;
  // The cast matters: isdigit is undefined for a negative char, and UTF-8 text has bytes above
  // 127.
  const auto digit = [&text](std::size_t k) { return k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])); };
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  bool digits = false;
  while (digit(at)) ++at, digits = true;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (digit(at)) ++at, digits = true;
  }
  if (!digits) return begin;
  // An exponent counts only when a digit follows. In "12E+" the end stays at 2, just after the 12,
  // and WholeNumber then refuses the text for its remainder.
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    std::size_t e = at + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    if (digit(e)) {
      while (digit(e)) ++e;
      at = e;
    }
  }
  return at;
}

// The number's text in the classic form, whatever the process locale is.
double classicNumber(const std::string& text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double value = 0;
  in >> value;
  return in.fail() ? 0 : value;
}

}  // namespace

std::optional<double> WholeNumber(const std::string& text, const vocabulary::NumberStyle& style) {
  const std::string dotted = withDot(text, style);
  const std::size_t first = dotted.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const std::size_t last = dotted.find_last_not_of(' ');
  const std::size_t end = numberEnd(dotted, first);
  // The number must reach the last non-blank character. With "," as separator, "1,234.5" becomes
  // "1.234.5"; its number ends at 5 while last + 1 is 7, so the text is refused.
  if (end == first || end != last + 1) return std::nullopt;
  const double value = classicNumber(dotted.substr(first, end - first));
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

bool IsRateNot100Hz(double t0, double t1) {
  // The times are in minutes, so this product is in seconds and its reciprocal in Hz. A step of
  // 1/6000 minute gives 0.01 and thus 100; times written as 0 and 0.000167 give about 99.8, which
  // still rounds to 100.
  const double minutes = (t1 - t0) * 60;
  if (minutes == 0) throw RuntimeError(kDivisionByZero);
  return std::nearbyint(1 / minutes) != 100;
}

// isOnOff is set to true here but never to false, so the caller must start it at false. Switching
// events come in pairs that share a code: 6 and 7 both map to 1000, with the values 1 and 0.
std::int32_t MapEventCode(std::int16_t number, double& value, bool& isOnOff) {
  struct Row {
    std::int32_t code;
    int onOff;  // -1 keeps the value; 1 or 0 replaces it
  };
  // Index: event number - 1.
  static const Row kMap[51] = {
      {0, -1},   {5, -1},   {1, -1},   {2, -1},   {101, -1}, {1000, 1}, {1000, 0}, {6, -1},   {402, -1},
      {401, -1}, {404, -1}, {403, -1}, {10, 1},   {10, 0},   {201, -1}, {202, -1}, {203, -1}, {104, 1},
      {104, 0},  {501, 1},  {501, 0},  {350, 1},  {350, 0},  {301, 1},  {301, 0},  {306, 1},  {306, 0},
      {302, 1},  {302, 0},  {307, 1},  {307, 0},  {303, 1},  {303, 0},  {304, 1},  {304, 0},  {351, -1},
      {352, -1}, {7, -1},   {320, 1},  {320, 0},  {321, 1},  {321, 0},  {322, 1},  {322, 0},  {323, 1},
      {323, 0},  {324, 1},  {324, 0},  {325, 1},  {325, 0},  {8, -1}};
  if (number < 1 || number > 51) return 0;
  const Row& row = kMap[number - 1];
  if (number == 1) value /= 60;
  if (row.onOff >= 0) {
    value = row.onOff;
    isOnOff = true;
  }
  return row.code;
}

std::string ConsoleEventText(const std::vector<ConsoleEvent>& rows, const vocabulary::NumberStyle& style) {
  std::string text = std::string("PAR RDN 1") + kCrLf + "PAR CBL 1" + kCrLf + "PAR URT 1" + kCrLf + "PAR SPK 1.0" +
                     kCrLf + "PAR DT  " + GeneralNumber(1.0 / 6000, false, style) + kCrLf + "PAR T0  0" + kCrLf;
  for (const ConsoleEvent& row : rows) {
    if (row.eventId <= 0) continue;
    double value = row.value;
    bool onOff = false;
    // A row with number 6, start 90 and value 5 gets code 1000, time 90 / 60 = 1.5, ONOFF and
    // value 1; the stored 5 is dropped. A number above 51 still gets a line, with code 0.
    const std::int32_t code = MapEventCode(row.eventId, value, onOff);
    text += "EVT " + std::to_string(code) + " " + GeneralNumber(row.startTime / 60.0f, true, style) + " " +
            (onOff ? "ONOFF " : "VAL ") + GeneralNumber(value, false, style) + kCrLf;
  }
  return text;
}

FactorAnswer ReadMultiplyFactor(const std::string& text, const vocabulary::NumberStyle& style) {
  FactorAnswer answer;
  const std::optional<double> number = WholeNumber(text, style);
  if (!number) return answer;
  // Tested before rounding: what passes is below 2147483647 and rounds to at most that, so the
  // cast below stays in range. 2147483646.7 is accepted as 2147483647.
  if (*number >= 2147483647.0) {
    answer.kind = FactorAnswer::Refused;
    return answer;
  }
  // Below the 32-bit range the factor is held at its lowest value.
  const double r = std::nearbyint(*number);
  answer.factor = r < std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::min()
                                                               : static_cast<std::int32_t>(r);
  answer.kind = FactorAnswer::Accepted;
  return answer;
}

// RuntimeError keeps its own number; other standard exceptions, such as the length_error of the
// size limits, are shown as InvalidProcedureCall with their text. The handlers only record, and
// the message follows once they are left. Exceptions of other types pass through to the caller.
bool ForeignFormats::trapped(const std::string& start, const std::function<void()>& body) {
  std::int32_t number = 0;
  std::string description;
  try {
    body();
    return true;
  } catch (const RuntimeError& e) {
    number = e.number();
    description = e.description();
  } catch (const std::exception& e) {
    number = RuntimeError::InvalidProcedureCall;
    description = e.what();
  }
  p_.messages.show(start + std::to_string(number) + kCrLf + description, workbench::MsgButtons::OK,
                   workbench::MsgIcon::Critical, "");
  return false;
}

// --- Tallis ---------------------------------------------------------------------------------

std::int32_t ForeignFormats::ImportTallisAsc(const std::string& file) {
  // LineSource only moves forward, so the order of reads is the file layout: version, filler,
  // counts, four more lines, then the points of one channel after the other, one per line.
  const bool done = trapped("ImportTallisAsc : Runtime error nr ", [&] {
    LineSource lines(readText(file));
    const std::string first = lines.next();
    const std::size_t colon = first.find(':');
    std::string versionText = colon == std::string::npos ? std::string() : first.substr(colon + 1);
    versionText = versionText.substr(0, versionText.find(':'));
    const std::int32_t version = roundToInt32(WorkbenchGeneric::LeadingNumber(versionText));
    const int countLine = version < 3 ? 11 : version == 3 ? 12 : 14;
    for (int line = 2; line < countLine; ++line) lines.next();
    const std::vector<std::string> fields = tabFields(lines.next());
    std::int32_t counts[4] = {0, 0, 0, 0};
    // Field 0 is the line's label, so the first channel's count is in field 1. Channels without a
    // field keep 0 and are skipped below.
    for (std::size_t c = 0; c < 4; ++c)
      if (c + 1 < fields.size()) counts[c] = roundToInt32(WorkbenchGeneric::LeadingNumber(fields[c + 1]));
    for (int skip = 0; skip < 4; ++skip) lines.next();
    // The counts only say how the lines divide among the channels: a channel takes the points the
    // file holds, and its view is set for those. Fewer than announced still ends in "Input past end
    // of file" once they are appended.
    std::int32_t present[4] = {0, 0, 0, 0};
    std::size_t left = lines.left();
    for (std::size_t c = 0; c < 4; ++c) {
      if (counts[c] <= 0) continue;
      // With counts of 600 and 600 but 900 lines left, the first channel gets 600 and the second
      // 300.
      present[c] = static_cast<std::int32_t>(std::min<std::size_t>(static_cast<std::size_t>(counts[c]), left));
      left -= static_cast<std::size_t>(present[c]);
      // Checked before any window is emptied, so a file refused here leaves the channels as they
      // were.
      if (present[c] > kMaxTextChannelPoints) throw tooManyPoints();
    }
    for (std::int32_t c = 1; c <= 4; ++c) {
      const std::int32_t count = counts[c - 1];
      if (count <= 0) continue;
      ChromWindowPort* window = p_.windows.Emptied(c);
      if (!window) throw RuntimeError(RuntimeError::ObjectVariableNotSet);
      window->SetRunviewParams(2, present[c - 1], 0);
      window->SelectOpenFast(true);
      std::vector<std::int32_t> points;
      // Sized by the lines present, not the announced count, so that a wrong huge count does not
      // reserve a huge block.
      points.reserve(static_cast<std::size_t>(present[c - 1]));
      try {
        // Runs to the announced count, not to the lines present. In the example of 900 lines,
        // reading the 301st point of the second channel throws; the handler keeps its 300 points,
        // and the import returns -1 with the first channel complete.
        for (std::int32_t n = 0; n < count; ++n)
          points.push_back(roundToInt32(WorkbenchGeneric::LeadingNumber(lines.next())));
      } catch (...) {
        // What was read before the failure stays in the window.
        window->AddChromPoints(points.data(), static_cast<std::int32_t>(points.size()));
        window->SelectOpenFast(false);
        throw;
      }
      window->AddChromPoints(points.data(), count);
      window->SelectOpenFast(false);
    }
  });
  return done ? 0 : -1;
}

void ForeignFormats::ExportToTallisAsc(const std::string& file) {
  // Each open window adds one column to the per-channel header lines, and the points follow in the
  // same window order. A closed channel leaves no gap: with 2 and 4 open, ImportTallisAsc reads
  // the columns back as channels 1 and 2.
  trapped("ExportToTallisAsc : Runtime error nr ", [&] {
    std::vector<ChromWindowPort*> open;
    for (std::int32_t c = 1; c <= 4; ++c)
      if (ChromWindowPort* w = p_.windows.Open(c)) open.push_back(w);
    if (open.empty()) return;
    const std::string title = p_.title ? p_.title() : std::string();
    std::string rate = "Sampling Rate:\t", counts = "Total Data Points:\t", xTitle = "X Axis Title:",
                yTitle = "Y Axis Title:", xMult = "X Axis Multiplier:", yMult = "Y Axis Multiplier:";
    for (ChromWindowPort* w : open) {
      rate += "100.000000\t";
      // ImportTallisAsc divides the point lines by these counts, so each must equal the number of
      // points written for its window below.
      counts += std::to_string(w->GetChromTotalPoints()) + "\t";
      xTitle += "\tSeconds";
      yTitle += "\tx10nV";
      xMult += "\t1.000000";
      yMult += "\t1";
    }
    std::string text;
    const auto line = [&text](const std::string& s) { text += s + kCrLf; };
    line("Version:\t3");
    line("Maxchannels:\t" + std::to_string(open.size()));
    line("Sample ID:\t" + title);
    line("Vial Number:\tN/A");
    line("Data File:\t" + file);
    line("Method:\t" + title);
    line("Volume:\tN/A");
    line("Petreat Name:\t(None)");
    line("User Name\t" + title);
    line("Acquisition Date and Time:\t" + (p_.now ? p_.now() : std::string()));
    line(rate + "Hz");
    line(counts + "Pts.");
    line(xTitle);
    line(yTitle);
    line(xMult);
    line(yMult);
    for (ChromWindowPort* w : open)
      for (std::int32_t point : w->Points()) line(vocabulary::PlainInteger(point));
    writeText(file, text);
  });
}

// --- Nimbra ---------------------------------------------------------------------------------

std::int32_t ForeignFormats::ImportNimbraAsc(const std::string& file, std::int32_t channel, std::int32_t factor) {
  const vocabulary::NumberStyle style = p_.style ? p_.style() : vocabulary::NumberStyle{};
  ChromWindowPort* window = nullptr;
  std::vector<std::int32_t> points;
  // Used at the normal end and again after a failure, which is why window and points live outside
  // the trapped body. Clearing the points keeps a second call from appending them twice.
  const auto flush = [&] {
    if (window && !points.empty()) window->AddChromPoints(points.data(), static_cast<std::int32_t>(points.size()));
    points.clear();
  };
  const bool done = trapped("ImportNimbraAsc: Runtime error nr ", [&] {
    LineSource lines(readText(file));
    // The heading line, which is not parsed for numbers. An empty line ends the loop, so an empty
    // heading means nothing is imported.
    std::string last = lines.next();
    ChromWindowPort* fast = p_.windows.Open(channel);
    if (fast) fast->SelectOpenFast(true);
    int accepted = 0;
    double t0 = 0;
    std::int32_t firstValue = 0;
    while (!last.empty() && !lines.atEnd()) {
      last = lines.next();
      if (last == " ") continue;
      const std::size_t tab = last.find('\t');
      if (tab == std::string::npos) continue;
      const std::optional<double> time = WholeNumber(last.substr(0, tab), style);
      const std::optional<double> number = WholeNumber(last.substr(tab + 1), style);
      // A row without two numbers is passed over; it neither ends the import nor counts as
      // accepted.
      if (!time || !number) continue;
      // Rounded only after multiplying: factor 10 and value 1.25 give 12.5, stored as 12. A
      // product beyond 32 bits ends the import.
      const std::int32_t value = roundToInt32(static_cast<double>(factor) * *number);
      // The first row is held back because the rate needs two times. The window is emptied at the
      // second one, so a file with fewer than two usable rows does not empty the channel.
      if (++accepted == 1) {
        t0 = *time;
        firstValue = value;
        continue;
      }
      if (accepted == 2) {
        // Only the first interval is tested, and before emptying, so equal times throw while the
        // old points are still there. After the message the import goes on; the times themselves
        // are not stored.
        if (IsRateNot100Hz(t0, *time))
          p_.messages.show("Nimbra file is not 100Hz, but wil be converted to textfile 100Hz.",
                           workbench::MsgButtons::OK, workbench::MsgIcon::Critical, "");
        window = p_.windows.Emptied(channel);
        if (!window) throw RuntimeError(RuntimeError::ObjectVariableNotSet);
        window->SelectOpenFast(true);
        points.push_back(firstValue);
      }
      // The vector holds accepted - 1 values here, so at the throw it has exactly the limit, and
      // the flush after trapped appends those.
      if (accepted > kMaxTextChannelPoints) throw tooManyPoints();
      points.push_back(value);
    }
    // Taken before flush, which empties the vector.
    const auto appended = static_cast<std::int32_t>(points.size());
    flush();
    // With fewer than two accepted rows window is null; the fast flag is then taken back from the
    // window found open at the start, and its view is left alone.
    if (ChromWindowPort* w = window ? window : fast) {
      w->SelectOpenFast(false);
      if (window) w->SetRunviewParams(2, appended, 0);
    }
  });
  if (done) return 0;
  // What was read before the failure stays in the window.
  flush();
  if (window) window->SelectOpenFast(false);
  return -1;
}

std::int32_t ForeignFormats::ExportNimbra(const std::string& file, std::int32_t channel) {
  const bool done = trapped("ExportToNimbraAsc: Runtime error nr ", [&] {
    ChromWindowPort* window = p_.windows.Open(channel);
    if (!window || window->GetChromTotalPoints() == 0) return;
    const vocabulary::NumberStyle style = p_.style ? p_.style() : vocabulary::NumberStyle{};
    std::string text = std::string("Time\tValue") + kCrLf;
    std::int32_t n = 0;
    // Point n gets the time n / 6000 in minutes, the 100 Hz step, so point 600 stands at 0.1.
    // ImportNimbraAsc drops the heading line written above.
    for (std::int32_t point : window->Points())
      text += GeneralNumber(n++ / 6000.0, false, style) + "\t" + std::to_string(point) + kCrLf;
    writeText(file, text);
  });
  return done ? 0 : -1;
}

// --- Integration console --------------------------------------------------------------------

std::vector<ConsoleEvent> MethodConsoleEvents(IInstrument& instrument, std::int32_t channel) {
  std::vector<ConsoleEvent> rows;
  // Each level may be null: without events for the method or the channel the list is empty.
  // Missing rows are skipped, so a place in the list need not match the row number.
  const auto all = instrument.DMethIntEvents();
  const auto events = all ? all->Channel(channel) : nullptr;
  if (!events) return rows;
  for (std::int32_t i = 1; i <= 30; ++i) {
    const auto row = events->Events(i);
    if (row) rows.push_back({row->EventID(), row->StartTime(), row->Value()});
  }
  return rows;
}

// Also gives -1 without an input port, for a channel that is not open and after a failed write.
// The result does not cover how the console itself fares.
std::int32_t ForeignFormats::ExportConsole(const std::string& file) {
  if (!p_.input) return -1;
  const std::optional<std::string> answer =
      p_.input->InputBox("Enter channel number", "Export Nimbra Integrate Console", "1");
  const std::optional<double> number =
      answer ? WholeNumber(*answer, p_.style ? p_.style() : vocabulary::NumberStyle{}) : std::nullopt;
  // Rounded half to even before the range test: 1.5 and 2.5 both select channel 2, while 0.5
  // becomes 0 and is refused. Text that is no number also becomes 0.
  const double channel = number ? std::nearbyint(*number) : 0;
  if (!(channel >= 1 && channel <= 4)) {
    // A cancelled prompt is the user's choice; a wrong answer is told.
    if (answer) p_.messages.show("Wrong channel number", workbench::MsgButtons::OK, workbench::MsgIcon::None, "");
    return -1;
  }
  const std::int32_t c = static_cast<std::int32_t>(channel);
  ChromWindowPort* window = p_.windows.Open(c);
  if (!window) {
    p_.messages.show("The channel you selected does not exist", workbench::MsgButtons::OK,
                     workbench::MsgIcon::Information, "");
    return -1;
  }
  const bool written = trapped("ExportToIntegrateConsole: Runtime error nr ", [&] {
    const vocabulary::NumberStyle style = p_.style ? p_.style() : vocabulary::NumberStyle{};
    // Fetched once, so that the count on the first line agrees with the lines after it.
    const std::vector<std::int32_t> points = window->Points();
    std::string text = vocabulary::PlainInteger(static_cast<std::int64_t>(points.size())) + kCrLf;
    for (std::int32_t point : points) text += vocabulary::PlainInteger(point) + kCrLf;
    writeText(file, text);
    writeText(file + ".ievt", ConsoleEventText(p_.events ? p_.events(c) : std::vector<ConsoleEvent>{}, style));
  });
  if (!written) return -1;
  if (p_.console) p_.console(file);
  return 0;
}

}  // namespace workbench::dataio
