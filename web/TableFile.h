#pragma once
// The JSON files the table downloads read.
#include <cstddef>

#include <rapidjson/document.h>

// A table file is a few KiB; anything above this is refused before parsing.
constexpr std::size_t TABLE_FILE_LIMIT = 1024 * 1024;

// Reads and parses the file into `doc`: -1 when it cannot be opened, else 0. A file that is too large,
// unreadable or not valid JSON leaves `doc` null (the download reports the format error). Parsed without
// recursion, so deep nesting cannot exhaust the stack.
int parseTableFile(const char* path, rapidjson::Document& doc);
// The same for bytes already in memory.
void parseTableText(const char* data, std::size_t size, rapidjson::Document& doc);
