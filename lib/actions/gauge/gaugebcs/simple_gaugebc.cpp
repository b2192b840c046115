/*
 * Multiplies the links on the last slice of each direction by a complex factor taken from the
 * input. The parameter constructor reads, prints and length-checks the factors, and modify relies
 * on that check when it indexes them by direction. registerAll makes the creator that joins the
 * two available by name.
 */
#include "actions/gauge/gaugebcs/simple_gaugebc.h"

#include "actions/gauge/gaugebcs/gaugebc_factory.h"
#include "fenn/console.h"
#include "fenn/dims.h"
#include "fenn/init.h"
#include "fenn/xml_scalars.h"

namespace Tamrik {

SimpleGaugeBCParams::SimpleGaugeBCParams(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  // A failed read ends the job here, whereas SchrGaugeBCParams lets the reader's string reach its
  // caller.
  try {
    Fenn::read(paramtop, "./boundary", boundary);
  } catch (const std::string& e) {
    FennIO::cerr << "Error reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
  FennIO::cout << "Creating SimpleGaugeBCParams with boundary: "
               << "Boundary.size = " << boundary.size() << std::endl;
  // Printed before the length check, so a refused list still shows up in the output.
  for (int i = 0; i < boundary.size(); ++i) {
    const auto& z = boundary[i].elem().elem().elem();
    FennIO::cout << "( " << z.real() << " , " << z.imag() << " )" << std::endl;
  }
  FennIO::cout << std::endl;
  // modify reads one factor per direction: a shorter list would read past
  // its end and a longer one would be dropped without a word.
  if (boundary.size() != Fenn::Nd) {
    FennIO::cerr << "SimpleGaugeBCParams: boundary has " << boundary.size() << " entries, " << Fenn::Nd
                 << " are needed" << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void read(Fenn::XMLReader& xml, const std::string& path, SimpleGaugeBCParams& p) {
  SimpleGaugeBCParams tmp(xml, path);
  p = tmp;
}

void write(Fenn::XMLWriter& xml, const std::string& path, const SimpleGaugeBCParams& p) {
  Fenn::push(xml, path);
  Fenn::write(xml, "boundary", p.boundary);
  Fenn::pop(xml);
}

void SimpleGaugeBC::modify(GaugeLinks& u) const {
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    const Fenn::LatticeInteger x = Fenn::Layout::latticeCoordinate(mu);
    const int last = Fenn::Layout::lattSize()[mu] - 1;
    const Fenn::Complex one(1.0);
    // Multiplies in place, so calling modify twice applies the factor twice: with boundary -1 the
    // second call undoes the first. For an extent of 8 only the links at x = 7 get the factor, the
    // rest are multiplied by 1.
    u[mu] = Fenn::where(x == last, boundary[mu], one) * u[mu];
  }
}

namespace SimpleGaugeBCEnv {

namespace {
bool registered = false;
}

const std::string name = "SIMPLE_GAUGEBC";

GaugeBC<GaugeLinks, GaugeLinks>* createGaugeBC(Fenn::XMLReader& xml, const std::string& path) {
  FennIO::cout << "Factory Callback: Creating SimpleGaugeBC " << std::endl;
  return new SimpleGaugeBC(SimpleGaugeBCParams(xml, path));
}

bool registerAll() { return registerOnce(registered, TheGaugeBCFactory::Instance(), name, createGaugeBC); }

} // namespace SimpleGaugeBCEnv

} // namespace Tamrik
