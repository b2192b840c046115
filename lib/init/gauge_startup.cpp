/*
 * Turns a Cfg_t into Nd filled link fields and XML readers that describe them. gaugeStartup
 * switches on cfg_type: every file format but KYU returns from its own case, while KYU and the
 * generated starts write a root element to record_xml and break to a common tail that opens both
 * readers. HotSt and weakField draw from Fenn's random generator, so the order of their draws
 * decides the field.
 */
#include "init/gauge_startup.h"

#include "actions/gauge/gaugebcs/schr_gaugebc.h"
#include "fenn/console.h"
#include "fenn/fennfile.h"
#include "fenn/init.h"
#include "fenn/nersc.h"
#include "fenn/random.h"
#include "io/cppacs_gauge_io.h"
#include "io/gauge_io.h"
#include "io/kyu_gauge_io.h"
#include "io/milc_gauge_io.h"
#include "io/vosk_gauge_io.h"
#include "util/gauge/expm12.h"
#include "util/gauge/reunit.h"
#include "util/gauge/sunfill.h"
#include "util/gauge/taproj.h"

namespace Tamrik {

void read(Fenn::XMLReader& xml, const std::string& path, Cfg_t& cfg) {
  Fenn::XMLReader inputtop(xml, path);
  read(inputtop, "cfg_type", cfg.cfg_type);
  // Read whatever the type is, so even a UNIT start, which opens no file, needs this element.
  Fenn::read(inputtop, "cfg_file", cfg.cfg_file);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const Cfg_t& cfg) {
  push(xml, path);
  write(xml, "cfg_type", cfg.cfg_type);
  write(xml, "cfg_file", cfg.cfg_file);
  pop(xml);
}

void HotSt(Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  u.resize(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    Fenn::gaussian(u[mu]);
    // The order matters, as each call overwrites u[mu] for the next: the exponential lands in the
    // group only if its argument is in the algebra, and reunit comes last to take out the
    // remaining numerical error.
    taproj(u[mu]);
    expm12(u[mu]);
    reunit(u[mu]);
  }
}

void weakField(Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  u.resize(Fenn::Nd);
  // This is about 0.126 radians, the upper end of the angles once random's values between 0 and 1
  // are scaled.
  const double angle_scale = 0.02 * 6.283185307179586;
  // One over the square root of two, so that the squares of r add up to 1: 0.5 from r[0] and r[1],
  // and 0.5 from r[2] and r[3].
  const double norm = 0.7071067811865475;

  Fenn::LatticeReal theta;
  Fenn::multi1d<Fenn::LatticeReal> r(4);
  Fenn::LatticeColorMatrix s1;
  Fenn::LatticeColorMatrix s2;

  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    u[mu] = 1.0;
    for (int su2_index = 0; su2_index < 3; ++su2_index) {
      Fenn::random(theta);
      theta = theta * angle_scale;
      // At angle zero r is about (0.707, 0, 0.707, 0), so the links lie near one fixed matrix and
      // not near the unit matrix. That matrix is the same for every site and direction, so it
      // cancels around a plaquette.
      r[0] = norm * Fenn::cos(theta);
      r[1] = norm * Fenn::sin(theta);

      Fenn::random(theta);
      theta = theta * angle_scale;
      r[2] = norm * Fenn::cos(theta);
      r[3] = norm * Fenn::sin(theta);

      s1 = 1.0;
      sunFill(s1, r, su2_index, Fenn::all);

      s2 = u[mu] * s1;
      u[mu] = s2;
    }
  }
}

