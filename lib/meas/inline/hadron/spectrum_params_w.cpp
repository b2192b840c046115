/*
 * Reads and writes propagator pairs as two ids beneath a given XML path and ends the job on a
 * parameter version other than 1.
 */
#include "meas/inline/hadron/spectrum_params_w.h"

namespace Tamrik {

void read(Fenn::XMLReader& xml, const std::string& path, SpectrumPropPair_t& input) {
  Fenn::XMLReader inputtop(xml, path);
  Fenn::read(inputtop, "first_id", input.first_id);
  Fenn::read(inputtop, "second_id", input.second_id);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const SpectrumPropPair_t& input) {
  push(xml, path);
  write(xml, "first_id", input.first_id);
  write(xml, "second_id", input.second_id);
  pop(xml);
}

void writeSinkPairs(Fenn::XMLWriter& xml, const std::string& path, const Fenn::multi1d<SpectrumPropPair_t>& pairs) {
  // The array writer gets the count before an element is opened, so it must equal the loop bound
  // below.
  Fenn::XMLArrayWriter array(xml, pairs.size());
  push(array, path);
  for (int i = 0; i < pairs.size(); ++i) {
    push(array);
    write(array, "first_id", pairs[i].first_id);
    write(array, "second_id", pairs[i].second_id);
    pop(array);
  }
  pop(array);
}

namespace SpectrumParams {

void checkVersionOne(Fenn::XMLReader& paramtop) {
  // Zero is not an accepted version, so a value the read left untouched would be refused too.
  int version = 0;
  Fenn::read(paramtop, "version", version);
  if (version != 1) {
    FennIO::cerr << "Input parameter version " << version << " unsupported." << std::endl;
    Fenn::Fenn_abort(1);
  }
}

} // namespace SpectrumParams

} // namespace Tamrik
