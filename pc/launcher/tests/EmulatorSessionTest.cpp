// The launcher's one emulator over the stand-in program: one per instrument, refused for another,
// noticed when it ends by itself, ended on Close.
#include "EmulatorSession.h"
#include "PcTestEnv.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <thread>

namespace launcher {
namespace {

using namespace std::chrono_literals;

TEST(EmulatorSession, OnePerInstrumentAnotherRefusedCloseEndsIt) {
  testsupport::PcTestEnv env;
  ::setenv("STUB_MODE", "stay", 1);
  EmulatorSession session;
  std::string message;
  EXPECT_EQ(session.Serial(), 0);
  ASSERT_EQ(session.Open(12345, {STUB_PROGRAM}, env.root(), message), EmulatorSession::Outcome::Started) << message;
  const pid_t first = session.Pid();
  EXPECT_EQ(session.Open(12345, {STUB_PROGRAM}, env.root(), message), EmulatorSession::Outcome::AlreadyRunning);
  EXPECT_EQ(session.Pid(), first) << "no second emulator";
  EXPECT_EQ(session.Open(777, {STUB_PROGRAM}, env.root(), message), EmulatorSession::Outcome::Another);
  EXPECT_EQ(message,
            "Error. There might be another emulator session open. Please close this first from the right click menu "
            "and try again.");
  EXPECT_EQ(session.Serial(), 12345);
  session.Close(1s);
  EXPECT_FALSE(session.Running());
  EXPECT_EQ(session.Serial(), -1);
  // Signal 0 delivers nothing and only asks whether the pid exists. A child that has ended but was
  // not waited for would still answer, so Close must also have reaped it.
  EXPECT_EQ(::kill(first, 0), -1) << "the emulator is gone";
  ::unsetenv("STUB_MODE");
}

TEST(EmulatorSession, AnEmulatorThatEndsByItselfFreesTheSession) {
  testsupport::PcTestEnv env;
  ::setenv("STUB_MODE", "crash", 1);
  EmulatorSession session;
  std::string message;
  ASSERT_EQ(session.Open(12345, {STUB_PROGRAM}, env.root(), message), EmulatorSession::Outcome::Started) << message;
  // Waits at most 500 x 10 ms = 5 s and leaves the loop as soon as Running() notices the end.
  for (int i = 0; i < 500 && session.Running(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(session.Serial(), -1);
  ::setenv("STUB_MODE", "stay", 1);
  EXPECT_EQ(session.Open(777, {STUB_PROGRAM}, env.root(), message), EmulatorSession::Outcome::Started) << message;
  session.Close(1s);
  ::unsetenv("STUB_MODE");
}

TEST(EmulatorSession, AFailedStartResetsTheSession) {
  EmulatorSession session;
  std::string message;
  EXPECT_EQ(session.Open(12345, {"/nowhere/AnalyzerEmulator", "-ProConfig", "x.cfg"}, "", message),
            EmulatorSession::Outcome::Failed);
  // The part after the colon is the system's text for the failed start, so the caller can show the
  // message as it is.
  EXPECT_EQ(message, "Cannot start /nowhere/AnalyzerEmulator: No such file or directory");
  EXPECT_EQ(session.Serial(), -1);
  EXPECT_FALSE(session.Running());
}

}  // namespace
}  // namespace launcher