namespace {

// The file XML of the generated starts: <gauge><id>0</id></gauge>.
void generatedFileXML(Fenn::XMLBufferWriter& file_xml) {
  push(file_xml, "gauge");
  write(file_xml, "id", 0);
  pop(file_xml);
}

[[noreturn]] void unsupported(const Cfg_t& cfg) {
  FennIO::cerr << "gaugeStartup"
               << ": Configuration type is unsupported." << std::endl;
  std::string known;
  // A value without a registered name makes stringOf throw. The empty handler then leaves known
  // empty, and the message still gives the number.
  try {
    known = " (" + TheEnumTypeMap<CfgType>::Instance().stringOf(cfg.cfg_type) + ")";
  } catch (const EnumTypeMap<CfgType>::StringLookupException&) {
  }
  FennIO::cerr << "gaugeStartup: cfg_type " << static_cast<int>(cfg.cfg_type) << known
               << " cannot be started by this program; it reads MILC, NERSC, TELVAR, VOSK, "
                  "VOSKHARL, KYU and CPPACS files and generates UNIT, DISORDERED, WEAK_FIELD and "
                  "CLASSICAL_SF starts"
               << std::endl;
  Fenn::Fenn_abort(1);
}

} // namespace

void gaugeStartup(Fenn::XMLReader& gauge_file_xml, Fenn::XMLReader& gauge_xml,
                  Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const Cfg_t& cfg) {
  u.resize(Fenn::Nd);

  Fenn::XMLBufferWriter file_xml;
  Fenn::XMLBufferWriter record_xml;

  switch (cfg.cfg_type) {
  case CFG_TYPE_NERSC:
    // The file XML stays unopened; the archive header is the record XML.
    Fenn::readArchiv(gauge_xml, u, cfg.cfg_file);
    return;
  case CFG_TYPE_TELVAR:
  case CFG_TYPE_VOSKHARL:
    readGauge(gauge_file_xml, gauge_xml, u, cfg.cfg_file, Fenn::FENN_SERIAL);
    return;
  case CFG_TYPE_MILC:
    readMILC(gauge_xml, u, cfg.cfg_file);
    return;
  case CFG_TYPE_VOSK:
    readVosk(gauge_xml, u, cfg.cfg_file);
    return;
  case CFG_TYPE_CPPACS:
    readCPPACS(gauge_xml, u, cfg.cfg_file);
    // The file shows no header: the record XML names the format.
    push(record_xml, "CPPACS");
    pop(record_xml);
    gauge_xml.open(record_xml);
    return;
  case CFG_TYPE_KYU:
    // readKYU fills only the links, so this case breaks to the common tail and gets the same file
    // XML as a generated start.
    readKYU(u, cfg.cfg_file);
    push(record_xml, "kentucky");
    pop(record_xml);
    break;
  case CFG_TYPE_DISORDERED:
    FennIO::cout << "Starting up disordered (random/hot) config" << std::endl;
    HotSt(u);
    push(record_xml, "disordered");
    pop(record_xml);
    break;
  case CFG_TYPE_UNIT:
    FennIO::cout << "Starting up unit gauge (free) config" << std::endl;
    for (int mu = 0; mu < Fenn::Nd; ++mu) {
      u[mu] = 1.0;
    }
    push(record_xml, "unit");
    pop(record_xml);
    break;
  case CFG_TYPE_WEAK_FIELD:
    FennIO::cout << "Starting up a weak field config" << std::endl;
    weakField(u);
    push(record_xml, "weak_field");
    pop(record_xml);
    break;
  case CFG_TYPE_CLASSICAL_SF: {
    FennIO::cout << "Starting up a classical Schroedinger functional config" << std::endl;
    // The non-perturbative boundary field on every site is the classical
    // solution between its two boundaries.
    const SchrGaugeBCParams sf;
    const SchrNonPertGaugeBC bc(sf);
    // bc is a named local so that it outlives the copy loop, which reads through this reference.
    const Fenn::multi1d<Fenn::LatticeColorMatrix>& fld = bc.SFBndFld();
    if (u.size() != fld.size()) {
      u.resize(fld.size());
    }
    for (int mu = 0; mu < fld.size(); ++mu) {
      u[mu] = fld[mu];
    }
    write(record_xml, "SF_classical", sf);
    break;
  }
  default:
    // Does not return, so the tail is never reached with an empty record_xml.
    unsupported(cfg);
  }

  generatedFileXML(file_xml);
  // Each case that breaks has written one complete root element to record_xml by now, which
  // gauge_xml needs in order to open it as a document.
  gauge_file_xml.open(file_xml);
  gauge_xml.open(record_xml);
}

} // namespace Tamrik
