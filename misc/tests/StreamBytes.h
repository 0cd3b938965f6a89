#pragma once
// Writes objects into the serialized stream and reads them back, as the network would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InStream.h"
#include "OutStream.h"
#include "RemoteObject.h"
#include "Serializer.h"

typedef std::vector<unsigned char> Bytes;

inline Bytes bodyOf(const Serializable& aObject) {
  InStream lIn;
  Serializer lSer(&lIn, 1);
  aObject.serialize(lSer);
  return Bytes(lIn.getData(), lIn.getData() + lIn.getSize());
}

// As sent in a reply: presence flag, type name, body.
inline Bytes remoteObjectOf(const RemoteObject* aObject) {
  InStream lIn;
  Serializer lSer(&lIn, 1);
  lSer.serialize(aObject);
  return Bytes(lIn.getData(), lIn.getData() + lIn.getSize());
}

// Reads a body into aObject; returns the bytes left unread.
inline long readBody(Serializable& aObject, const Bytes& aBytes) {
  Bytes lCopy(aBytes);
  OutStream lOut(lCopy.data(), static_cast<long>(lCopy.size()), false);
  Serializer lSer(&lOut, 1);
  aObject.deserialize(lSer);
  return lOut.getRemaining();
}

inline RemoteObject* readRemoteObject(const Bytes& aBytes) {
  Bytes lCopy(aBytes);
  OutStream lOut(lCopy.data(), static_cast<long>(lCopy.size()), false);
  Serializer lSer(&lOut, 1);
  RemoteObject* lObject = nullptr;
  lSer.deserialize(lObject);
  return lObject;
}

inline void appendInt32(Bytes& aBytes, int aValue) {
  for (int i = 0; i < 4; ++i) aBytes.push_back(static_cast<unsigned char>(static_cast<unsigned>(aValue) >> (8 * i)));
}

// What printHtml-style code writes to standard output while aPrint runs.
template <typename Fn>
std::string capturedStdout(Fn aPrint) {
  testing::internal::CaptureStdout();
  aPrint();
  return testing::internal::GetCapturedStdout();
}
