#pragma once
// The engine's candidate peak: found by detection and refined by every later stage of an integration.
#include "IntegratorRecords.h"
#include "Recycling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

class TCandidateBaseLine;

class TCandidatePeak : public recycling::Recycled {
 public:
  TCandidatePeak() = default;
  TCandidatePeak(int32_t start, int32_t end, int32_t apex, int32_t bunchSize)
      : ApexIndex(apex), BunchSize(bunchSize), EndIndex(end), StartIndex(start) {}
  ~TCandidatePeak() { recycling::deleteVector(pFDaughters); }
  TCandidatePeak(const TCandidatePeak&) = delete;
  TCandidatePeak& operator=(const TCandidatePeak&) = delete;

  void UpdateMaxSlope(INT_FLOAT slope) { FMaxSlope = std::max(FMaxSlope, std::fabs(slope)); }
  // An apex of 0 means none was recorded yet.
  bool ApexIndexIsValid() const { return (ApexIndex >= StartIndex && ApexIndex <= EndIndex) || ApexIndex == 0; }

  // The peak lies on a horizontal event baseline.
  void SetHorizontalCodes() {
    FStartCode = 'H';
    FEndCode = 'H';
  }
  // The peak no longer shares a valley or a fused limit with its neighbour on that side.
  void DetachStart() {
    FStartIsValley = false;
    FFusedStart = false;
  }
  void DetachEnd() {
    FEndIsValley = false;
    FFusedEnd = false;
  }
  // The limits a mother peak may not cross: its own end or start, widened by its daughters.
  int32_t GetMinDaughterIndex() const {
    int32_t m = EndIndex;
    if (pFDaughters != nullptr)
      for (const TCandidatePeak* d : *pFDaughters) m = std::min(m, d->StartIndex);
    return m;
  }
  int32_t GetMaxDaughterIndex() const {
    int32_t m = StartIndex;
    if (pFDaughters != nullptr)
      for (const TCandidatePeak* d : *pFDaughters) m = std::max(m, d->EndIndex);
    return m;
  }

  INT_FLOAT FMaxSlope = 0;
  int32_t ApexIndex = 0;
  int32_t BunchSize = 0;
  int32_t EndIndex = 0;
  int32_t MotherIndex = -1;
  int32_t myIndexInTheWholeList = -1;
  int32_t StartIndex = 0;

  INT_FLOAT StartTime = 0, RetentionTime = 0, EndTime = 0;
  INT_FLOAT Area = 0, pcArea = 0, Height = 0, pcHeight = 0, MaxHeight = 0, MinHeight = 0;
  INT_FLOAT LeftInflexionPointTime = 0, RightInflexionPointTime = 0;
  int32_t LeftInflexionPointErrorCode = 0, RightInflexionPointErrorCode = 0;
  INT_FLOAT LeftTgCoeffA = 0, LeftTgCoeffB = 0, RightTgCoeffA = 0, RightTgCoeffB = 0;
  INT_FLOAT InterTgLb_X1 = 0, InterTgLb_X2 = 0;
  INT_FLOAT PrevValleyHeight = 0;
  INT_FLOAT ASYMETRY_PHARMACOP_EUROP = 0, ASYMETRY_USP_EMG_EP_ASTM = 0, ASYMETRY_HALF_WIDTHS_44 = 0,
            ASYMETRY_HALF_WIDTHS_10 = 0;
  INT_FLOAT THPLATES_SIGMA2 = 0, THPLATES_SIGMA3 = 0, THPLATES_SIGMA4 = 0, THPLATES_SIGMA5 = 0;
  INT_FLOAT THPLATES_USP = 0, THPLATES_EP_ASTM = 0, THPLATES_EMG = 0, THPLATES_AREAHEIGHT = 0;
  INT_FLOAT Width_TgBase = 0;
  INT_FLOAT Width_4p4 = 0, Width_5p = 0, Width_10p = 0, Width_13p4 = 0, Width_32p4 = 0, Width_50p = 0,
            Width_60p7 = 0;
  INT_FLOAT Moment1 = 0, Moment2 = 0, Moment3 = 0, Moment4 = 0, Skew = 0, Kurtosis = 0;
  INT_FLOAT Left_Width_4p4 = 0, Left_Width_5p = 0, Left_Width_10p = 0, Left_Width_13p4 = 0, Left_Width_32p4 = 0,
            Left_Width_50p = 0, Left_Width_60p7 = 0;
  INT_FLOAT Resolution_Valleys = 0, Resolution_HalfWidth = 0, Resolution_USP = 0;
  INT_FLOAT Capacity = 0, Selectivity = 0;
  INT_FLOAT BaseLineHeight_AtRetTime = 0;

  // The list is owned (made with new or recycling::newVector), the peaks are not.
  std::vector<TCandidatePeak*>* pFDaughters = nullptr;

  bool FDropLineAtEnd = false;
  bool FDropLineAtStart = false;
  bool FEndIsValley = false;
  bool FForcedEnd = false;
  bool FForcedStart = false;
  bool FFusedEnd = false;
  bool FFusedStart = false;
  bool FHasEventBaseLine = false;
  bool FEventLineIsHorizontal = false;
  bool FisDaughter = false;
  bool FisMother = false;
  bool FisPositive = true;
  bool FStartIsValley = false;
  bool FStartIsShoulder = false;

  TCandidateBaseLine* pFmyLine = nullptr;  // not owned
  TBaseLineType FmyLineType = BASELINE_STRAIGHT;
  std::string code;
  int32_t separationCode = -1;
  char FStartCode = '-';
  char FEndCode = '-';
  bool isUserSlice = false;
};
