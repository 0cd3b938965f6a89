#include "Speaker.h"

#include <ace/Guard_T.h>
#include <ace/Log_Msg.h>
#include <ace/Reactor.h>
#include <ace/Time_Value.h>

#include <ctime>

#include "SystemActions.h"

namespace {
// Input clock of the interval timer in hertz.
const unsigned int kTimerClock = 1193180;
// Channel 2, low byte then high byte, square wave, binary counting.
const unsigned char kTimer2SquareWave = 0xB6;
// Timer-2 gate and speaker data.
const unsigned char kSpeakerBits = 0x03;
}  // namespace

SpeakerController::SpeakerController() : SpeakerController(0, 0, 0, 0, 0, 0) {}

SpeakerController::SpeakerController(long aFrequencyA, long aFrequencyB, long aDurationA, long aDurationB,
                                     long aDelayA, long aDelayB)
    : mFrequencyA(aFrequencyA),
      mFrequencyB(aFrequencyB),
      mDurationA(aDurationA),
      mDurationB(aDurationB),
      mDelayA(aDelayA),
      mDelayB(aDelayB),
      mTimerID(-1),
      mDeltaT(-1),
      mPeriodic(false) {}

SpeakerController& SpeakerController::operator=(const SpeakerController& aObject) {
  if (this == &aObject) return *this;
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(mLock);
  mFrequencyA = aObject.mFrequencyA;
  mFrequencyB = aObject.mFrequencyB;
  mDurationA = aObject.mDurationA;
  mDurationB = aObject.mDurationB;
  mDelayA = aObject.mDelayA;
  mDelayB = aObject.mDelayB;
  mDeltaT = aObject.mDeltaT;
  if (mTimerID != -1) {
    stop();
    start();
  }
  return *this;
}

// Under the lock, so a beep still playing in the reactor's thread (also the single one, whose timer
// id is already cleared) ends before the controller goes away.
SpeakerController::~SpeakerController() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(mLock);
  if (mTimerID != -1) stop();
}

long SpeakerController::start() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(mLock);
  if (mTimerID != -1) {
    ACE_ERROR((LM_ERROR, "SpeakerController::start: Controller already started!\n"));
    return 0;
  }
  // A period of 0 or less is a single expiry, due at once.
  mPeriodic = mDeltaT > 0;
  const ACE_Time_Value period = mPeriodic ? ACE_Time_Value(0, mDeltaT) : ACE_Time_Value::zero;
  const long id = ACE_Reactor::instance()->schedule_timer(this, nullptr, period, period);
  if (id == -1) {
    ACE_ERROR((LM_ERROR, "SpeakerController::start: Unable to schedule_timer with the reactor\n"));
    return -1;
  }
  mTimerID = id;
  return 0;
}

long SpeakerController::stop() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(mLock);
  if (mTimerID == -1) return -1;
  if (ACE_Reactor::instance()->cancel_timer(mTimerID, nullptr, 1) == 1) {
    mTimerID = -1;
    return 0;
  }
  ACE_ERROR((LM_ERROR, "SpeakerController::stop: Error during stopping the Controller!\n"));
  return -1;
}

int SpeakerController::handle_timeout(const ACE_Time_Value&, const void*) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(mLock);
  // A single expiry, or a failed beep (the reactor then drops the timer), leaves nothing scheduled:
  // the controller can be started again.
  if (!mPeriodic) mTimerID = -1;
  if (!retrievePermissionOnPort(mPortSpeaker, 32)) {
    ACE_ERROR((LM_ERROR, "SpeakerController::handle_timeout: could not retrieve 0x61 I/O permissions\n"));
    mTimerID = -1;
    return -1;
  }
  if (!retrievePermissionOnPort(mPortTimer2b, 2)) {
    releasePermissionOnPort(mPortSpeaker, 32);
    ACE_ERROR((LM_ERROR, "SpeakerController::handle_timeout: could not retrieve 0x42 I/O permissions\n"));
    mTimerID = -1;
    return -1;
  }
  generateBeep(mFrequencyA, mDurationA, mDelayA, mFrequencyB, mDurationB, mDelayB);
  if (!releasePermissionOnPort(mPortSpeaker, 32) || !releasePermissionOnPort(mPortTimer2b, 2)) {
    ACE_ERROR((LM_ERROR, "SpeakerController::handle_timeout: could not release I/O permissions\n"));
    mTimerID = -1;
    return -1;
  }
  return 0;
}

