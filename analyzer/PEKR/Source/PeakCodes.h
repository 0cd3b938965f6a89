#pragma once
// The one-letter start and end codes of a peak and its separation code and code string ("FB|VV").
#include "CandidatePeak.h"

// A limit is joined to its neighbour when it is a fused point or a valley.
inline bool StartIsJoined(const TCandidatePeak& p) { return p.FFusedStart || p.FStartIsValley; }
inline bool EndIsJoined(const TCandidatePeak& p) { return p.FFusedEnd || p.FEndIsValley; }

// Both codes of a skimmed daughter: 'T' under a tangent (straight) line, 'E' under an exponential one.
void SetSkimmingCodes(TCandidatePeak& peak, TBaseLineType linetype);

// Settles the codes that earlier stages left open: '-' becomes 'V' or 'S', a joined skim code 'V', a
// forced limit 'F'.
void SetDefaultCodes(TCandidatePeak& peak);

// Default codes, start and end times, separation code and code string of one result peak.
void SetupPeakCode(TCandidatePeak& peak, INT_FLOAT DeltaTime);
