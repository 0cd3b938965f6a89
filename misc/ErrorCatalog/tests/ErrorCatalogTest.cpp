/*
 * Pins what getErrorCatalog writes for a code: the exact wording, the length, the cutting and the
 * behaviour under threads. word() runs the form without a size and returns the result as a string;
 * the byte-exact, length and thread tests use it, while the cut test calls the sized form
 * directly. Outside the thread loop, buffers are filled with 'x' before the call, so a NUL found
 * in them was written by that call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ErrorCatalog.h"

namespace {

// Through the caller's-buffer form, into a heap buffer of exactly 90 bytes so that ASan sees any
// byte written past it.
std::string word(int code) {
  std::unique_ptr<char[]> buffer(new char[ERROR_CATALOG_TEXT_SIZE]);
  std::memset(buffer.get(), 'x', ERROR_CATALOG_TEXT_SIZE);
  getErrorCatalog(code, buffer.get());
  const void* end = std::memchr(buffer.get(), '\0', ERROR_CATALOG_TEXT_SIZE);
  EXPECT_NE(end, nullptr) << code;
  // Without a NUL, building a string from the pointer would read past the buffer, so the failed
  // check yields an empty string instead.
  return end == nullptr ? std::string() : std::string(buffer.get());
}

struct Case {
  int code;
  const char* text;
};

TEST(ErrorCatalog, WordsCodesByteExact) {
  // Division truncates toward zero, so the parts of a negative code are negative too: -12345 gives
  // class -1, channel -2 and number -345. Channel 0 adds nothing to the text, 1 to 4 add "on
  // channel", and other values follow a question mark, as in 45012 with ?5.
  const Case cases[] = {
      {10005, "Recoverable error 10005 'TCD calibrating'  "},
      {11005, "Recoverable error 11005 'TCD calibrating' on channel 1  "},
      {5, " 5 'TCD calibrating'  "},
      {32059, "Fatal error 32059 'unknown error 59 ' on channel 2  "},
      {30994, "Fatal error 30994 'Internal Software Error, Reset!'  "},
      {45012, "unknown error 45012 'Injector temperature fault' ?5  "},
      {0, " 0 'OK'  "},
      {-12345, "unknown error -12345 'unknown error -345 ' ?-2  "},
      {95, " 95 'Internal Software Error, Reset!'  "},
      {96, " 96 'Internal Software Error, Reset!'  "},
      {97, " 97 'Internal Software Error, Reset!'  "},
      {98, " 98 'unknown error 98 '  "},
      {993, " 993 'unknown error 993 '  "},
      {999, " 999 'Internal Software Error, Reset!'  "},
      {21077, "Critical error 21077 'EDS MainBoard read error ' on channel 1  "},
      {24094, "Critical error 24094 'CAN message send error' on channel 4  "},
      {14058, "Recoverable error 14058 'Equilibrating Temperature zones.' on channel 4  "},
      {29001, "Critical error 29001 'Init passed' ?9  "},
      {40000, "unknown error 40000 'OK'  "},
      {43006, "unknown error 43006 'Pressure too low' on channel 3  "},
      {-1, " -1 'unknown error -1 '  "},
      {-1999, " -1999 'unknown error -999 ' ?-1  "},
      {INT_MAX, "unknown error 2147483647 'unknown error 647 ' on channel 3  "},
      {INT_MIN, "unknown error -2147483648 'unknown error -648 ' ?-3  "},
      {2147391083, "unknown error 2147391083 'Transfer line column-detector temperature fault' on channel 1  "},
  };
  for (const Case& c : cases) EXPECT_EQ(word(c.code), c.text) << c.code;
}

// Every code of the sweep fits the 90-byte buffer; the longest texts come from the largest classes
// and the instrument's own codes stay one shorter.
TEST(ErrorCatalog, LengthsOverTheWholeRangeStayWithinTheBuffer) {
  std::vector<std::int64_t> classes;
  for (int c = -214748; c <= -214740; ++c) classes.push_back(c);
  for (int c = -5; c <= 5; ++c) classes.push_back(c);
  for (int c = 214740; c <= 214748; ++c) classes.push_back(c);
  std::vector<std::int64_t> codes = {INT_MIN, INT_MAX};
  for (std::int64_t c : classes)
    for (std::int64_t ch = -9; ch <= 9; ++ch)
      for (std::int64_t n = -999; n <= 999; ++n) {
        // Worked out in 64 bits because the outer classes overflow an int: class 214748, channel 9
        // and number 999 give 2147489999, above INT_MAX, which is dropped below. Negative channels
        // reach into the class beneath: class 214740, channel -9 and number 83 give 2147391083.
        const std::int64_t code = c * 10000 + ch * 1000 + n;
        if (code >= INT_MIN && code <= INT_MAX) codes.push_back(code);
      }
  std::unique_ptr<char[]> buffer(new char[ERROR_CATALOG_TEXT_SIZE]);
  std::size_t longest = 0, longestInstrument = 0;
  int longestCode = 0;
  for (std::int64_t code64 : codes) {
    const int code = static_cast<int>(code64);
    // Refilled for each code, or a NUL left by the previous text could hide a missing one.
    std::memset(buffer.get(), 'x', ERROR_CATALOG_TEXT_SIZE);
    getErrorCatalog(code, buffer.get());
    const void* end = std::memchr(buffer.get(), '\0', ERROR_CATALOG_TEXT_SIZE);
    ASSERT_NE(end, nullptr) << code;
    const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(end) - buffer.get());
    if (length > longest) longest = length, longestCode = code;
    // Split again from the code, as the loop's parts may have borrowed from each other: 2147391083
    // was built from class 214740 but splits into class 214739, channel 1 and number 83.
    const int cls = code / 10000, channel = code % 10000 / 1000, number = code % 1000;
    if (cls >= 1 && cls <= 3 && channel >= 0 && channel <= 4 && number >= 0)
      longestInstrument = std::max(longestInstrument, length);
  }
  EXPECT_EQ(longest, 89u) << longestCode;
  // These 89 characters and the NUL fill the 90 bytes exactly. 11083 has the same message name,
  // but "Recoverable error 11083" is 23 characters against 24 for "unknown error 2147391083".
  EXPECT_EQ(word(2147391083).size(), 89u);
  EXPECT_EQ(longestInstrument, 88u);
  EXPECT_EQ(word(11083).size(), 88u);
}

struct CutCase {
  std::size_t size;
  const char* text;
};

// New callers pass their buffer's size: the text is cut within it and always ends with a NUL.
TEST(ErrorCatalog, SizedFormCutsWithinTheBuffer) {
  // The full text has 56 characters, so 57 bytes hold it with its NUL, 56 lose the last space, and
  // 18 leave room for the 17 characters of "Recoverable error".
  const CutCase cases[] = {
      {128, "Recoverable error 11005 'TCD calibrating' on channel 1  "},
      {57, "Recoverable error 11005 'TCD calibrating' on channel 1  "},
      {56, "Recoverable error 11005 'TCD calibrating' on channel 1 "},
      {18, "Recoverable error"},
      {1, ""},
  };
  for (const CutCase& c : cases) {
    std::unique_ptr<char[]> buffer(new char[c.size]);
    std::memset(buffer.get(), 'x', c.size);
    getErrorCatalog(11005, buffer.get(), c.size);
    EXPECT_EQ(std::string(buffer.get()), c.text) << c.size;
  }
  char untouched = 'x';
  getErrorCatalog(11005, &untouched, 0);
  EXPECT_EQ(untouched, 'x');
  getErrorCatalog(11005, nullptr, 10);
  getErrorCatalog(11005, nullptr);
}

// The analyser calls it from several threads: each gets its own code's text, never a mix.
TEST(ErrorCatalog, ThreadsGetTheirOwnTexts) {
  const int codes[] = {10005, 21077, 32059, 45012, -12345, 2147391083, 13083, 994};
  // Must equal the number of codes, because each thread uses its index in codes, expected and
  // mismatches.
  constexpr int kThreads = 8;
  constexpr int kCalls = 100000;
  std::vector<std::string> expected;
  for (int code : codes) expected.push_back(word(code));
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      char buffer[ERROR_CATALOG_TEXT_SIZE];
      for (int i = 0; i < kCalls; ++i) {
        getErrorCatalog(codes[t], buffer);
        // Each thread writes only its own element, and the elements are read after the joins, so
        // the counters need no lock.
        if (expected[t] != buffer) ++mismatches[t];
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << codes[t];
}

}  // namespace
