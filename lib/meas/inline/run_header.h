#pragma once
// The opening of a measurement's output group, after its tag and
// update_no: the program information, the input's echo (written by echo),
// the gauge field's record as "Config_info", the output version and the
// plaquettes of u under "Observables". Collective (the plaquette sums).

#include "meas/glue/mesplq.h"
#include "util/info/proginfo.h"

#include "fenn/lattice.h"
#include "fenn/xml.h"

namespace Tamrik {

template <class Echo>
void writeRunHeader(Fenn::XMLWriter& xml_out, const Echo& echo, Fenn::XMLBufferWriter& gauge_xml, int out_version,
                    const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  proginfo(xml_out);
  echo(xml_out);
  write(xml_out, "Config_info", gauge_xml);
  push(xml_out, "Output_version");
  write(xml_out, "out_version", out_version);
  pop(xml_out);
  MesPlq(xml_out, "Observables", u);
}

} // namespace Tamrik