bool SpeakerController::retrievePermissionOnPort(unsigned long aPort, unsigned long aNum) {
  return systemActions().ioPortAccess(static_cast<unsigned>(aPort), static_cast<unsigned>(aNum), true) == 0;
}

bool SpeakerController::releasePermissionOnPort(unsigned long aPort, unsigned long aNum) {
  return systemActions().ioPortAccess(static_cast<unsigned>(aPort), static_cast<unsigned>(aNum), false) == 0;
}

void SpeakerController::setValueToPort(unsigned char aPort, unsigned short aValue) {
  systemActions().writeIoPort(aPort, static_cast<std::uint8_t>(aValue & 0xFF));
}

unsigned char SpeakerController::getValueFromPort(unsigned short aPort) { return systemActions().readIoPort(aPort); }

void SpeakerController::getHiLoBytes(unsigned int aByte, unsigned int& aLow, unsigned int& aHigh) {
  aLow = aByte & 0xFF;
  aHigh = (aByte >> 8) & 0xFF;
}

void SpeakerController::speakerConnect() {
  setValueToPort(mPortSpeaker, static_cast<unsigned char>(getValueFromPort(mPortSpeaker) | kSpeakerBits));
}

void SpeakerController::speakerDisconnect() {
  setValueToPort(mPortSpeaker, static_cast<unsigned char>(getValueFromPort(mPortSpeaker) & ~kSpeakerBits));
}

void SpeakerController::setFrequency(unsigned int aFrequency) {
  const unsigned int divisor = kTimerClock / aFrequency;
  unsigned int low = 0, high = 0;
  getHiLoBytes(divisor, low, high);
  setValueToPort(mPortTimer2a, kTimer2SquareWave);
  setValueToPort(mPortTimer2b, static_cast<unsigned short>(low));
  setValueToPort(mPortTimer2b, static_cast<unsigned short>(high));
}

void SpeakerController::sleep_i(unsigned int aDuration) {
  timespec request;
  request.tv_sec = static_cast<time_t>(aDuration / 1000000u);
  request.tv_nsec = static_cast<long>(aDuration % 1000000u) * 1000L;
  nanosleep(&request, nullptr);  // an interrupted sleep is not resumed
}

// A tone with a frequency of 0 or less, or one too large for the unsigned argument of setFrequency
// (it would arrive as 0), cannot be programmed: the divisor would divide by zero. It stays silent
// for its duration, so the pattern keeps its timing.
void SpeakerController::playTone(long aFrequency, long aDuration, long aDelay) {
  const unsigned int duration = aDuration > 0 ? static_cast<unsigned int>(aDuration) : 0u;
  const unsigned int delay = aDelay > 0 ? static_cast<unsigned int>(aDelay) : 0u;
  if (aFrequency > 0 && static_cast<unsigned long>(aFrequency) <= 0xFFFFFFFFul) {
    setFrequency(static_cast<unsigned int>(aFrequency));
    speakerConnect();
    sleep_i(duration);
    speakerDisconnect();
  } else {
    sleep_i(duration);
  }
  sleep_i(delay);
}

void SpeakerController::generateBeep(long aFrequencyA, long aDurationA, long aDelayA, long aFrequencyB,
                                     long aDurationB, long aDelayB) {
  playTone(aFrequencyA, aDurationA, aDelayA);
  playTone(aFrequencyB, aDurationB, aDelayB);
}
