/*
 * Builds a noise wall by drawing one complex number per site over the whole lattice, masking it to
 * a single time slice and copying it onto the spin-colour diagonal, one column at a time. The
 * links are ignored. Params records the random seed when it is read, while the numbers are drawn
 * later, when the source is built.
 */
#include "meas/sources/rndz2wall_source_const.h"

#include "fenn/builders.h"
#include "fenn/components.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/random.h"
#include "fenn/xml_scalars.h"
#include "meas/sources/source_construction.h"
#include "meas/sources/source_params.h"
#include "util/ferm/transf.h"

namespace Tamrik {

namespace RandZ2WallQuarkSourceConstEnv {

const std::string name = "RAND_Z2_WALL_SOURCE";

namespace {

constexpr int Nc = 3;
constexpr int Ns = 4;

bool registered = false;

// +-1/sqrt(2) per site from one uniform fill; exactly 0.5 gives minus.
Fenn::LatticeReal halfSign() {
  Fenn::LatticeReal r;
  // The fill covers the full lattice, not just the slice, so the amount of noise drawn does not
  // depend on t_source.
  Fenn::random(r);
  Fenn::LatticeReal plus = 0.7071067811865476;
  Fenn::LatticeReal minus = -0.7071067811865476;
  Fenn::LatticeReal sign = Fenn::where(r > 0.5, plus, minus);
  return sign;
}

Fenn::LatticePropagator z2WallSource(const Params& params,
                                     const Fenn::multi1d<Fenn::LatticeColorMatrix>&) {
  FennIO::cout << "Rand Z2 Wall source" << std::endl;
  SourceParams::checkTimeSlice(name, params.j_decay, params.t_source);
  Fenn::LatticePropagator result;
  // The real part is drawn first. Two statements fix that order, which nested calls as arguments
  // of cmplx would leave unspecified. Each site gets modulus 1, since 1/2 + 1/2 = 1.
  const Fenn::LatticeReal re = halfSign();
  const Fenn::LatticeReal im = halfSign();
  Fenn::LatticeComplex z = Fenn::cmplx(re, im);
  Fenn::multi1d<Fenn::LatticeColorVector> cv(Nc);
  for (int i = 0; i < Nc; ++i) {
    cv[i] = Fenn::zero;
    // The same z goes into colour i of cv[i], with the other colours zero, which makes the source
    // diagonal in colour.
    Fenn::pokeColor(cv[i], z, i);
  }
  Fenn::LatticeColorVector nothing = Fenn::zero;
  for (int j = 0; j < Nc; ++j) {
    FennIO::cout << "color = " << j << std::endl;
    Fenn::LatticeColorVector tmp = Fenn::where(
        Fenn::Layout::latticeCoordinate(params.j_decay) == params.t_source, cv[j], nothing);
    for (int k = 0; k < Ns; ++k) {
      FennIO::cout << "spin = " << k << std::endl;
      // Starts from zero for each spin, so that only component k is filled and the source is
      // diagonal in spin.
      Fenn::LatticeFermion chi = Fenn::zero;
      CvToFerm(tmp, chi, k);
      // Stores the column for source colour j and spin k. The 3 * 4 = 12 passes set every column
      // of result, which has no value before the loops.
      FermToProp(chi, result, j, k);
    }
  }
  return result;
}

} // namespace

bool registerAll() {
  return registerOnce(registered, ThePropSourceConstructionFactory::Instance(), name,
                      createSourceConst<Fenn::LatticePropagator, Params, z2WallSource>);
}

// Both -1 values lie outside the lattice, so checkTimeSlice stops a build from parameters that
// were not filled in.
Params::Params() : j_decay(-1), t_source(-1) {}

Params::Params(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  SourceParams::readVersion(paramtop, 1, 1);
  // Taken from the generator, not from the XML. It matches the start of this source's noise only
  // if nothing else draws random numbers before the build.
  Fenn::RNG::savern(ran_seed);
  Fenn::read(paramtop, "j_decay", j_decay);
  Fenn::read(paramtop, "t_source", t_source);
}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "version", 1);
  // A record for the output; the reading constructor does not restore it.
  write(xml, "ran_seed", ran_seed);
  write(xml, "j_decay", j_decay);
  write(xml, "t_source", t_source);
  pop(xml);
}

} // namespace RandZ2WallQuarkSourceConstEnv

void read(Fenn::XMLReader& xml, const std::string& path,
          RandZ2WallQuarkSourceConstEnv::Params& param) {
  param = RandZ2WallQuarkSourceConstEnv::Params(xml, path);
}
void write(Fenn::XMLWriter& xml, const std::string& path,
           const RandZ2WallQuarkSourceConstEnv::Params& param) {
  param.writeXML(xml, path);
}

} // namespace Tamrik
