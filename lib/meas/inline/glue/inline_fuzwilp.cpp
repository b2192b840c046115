/*
 * Measures fuzzed Wilson loops on a stored gauge field and puts nothing new in the named-object
 * map. The XML constructor fills the parameters through the read overloads, which throw a
 * std::string on a value out of range; the constructor turns that into a message and the end of
 * the job. The run then relies on those checks: it fetches the links, opens the output group,
 * calls fuzwilp and reports the time.
 */
#include "meas/inline/glue/inline_fuzwilp.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/stopwatch.h"
#include "init/named_obj.h"
#include "meas/glue/fuzwilp.h"
#include "meas/inline/inline_factory.h"

namespace Tamrik {

namespace InlineFuzzedWilsonLoopEnv {

namespace {
bool registered = false;
}

const std::string name = "FUZZED_WILSON_LOOP";

bool registerAll() {
  return registerInlineMeasurement(
      registered, name,
      createInlineMeasurement<InlineFuzzedWilsonLoop, InlineFuzzedWilsonLoopParams>);
}

} // namespace InlineFuzzedWilsonLoopEnv

void read(Fenn::XMLReader& xml, const std::string& path,
          InlineFuzzedWilsonLoopParams::Param_t& param) {
  Fenn::XMLReader paramtop(xml, path);
  Fenn::read(paramtop, "j_decay", param.j_decay);
  Fenn::read(paramtop, "tmax", param.tmax);
  Fenn::read(paramtop, "n_smear", param.n_smear);
  Fenn::read(paramtop, "sm_fact", param.sm_fact);
  Fenn::read(paramtop, "BlkMax", param.BlkMax);
  Fenn::read(paramtop, "BlkAccu", param.BlkAccu);
  // j_decay indexes the lattice extents and tmax sizes the loop tables.
  if (param.j_decay < 0 || param.j_decay >= Fenn::Nd) {
    // In four dimensions j_decay = 4 gives "FUZZED_WILSON_LOOP: j_decay = 4 is outside 0..3". The
    // thrown value has to be a std::string, the only type the constructor catches.
    throw InlineFuzzedWilsonLoopEnv::name + ": j_decay = " + std::to_string(param.j_decay) +
        " is outside 0..3";
  }
  // tmax = 0 is accepted, and so is n_smear = 0 below; only negative values of these two are
  // refused.
  if (param.tmax < 0) {
    throw InlineFuzzedWilsonLoopEnv::name + ": tmax = " + std::to_string(param.tmax) +
        " is negative";
  }
  // Either would leave the spatial links unsmeared, while the loops are
  // written as those of the smeared field.
  if (param.n_smear < 0) {
    throw InlineFuzzedWilsonLoopEnv::name + ": n_smear = " + std::to_string(param.n_smear) +
        " is negative";
  }
  if (param.BlkMax < 1) {
    throw InlineFuzzedWilsonLoopEnv::name + ": BlkMax = " + std::to_string(param.BlkMax) +
        " must be at least 1";
  }
}

void write(Fenn::XMLWriter& xml, const std::string& path,
           const InlineFuzzedWilsonLoopParams::Param_t& param) {
  push(xml, path);
  write(xml, "j_decay", param.j_decay);
  write(xml, "tmax", param.tmax);
  write(xml, "n_smear", param.n_smear);
  write(xml, "sm_fact", param.sm_fact);
  write(xml, "BlkMax", param.BlkMax);
  write(xml, "BlkAccu", param.BlkAccu);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path,
          InlineFuzzedWilsonLoopParams::NamedObject_t& input) {
  Fenn::XMLReader inputtop(xml, path);
  Fenn::read(inputtop, "gauge_id", input.gauge_id);
}

void write(Fenn::XMLWriter& xml, const std::string& path,
           const InlineFuzzedWilsonLoopParams::NamedObject_t& input) {
  push(xml, path);
  write(xml, "gauge_id", input.gauge_id);
  pop(xml);
}

// The braces fill Param_t in the order its fields are declared, not the order read uses: j_decay
// 3, tmax 0, n_smear 0, BlkMax 100, sm_fact 2.5, BlkAccu 1.0e-5. Moving a field in the struct
// changes which value it gets, so both places must change together.
InlineFuzzedWilsonLoopParams::InlineFuzzedWilsonLoopParams()
    : frequency(0), param{3, 0, 0, 100, Fenn::Real(2.5), Fenn::Real(1.0e-5)} {}

InlineFuzzedWilsonLoopParams::InlineFuzzedWilsonLoopParams(Fenn::XMLReader& xml_in,
                                                           const std::string& path)
    : InlineFuzzedWilsonLoopParams() {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    // The default constructor left 0 here; input with no Frequency element, or with more than one,
    // gets 1.
    frequency = 1;
    if (paramtop.count("Frequency") == 1) {
      Fenn::read(paramtop, "Frequency", frequency);
    }
    read(paramtop, "Param", param);
    read(paramtop, "NamedObject", named_obj);
  } catch (const std::string& e) {
    FennIO::cerr << "Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void InlineFuzzedWilsonLoop::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  Fenn::StopWatch snoop;
  snoop.reset();
  snoop.start();

  // Fetched before the group is opened, so an error thrown for gauge_id leaves no unfinished
  // element in xml_out.
  const Fenn::multi1d<Fenn::LatticeColorMatrix> u =
      TheNamedObjectMap::Instance().getData<Fenn::multi1d<Fenn::LatticeColorMatrix>>(
          params.named_obj.gauge_id);

  push(xml_out, "APE_Smeared_Wilsonloop");
  write(xml_out, "update_no", update_no);
  FennIO::cout << "APE_Smeared_Wilsonloop" << std::endl;
  // BlkAccu goes before BlkMax here, the reverse of the order in read and write. The loops are
  // written into the open group, so the call must stay between push and pop.
  fuzwilp(u, params.param.j_decay, params.param.tmax, params.param.n_smear, params.param.sm_fact,
          params.param.BlkAccu, params.param.BlkMax, xml_out, "fuzwilp");
  pop(xml_out);

  snoop.stop();
  FennIO::cout << InlineFuzzedWilsonLoopEnv::name << ": total time = " << snoop.getTimeInSeconds()
               << " secs" << std::endl;
  FennIO::cout << InlineFuzzedWilsonLoopEnv::name << ": ran successfully" << std::endl;
}

} // namespace Tamrik
