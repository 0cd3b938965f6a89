#pragma once
// webjson's one-action sections on a controller connection: stream selection, single and calibration
// run, automation start and stop, and solution load.
#include "SectionBase.h"

// Command numbers of the parameter server these sections and the table and alarm sections run.
enum WebCommand : unsigned long {
  CMD_START_RUN = 0,
  CMD_STOP_RUN = 1,
  CMD_START_AUTOMATION = 16,
  CMD_STOP_AUTOMATION = 17,
  CMD_APPEND_DEFAULT_SEQUENCE_STEP = 19,
  CMD_CLEAR_SEQUENCE_TABLE = 22,
  CMD_PEKR_CLEAR_ALL_CALIBRATION_LEVELS = 26,
  CMD_RESET_ALL_ALARMS = 35,
};

class SecStream : public SectionBase {
 public:
  void init(ParameterMap* aMap, unsigned long aHandle) override;
  void setArgument(int n) override;
  int writeGC() override;

 private:
  int stream = 0;
};

class SecSingleRun : public SectionBase {
 public:
  void init(ParameterMap* aMap, unsigned long aHandle) override;
  void setArgument(int n) override;
  int writeGC() override;

 protected:
  int stream = 0;
};

class SecCalibRun : public SecSingleRun {
 public:
  void init(ParameterMap* aMap, unsigned long aHandle) override;
};

class SecAutoRun : public SectionBase {
 public:
  void init(ParameterMap* aMap, unsigned long aHandle) override;
  int writeGC() override;
};

class SecAbortRun : public SectionBase {
 public:
  void init(ParameterMap* aMap, unsigned long aHandle) override;
  void setArgument(int n) override { mode = n; }
  int writeGC() override;

 private:
  int mode = 0;  // 0: stop the run, then automation; else automation only
};

class SecSolutionLoad : public SectionBase {
 public:
  void init(ParameterMap* aMap, unsigned long aHandle) override;
  void setArgument(int n) override;
  int writeGC() override;

 private:
  int slot = 0;
};
