#pragma once
// Small helpers shared by the stream tests: write with a fresh serializer, read from given bytes,
// load committed fixtures, and show bytes as hex in failure messages.
#include <functional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "InStream.h"
#include "OutStream.h"
#include "Serializer.h"
#include "TempRoot.h"

using Bytes = std::vector<unsigned char>;

inline Bytes writeBytes(const std::function<void(Serializer&)>& aWrite) {
  InStream lStream;
  Serializer lSer(&lStream, 0);
  aWrite(lSer);
  return Bytes(lStream.getData(), lStream.getData() + lStream.getSize());
}

// Reads with aRead and returns the read position reached.
inline long readBytes(const Bytes& aBytes, const std::function<void(const Serializer&)>& aRead) {
  OutStream lStream(true, const_cast<unsigned char*>(aBytes.data()), static_cast<long>(aBytes.size()));
  Serializer lSer(&lStream, 0);
  aRead(lSer);
  return lStream.getPosition();
}

inline Bytes fixture(const std::string& aName) {
  const std::string lText = testsupport::readFile(testsupport::sourcePath("general/tests/fixtures/" + aName));
  return Bytes(lText.begin(), lText.end());
}

inline Bytes fromHex(const std::string& aHex) {
  Bytes lBytes;
  std::string lDigits;
  for (char c : aHex) {
    if (c != ' ') lDigits += c;
  }
  for (size_t i = 0; i + 1 < lDigits.size(); i += 2) {
    lBytes.push_back(static_cast<unsigned char>(std::stoi(lDigits.substr(i, 2), nullptr, 16)));
  }
  return lBytes;
}

inline std::string hex(const Bytes& aBytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string lText;
  for (unsigned char b : aBytes) {
    lText += kDigits[b >> 4];
    lText += kDigits[b & 15];
  }
  return lText;
}
