/*
 * Collects the instrument's result objects into one struct by position, so the order here must
 * follow the member order of ReportSources.
 */
#include "ReportSources.h"

#include "IInstrument.h"

namespace workbench::results {

ReportSources ReportSourcesOf(const IInstrument& root) {
  return {root.DPEKRrslt(),     root.DAppRslt(),      root.DMethPkTable(), root.DAppl(),
          root.DAppEmRslt(),    root.DConfig(),       root.DAutomStatus(), root.DMethIntEvents(),
          root.DMethCalib(),    root.IAutomation(),   root.ICompatibility(), root.DStatus(),
          root.IOsprey()};
}

}  // namespace workbench::results
