#pragma once
// The default sequence for the configured stream selector (SeqWizard.CreateSequence): with an
// addressable selector one table line per sample stream, one calibration and one verification line
// on its last position and the default properties; without one only the non-addressable run's
// settings. It empties nothing and marks nothing: callers that want a clean sequence empty it first.
#include "ConfigRecords.h"
#include "SequenceServices.h"

class IInstrument;

namespace workbench::automation {

// An addressable selector: AutoSamplerIndex above 0 and ExternalStreamControl False.
bool AddressableSelector(const CConfig& config);

void CreateSequence(const CConfig& config, const SequenceTables& tables);
void CreateSequence(const IInstrument& root);

}  // namespace workbench::automation
