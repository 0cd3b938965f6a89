#pragma once
// The parameters that an alarm, verification check or analog output can name: the types each of
// the three windows offers ("Param Type") and, per type, the numbered list of parameters
// ("Parameter") built from the application, the configuration, the energy-meter results and the
// firmware as they are at the moment of the call.
#include <cstdint>
#include <string>
#include <vector>

class IInstrument;

namespace workbench::appsettings {

enum class ParamWindow { Alarm, Verification, AnalogOutput };

// The type list of a window, in its order (12, 7 and 9 entries).
std::vector<std::string> ParamTypeEntries(ParamWindow window);

// What the lists read; asked anew at every FillParamList.
class CatalogueSource {
 public:
  virtual ~CatalogueSource() = default;
  virtual std::int32_t NormComponents() const = 0;                // CAnyApp.MetTotalComps
  virtual std::string ComponentName(std::int32_t i) const = 0;     // CAANormRec.PkName
  virtual std::int32_t ComponentChannel(std::int32_t i) const = 0; // CAANormRec.Channel
  virtual std::int32_t AnalogInputs() const = 0;                   // CConfig.MaxAnalogInputs
  virtual std::int32_t DigitalInputs() const = 0;                  // CConfig.MaxDigitalInputs
  virtual std::int32_t CalcMethod() const = 0;                     // CAnyAppEMResults.CalcMethod
  virtual bool MassMolarResults() const = 0;                       // CheckEM_MASS_MOL_Support
  virtual bool Iso2016Results() const = 0;                         // CheckVersionISO2016_Support
};

// The source over InstrumentLink's shared objects of the open instrument.
class InstrumentCatalogueSource : public CatalogueSource {
 public:
  explicit InstrumentCatalogueSource(IInstrument& instrument) : instrument_(instrument) {}
  std::int32_t NormComponents() const override;
  std::string ComponentName(std::int32_t i) const override;
  std::int32_t ComponentChannel(std::int32_t i) const override;
  std::int32_t AnalogInputs() const override;
  std::int32_t DigitalInputs() const override;
  std::int32_t CalcMethod() const override;
  bool MassMolarResults() const override;
  bool Iso2016Results() const override;

 private:
  IInstrument& instrument_;
};

// The entries of the "Parameter" list for a type; never empty, its first entry is numbered 0.
std::vector<std::string> FillParamList(ParamWindow window, std::int16_t paramType, const CatalogueSource& source);

}  // namespace workbench::appsettings
