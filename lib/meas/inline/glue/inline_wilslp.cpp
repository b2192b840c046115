/*
 * Measures Wilson loops of a gauge field held in the named-object map and writes them as one XML
 * group. The parameters are read and checked when the factory builds the measurement, so a bad
 * version or direction ends the job before any field is touched. A run then fetches the field by
 * its id, applies the gauge state and lets the wilslp kernel compute and write the sets of loops
 * that kind selects.
 */
#include "meas/inline/glue/inline_wilslp.h"

#include <typeinfo>

#include "actions/gauge/gaugestates/gaugestates.h"
#include "fenn/console.h"
#include "fenn/dims.h"
#include "fenn/init.h"
#include "fenn/stopwatch.h"
#include "init/named_obj.h"
#include "meas/glue/wilslp.h"
#include "meas/inline/glue/glue_params.h"
#include "meas/inline/inline_factory.h"

namespace Tamrik {

namespace InlineWilsonLoopEnv {

namespace {
bool registered = false;
} // namespace

const std::string name = "WILSLP";

// The gauge states the parameters may name are registered first.
bool registerAll() {
  const bool states = CreateGaugeStateEnv::registerAll();
  // Registered ahead of the test of states, so that a failed gauge state does not keep WILSLP out
  // of the factory.
  return registerInlineMeasurement(
             registered, name, createInlineMeasurement<InlineWilsonLoop, InlineWilsonLoopParams>) &&
         states;
}

} // namespace InlineWilsonLoopEnv

namespace {

// A direction read from the input, used as an index.
void checkDirection(const char* key, int value) {
  // Both ends are tested because the values are signed: with four directions 3 passes, while 4 and
  // -1 throw. The string ends up in the handler of the parameter constructor, which prints it and
  // aborts.
  if (value < 0 || value >= Fenn::Nd) {
    throw std::string("InlineWilsonLoopParams::Param_t: ") + key + " = " + std::to_string(value) +
        " is not a lattice direction (0.." + std::to_string(Fenn::Nd - 1) + ")";
  }
}

} // namespace

void read(Fenn::XMLReader& xml, const std::string& path, InlineWilsonLoopParams::Param_t& p) {
  Fenn::XMLReader paramtop(xml, path);
  int version = 0;
  Fenn::read(paramtop, "version", version);
  // Tested before the other keys are looked for, so input of another version is reported as such
  // and not as a missing key.
  if (version != 3) {
    FennIO::cerr << "InlineWilsonLoopParams::Param_t: " << version << " unsupported." << std::endl;
    Fenn::Fenn_abort(1);
  }
  if (paramtop.count("GaugeState") != 0) {
    p.cgs = readXMLGroup(paramtop, "GaugeState", "Name");
  } else {
    // GaugeState may be left out; the null group then stands in, so applyGaugeState gets a group
    // in either case.
    p.cgs = CreateGaugeStateEnv::nullXMLGroup();
  }
  Fenn::read(paramtop, "kind", p.kind);
  Fenn::read(paramtop, "j_decay", p.j_decay);
  Fenn::read(paramtop, "t_dir", p.t_dir);
  checkDirection("j_decay", p.j_decay);
  checkDirection("t_dir", p.t_dir);
}

void write(Fenn::XMLWriter& xml, const std::string& path,
           const InlineWilsonLoopParams::Param_t& p) {
  push(xml, path);
  // The literal 3 is the one version that read accepts, so the written group can be read back.
  write(xml, "version", 3);
  write(xml, "kind", p.kind);
  write(xml, "j_decay", p.j_decay);
  write(xml, "t_dir", p.t_dir);
  xml.writeXML(p.cgs.xml);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, InlineWilsonLoopParams::NamedObject_t& p) {
  Fenn::XMLReader objtop(xml, path);
  Fenn::read(objtop, "gauge_id", p.gauge_id);
}

void write(Fenn::XMLWriter& xml, const std::string& path,
           const InlineWilsonLoopParams::NamedObject_t& p) {
  GlueParams::writeNamedObject(xml, path, p.gauge_id);
}

InlineWilsonLoopParams::InlineWilsonLoopParams() : frequency(0) {}

InlineWilsonLoopParams::InlineWilsonLoopParams(Fenn::XMLReader& xml_in, const std::string& path)
    : frequency(0) {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    Fenn::read(paramtop, "Frequency", frequency);
    // These two unqualified calls reach the overloads above, while Fenn::read takes the plain
    // number.
    read(paramtop, "Param", param);
    read(paramtop, "NamedObject", named_obj);
  } catch (const std::string& e) {
    FennIO::cerr << "Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void InlineWilsonLoop::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  // The clock starts before the lookup, so the printed time includes the gauge state.
  Fenn::StopWatch swatch;
  swatch.reset();
  swatch.start();

  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  try {
    u = TheNamedObjectMap::Instance().getData<Fenn::multi1d<Fenn::LatticeColorMatrix>>(
        params.named_obj.gauge_id);
    GlueParams::applyGaugeState(params.param.cgs, u);
  } catch (const std::bad_cast&) {
    FennIO::cerr << InlineWilsonLoopEnv::name << ": caught dynamic cast error" << std::endl;
    Fenn::Fenn_abort(1);
  } catch (const std::string& e) {
    FennIO::cerr << InlineWilsonLoopEnv::name << ": caught error: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }

  push(xml_out, "WilsonLoop");
  write(xml_out, "update_no", update_no);
  // The output tag is decay_dir, although the input key is j_decay.
  write(xml_out, "decay_dir", params.param.j_decay);
  write(xml_out, "t_dir", params.param.t_dir);
  // The kernel writes its sets straight into the WilsonLoop group, which must therefore still be
  // open.
  wilslp(u, params.param.j_decay, params.param.t_dir, params.param.kind, xml_out, "wilslp");
  pop(xml_out);

  swatch.stop();
  FennIO::cout << InlineWilsonLoopEnv::name << ": total time = " << swatch.getTimeInSeconds()
               << " secs" << std::endl;
  FennIO::cout << InlineWilsonLoopEnv::name << ": ran successfully" << std::endl;
}

} // namespace Tamrik
