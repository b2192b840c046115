/*
 * Builds two propagator sources, a wall on one slice and a wall limited by a list of fixed
 * coordinates, and makes each selectable by its name string. registerAll hands the build function
 * to the construction factory, and has to run before a source can be looked up there. Parameters
 * come from XML through the Params constructors, go out again through writeXML, and are checked
 * against the lattice only when a source is built. Both builders fill the propagator one colour
 * and spin at a time.
 */
#include "meas/sources/wall_source_const.h"

#include "fenn/builders.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "meas/sources/source_construction.h"
#include "meas/sources/source_fillers.h"
#include "meas/sources/source_params.h"
#include "util/ferm/transf.h"

namespace Tamrik {

namespace {
constexpr int Nd = 4;
constexpr int Nc = 3;
constexpr int Ns = 4;
} // namespace

namespace WallQuarkSourceConstEnv {

const std::string name = "WALL_SOURCE";

namespace {

bool registered = false;

Fenn::LatticePropagator wallSource(const Params& params,
                                   const Fenn::multi1d<Fenn::LatticeColorMatrix>&) {
  FennIO::cout << "Wall source" << std::endl;
  // A slice outside the lattice would give an all-zero source.
  SourceParams::checkTimeSlice(name, params.j_decay, params.t_source);
  // Declared without a value: the 3 x 4 = 12 passes below each store one source colour and spin,
  // and together they cover the whole propagator.
  Fenn::LatticePropagator result;
  for (int c = 0; c < Nc; ++c) {
    for (int s = 0; s < Ns; ++s) {
      Fenn::LatticeFermion chi;
      walfil(chi, params.t_source, params.j_decay, c, s);
      FermToProp(chi, result, c, s);
    }
  }
  return result;
}

} // namespace

bool registerAll() {
  return registerOnce(registered, ThePropSourceConstructionFactory::Instance(), name,
                      createSourceConst<Fenn::LatticePropagator, Params, wallSource>);
}

// Neither -1 is a usable direction or slice, so a default object must be filled in before a source
// is built from it.
Params::Params() : j_decay(-1), t_source(-1) {}

Params::Params(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  SourceParams::readVersion(paramtop, 1, 1);
  Fenn::read(paramtop, "j_decay", j_decay);
  Fenn::read(paramtop, "t_source", t_source);
}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  // Has to stay a version the reading constructor accepts, or written parameters could not be read
  // back.
  write(xml, "version", 1);
  write(xml, "j_decay", j_decay);
  write(xml, "t_source", t_source);
  pop(xml);
}

} // namespace WallQuarkSourceConstEnv

// Takes any integers; partialWallSource does the range checks, where the lattice size is known.
void read(Fenn::XMLReader& xml, const std::string& path, FixedDir_t& d) {
  Fenn::XMLReader top(xml, path);
  Fenn::read(top, "dir", d.dir);
  Fenn::read(top, "coord", d.coord);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const FixedDir_t& d) {
  push(xml, path);
  write(xml, "dir", d.dir);
  write(xml, "coord", d.coord);
  pop(xml);
}

namespace PartialWallQuarkSourceConstEnv {

const std::string name = "PARTIAL_WALL_SOURCE";

namespace {

bool registered = false;

Fenn::LatticePropagator partialWallSource(const Params& params,
                                          const Fenn::multi1d<Fenn::LatticeColorMatrix>&) {
  FennIO::cout << "Partial Wall source" << std::endl;
  Fenn::LatticeBoolean mask = true;
  for (int i = 0; i < params.fixed_dirs.size(); ++i) {
    const FixedDir_t& f = params.fixed_dirs[i];
    // The cast turns a negative dir into a huge value, so one comparison rejects both ends: -1
    // becomes 4294967295 with 32-bit ints, which exceeds 3. This must come before the coordinate
    // test, which uses dir as an index.
    if (static_cast<unsigned>(f.dir) > Nd - 1) {
      FennIO::cerr << name << ": invalid direction, dir=" << f.dir << std::endl;
      Fenn::Fenn_abort(1);
    }
    if (f.coord < 0 || f.coord >= Fenn::Layout::lattSize()[f.dir]) {
      FennIO::cerr << name << ": invalid coordinate, coord=" << f.coord << std::endl;
      Fenn::Fenn_abort(1);
    }
    Fenn::LatticeBoolean on = Fenn::Layout::latticeCoordinate(f.dir) == f.coord;
    // Conditions combine by AND: (3,0) with (0,2) keeps sites where both hold. Repeating an entry
    // changes nothing, but two different coordinates for one direction leave no site and give a
    // zero source.
    mask = mask && on;
  }
  Fenn::LatticePropagator result = Fenn::zero;
  Fenn::LatticeFermion nothing = Fenn::zero;
  for (int c = 0; c < Nc; ++c) {
    for (int s = 0; s < Ns; ++s) {
      Fenn::LatticeFermion unit;
      boxfil(unit, c, s);
      // Sites outside the mask take the zero fermion, the others the unit one.
      Fenn::LatticeFermion chi = Fenn::where(mask, unit, nothing);
      FermToProp(chi, result, c, s);
    }
  }
  return result;
}

} // namespace

bool registerAll() {
  return registerOnce(registered, ThePropSourceConstructionFactory::Instance(), name,
                      createSourceConst<Fenn::LatticePropagator, Params, partialWallSource>);
}

Params::Params(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  SourceParams::readVersion(paramtop, 1, 1);
  Fenn::read(paramtop, "FixedDirs", fixed_dirs);
}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "version", 1);
  push(xml, "FixedDirs");
  for (int i = 0; i < fixed_dirs.size(); ++i) {
    // Each entry becomes one elem holding dir and coord, written by the FixedDir_t overload above.
    write(xml, "elem", fixed_dirs[i]);
  }
  pop(xml);
  pop(xml);
}

} // namespace PartialWallQuarkSourceConstEnv

void read(Fenn::XMLReader& xml, const std::string& path, WallQuarkSourceConstEnv::Params& param) {
  // The new object is complete before the assignment, so an exception while reading leaves param
  // unchanged.
  param = WallQuarkSourceConstEnv::Params(xml, path);
}
void write(Fenn::XMLWriter& xml, const std::string& path,
           const WallQuarkSourceConstEnv::Params& param) {
  param.writeXML(xml, path);
}
void read(Fenn::XMLReader& xml, const std::string& path,
          PartialWallQuarkSourceConstEnv::Params& param) {
  param = PartialWallQuarkSourceConstEnv::Params(xml, path);
}
void write(Fenn::XMLWriter& xml, const std::string& path,
           const PartialWallQuarkSourceConstEnv::Params& param) {
  param.writeXML(xml, path);
}

} // namespace Tamrik
