// Which names the remote-file service takes as files of its folder, and how refused ones are logged.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "RfileRoot.h"

namespace {

struct NameCase {
  const char* why;
  std::string field;  // the 256-byte field's bytes up to its end or NUL
  bool valid;
};

std::string field256(const std::string& text) {
  std::string f(256, '\0');
  std::memcpy(&f[0], text.data(), std::min<std::size_t>(text.size(), 256));
  return f;
}

TEST(RfileNames, OnlyOneComponentInsideTheField) {
  const NameCase cases[] = {
      {"plain", "CHROM.DAT", true},
      {"lower case and spaces", "my file.txt", true},
      {"255 bytes fit with the NUL", std::string(255, 'a'), true},
      {"dots inside a name", "..hidden..", true},
      {"parent", "..", false},
      {"self", ".", false},
      {"empty", "", false},
      {"climbs out", "../x", false},
      {"absolute", "/etc/passwd", false},
      {"sub-folder", "a/b", false},
      {"256 bytes without NUL", std::string(256, 'b'), false},
      {"control character", "bad\x01name", false},
      {"newline", "two\nlines", false},
      {"delete character", "x\x7fy", false},
      {"high bytes are names too", "caf\xc3\xa9", true},
  };
  for (const NameCase& c : cases) {
    const std::string f = field256(c.field);
    EXPECT_EQ(rfile::nameValid(f.data(), f.size()), c.valid) << c.why;
  }
  EXPECT_FALSE(rfile::nameValid(nullptr, 256));
}

TEST(RfileNames, EscapedForTheLog) {
  const std::string f = field256("a\x01\\b\xff");
  EXPECT_EQ(rfile::nameEscaped(f.data(), f.size()), "a\\x01\\x5cb\\xff");
  const std::string full(256, 'z');
  EXPECT_EQ(rfile::nameEscaped(full.data(), full.size()).size(), 256u);  // never beyond the field
}

}  // namespace
