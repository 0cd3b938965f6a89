/*
 * Turns values from a shared parameter map into fixed-size texts and prints them as HTML tables.
 * The caller runs init, reads the map, then calls printHtml, which runs buildStrings,
 * getColumnDescriptions and printSection in that order. Texts and CSS class names are kept in
 * members, so printSection needs neither the map nor the connection.
 */
#pragma once
// The "GC Status" block: the four channels' temperatures, pressures and detectors, then the
// instrument's sample line, cabinet, automation, stream, state and standing error.
#include "ColumnDescriptions.h"
#include "HtmlSection.h"

// Number of entries the status block binds.
constexpr int STATUS_PAGE_ENTRIES = 67;

class Status : public HtmlSection {
 public:
  explicit Status(unsigned long handle);
  ~Status() override;

  void init(ParameterMap& aMap) override;
  void printHtml(const ParameterMap& aMap, int aUnused) override;

  void buildStrings(const ParameterMap& aMap);
  void printGC_State(int value, const ParameterMap& aMap);
  void printAutoState(int value);
  void getColumnDescriptions();
  static void convertGasType(int gas, char* text, std::size_t size);

 private:
  // Holds character arrays only, which lets the constructor clear all four channels with one
  // memset.
  struct Channel {
    char mAM_SerialNumber[32];
    char mCarrierGas[32];
    char mCSSCarrierGas[64];
    char mColumnHeader[64];
    char mCSSColumnHeader[64];
    char mCSSClassSetpoint[64];
    char mCSSClassActual[64];
    char mColumnTemp[128], mInjTemp[128], mPress[128];
    char mColumnTempSP[128], mInjTempSP[128], mPressSP[128];
    char mAutoZero[128];
    char mDetState[64], mDetCalibrated[64];
  };
  void buildChannel(const ParameterMap& aMap, int n);
  void printSection() const;

  Channel mChannel[4];
  char mSampleLineTemp[128];
  char mSampleLineTempSP[128];
  char mAmbientTemp[128], mAmbientPressure[128], mServiceSwitch[128], mAutoState[128], mExtReady[128],
      mGC_State[128], mCurrentStream[128], mGC_Status[128], mGC_CurRunTime[128], mGC_FlushingStream[128],
      mGC_WaitingBetweenRuns[128];
  long mGC_Error_Status = 0;
  unsigned long mHandle;
  // Owned here: replaced by getColumnDescriptions and deleted by the destructor.
  ColumnDescriptions* mColumnDescriptions = nullptr;
};
