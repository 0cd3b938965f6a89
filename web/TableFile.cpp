/*
 * Reads a table file in 64 KiB blocks until a short block marks its end, then hands the text to
 * the in-memory parser.
 */
#include "TableFile.h"

#include <cstdio>
#include <string>

void parseTableText(const char* data, std::size_t size, rapidjson::Document& doc) {
  doc.SetNull();
  if (size > TABLE_FILE_LIMIT) return;
  rapidjson::Document parsed;
  parsed.Parse<rapidjson::kParseIterativeFlag>(data, size);
  // Parsing goes into a local document, so a syntax error cannot leave half a table in doc.
  if (!parsed.HasParseError()) doc.Swap(parsed);
}

int parseTableFile(const char* path, rapidjson::Document& doc) {
  doc.SetNull();
  std::FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
  if (file == nullptr) return -1;
  std::string text;
  char buffer[64 * 1024];
  bool tooLarge = false, failed = false;
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
    text.append(buffer, n);
    // Checked after each block, so memory use stays bounded for a huge file.
    if (text.size() > TABLE_FILE_LIMIT) {
      tooLarge = true;
      break;
    }
    if (n < sizeof buffer) {
      failed = std::ferror(file) != 0;
      break;
    }
  }
  std::fclose(file);
  if (!tooLarge && !failed) parseTableText(text.data(), text.size(), doc);
  return 0;
}
