#pragma once
// Two-tone beep pattern on the board's loudspeaker (interval timer channel 2 and the speaker gate),
// played once or repeatedly by a timer of the process's reactor. Port access goes through the
// host-actions seam (SystemActions).
#include <ace/Event_Handler.h>
#include <ace/Recursive_Thread_Mutex.h>

class SpeakerController : public ACE_Event_Handler {
 public:
  SpeakerController();
  SpeakerController(long aFrequencyA, long aFrequencyB, long aDurationA, long aDurationB, long aDelayA, long aDelayB);
  // Copies the pattern and the period; a running controller is restarted with them.
  SpeakerController& operator=(const SpeakerController& aObject);
  ~SpeakerController() override;

  // Frequencies in hertz; durations, delays and the period in microseconds.
  void setFrequencyA(long aFrequency) { mFrequencyA = aFrequency; }
  void setFrequencyB(long aFrequency) { mFrequencyB = aFrequency; }
  void setDurationA(long aDuration) { mDurationA = aDuration; }
  void setDurationB(long aDuration) { mDurationB = aDuration; }
  void setDelayA(long aDelay) { mDelayA = aDelay; }
  void setDelayB(long aDelay) { mDelayB = aDelay; }
  // 0 or less plays the pattern once.
  void setDeltaT(long aDeltaT) { mDeltaT = aDeltaT; }

  // 0 scheduled (or already running), -1 when the reactor refused.
  long start();
  // 0 stopped, -1 when nothing was scheduled or the reactor did not cancel.
  long stop();

  // Plays the pattern once; 0, or -1 without port permission.
  int handle_timeout(const ACE_Time_Value& current_time, const void* act = nullptr) override;

  static const unsigned char mPortTimer2a = 0x43;  // interval timer command port
  static const unsigned char mPortTimer2b = 0x42;  // timer channel 2 data port
  static const unsigned char mPortSpeaker = 0x61;  // speaker control port

 private:
  SpeakerController(const SpeakerController&) = delete;

  bool retrievePermissionOnPort(unsigned long aPort, unsigned long aNum);
  bool releasePermissionOnPort(unsigned long aPort, unsigned long aNum);
  void setValueToPort(unsigned char aPort, unsigned short aValue);
  unsigned char getValueFromPort(unsigned short aPort);
  void getHiLoBytes(unsigned int aByte, unsigned int& aLow, unsigned int& aHigh);
  void speakerConnect();
  void speakerDisconnect();
  void setFrequency(unsigned int aFrequency);
  void sleep_i(unsigned int aDuration);
  void generateBeep(long aFrequencyA, long aDurationA, long aDelayA, long aFrequencyB, long aDurationB,
                    long aDelayB);
  void playTone(long aFrequency, long aDuration, long aDelay);

  long mFrequencyA;
  long mFrequencyB;
  long mDurationA;
  long mDurationB;
  long mDelayA;
  long mDelayB;
  long mTimerID;
  long mDeltaT;
  // Whether the scheduled timer repeats; a single expiry clears mTimerID once it has played.
  bool mPeriodic;
  ACE_Recursive_Thread_Mutex mLock;
};
