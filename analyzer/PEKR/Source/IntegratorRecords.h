#pragma once
// The plain records that cross the integrator's boundary. Layouts are fixed: fields stay in this order.
#include <cstdint>

typedef double INT_FLOAT;
typedef INT_FLOAT INT_TIME;     // minutes
typedef INT_FLOAT* INT_SIGNAL;  // sample i lies at i * DeltaTime minutes

enum TBaseLineType : int32_t { BASELINE_STRAIGHT = 0, BASELINE_EXPONENTIAL = 1 };

struct INT_EVENT {
  INT_FLOAT time;   // minutes from the start of the signal
  int32_t id;       // event kind code
  INT_FLOAT value;  // value of a one-value kind, end time of a duration kind
  bool on;          // state of an on/off kind
};

struct INT_PARAMETERS {
  int32_t NumberOfEvents;
  INT_EVENT* events;
  bool ReduceNoise;
  bool UseRelativeThreshold;
  bool ComputeBaselines;
  INT_FLOAT SpikeReduction;
  INT_FLOAT DeltaTime;
  INT_FLOAT DeadTime;
  INT_FLOAT PeakSat_Min;
  INT_FLOAT PeakSat_Max;
};

struct INT_EVENT_INFO {
  char* name;       // 256 characters
  char* shortname;  // 16 characters
  int32_t id;
  int32_t category;
  int32_t valuetype;  // 0 on/off, 1 instant, 2 one value, 3 start and end time
  INT_FLOAT defaultvalue;
  bool defaultBoolValue;
};

struct INT_RESULT_AUTOTHRESHOLD {
  INT_FLOAT Time;
  INT_FLOAT Threshold;
  INT_FLOAT RelativeThreshold;
};

struct INT_RESULT_LINE {
  INT_FLOAT StartTime;
  INT_FLOAT EndTime;
  INT_FLOAT StartValue;
  INT_FLOAT EndValue;
  int32_t LineType;  // TBaseLineType
};

struct INT_RESULT_PEAK {
  INT_FLOAT StartTime, RetentionTime, EndTime;
  INT_FLOAT Area, pcArea, Height, pcHeight, MaxHeight, MinHeight;
  INT_FLOAT LeftInflexionPointTime, RightInflexionPointTime;
  bool isUserSlice;
  int32_t LeftInflexionPointErrorCode, RightInflexionPointErrorCode;
  INT_FLOAT LeftTgCoeffA, LeftTgCoeffB, RightTgCoeffA, RightTgCoeffB;
  INT_FLOAT InterTgLb_X1, InterTgLb_X2;
  INT_FLOAT PrevValleyHeight;
  INT_FLOAT ASYMETRY_PHARMACOP_EUROP, ASYMETRY_USP_EMG_EP_ASTM, ASYMETRY_HALF_WIDTHS_44, ASYMETRY_HALF_WIDTHS_10;
  INT_FLOAT THPLATES_SIGMA2, THPLATES_SIGMA3, THPLATES_SIGMA4, THPLATES_SIGMA5;
  INT_FLOAT THPLATES_USP, THPLATES_EP_ASTM, THPLATES_EMG, THPLATES_AREAHEIGHT;
  INT_FLOAT Width_TgBase;
  INT_FLOAT Width_4p4, Width_5p, Width_10p, Width_13p4, Width_32p4, Width_50p, Width_60p7;
  INT_FLOAT Moment1, Moment2, Moment3, Moment4, Skew, Kurtosis;
  INT_FLOAT Left_Width_4p4, Left_Width_5p, Left_Width_10p, Left_Width_13p4, Left_Width_32p4, Left_Width_50p,
      Left_Width_60p7;
  INT_FLOAT Resolution_Valleys, Resolution_HalfWidth, Resolution_USP;
  INT_FLOAT Capacity, Selectivity;
  INT_FLOAT BaseLineHeight_AtRetTime;
  char* code;  // owned by the record, released by Free_Results
  int32_t separationCode;
  int32_t BaselineIdx;  // index in Lines, -1 for none
  int32_t MotherIdx;    // index in Peaks of the mother peak, -1 for none
};

struct INT_RESULTS {
  int32_t NumberOfPeaks;
  INT_RESULT_PEAK* Peaks;
  int32_t NumberOfLines;
  INT_RESULT_LINE* Lines;
  INT_FLOAT NoiseSdev;
  INT_FLOAT Noise;
  INT_FLOAT RMSNoise;
  INT_FLOAT Drift;  // signal units per minute
  int32_t NumberOfThresholds;
  INT_RESULT_AUTOTHRESHOLD* AutoThresholds;
};
