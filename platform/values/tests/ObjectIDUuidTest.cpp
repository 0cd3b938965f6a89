// Generated identifiers read back by an independent implementation: Python's uuid module.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>

#include "ChildProcess.h"
#include "ObjectID.h"

namespace {

TEST(ObjectID, PythonSeesVersionOneWithCurrentTimeStamp) {
  ObjectID id;
  const long long before = static_cast<long long>(std::time(nullptr));
  id.generateObjectID();
  const long long after = static_cast<long long>(std::time(nullptr));
  const std::string script =
      "import sys, uuid\n"
      "u = uuid.UUID(sys.argv[1])\n"
      "print((u.int >> 76) & 0xf, u.variant == uuid.RESERVED_NCS, (u.time - 0x01b21dd213814000) // 10000000)\n";
  testsupport::ChildProcess python({"/usr/bin/env", "python3", "-c", script, id.toString()->c_str()});
  ASSERT_TRUE(python.wait(std::chrono::seconds(20))) << python.err();
  ASSERT_EQ(python.exitCode(), 0) << python.err();
  std::istringstream out(python.out());
  int version = 0;
  std::string reservedVariant;
  long long seconds = 0;
  out >> version >> reservedVariant >> seconds;
  EXPECT_EQ(version, 1);
  EXPECT_EQ(reservedVariant, "True");
  // The stamp is taken at generation, so compare it with the clock around that moment, not after the
  // (possibly slow) interpreter start.
  EXPECT_GE(seconds, before - 1) << python.out();
  EXPECT_LE(seconds, after + 1) << python.out();
}

}  // namespace
