/*
 * Produces one masked piece of a Z(N) noise field that can be reproduced from its seed. Parameters
 * arrive through Params, usually from XML, and are validated by check when dilutedSource runs, not
 * while they are read. dilutedSource swaps the global generator state for the given seed, fills
 * the whole field, selects spins, colours and sites, and puts the old state back. fromGauge adapts
 * it to the signature under which registerAll enters it in the fermion source factory.
 */
#include "meas/sources/dilutezn_source_const.h"

#include "fenn/builders.h"
#include "fenn/components.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/random.h"
#include "fenn/xml_scalars.h"
#include "meas/sources/source_construction.h"
#include "meas/sources/source_fillers.h"
#include "meas/sources/source_params.h"

namespace Tamrik {

namespace DiluteZNQuarkSourceConstEnv {

const std::string name = "RAND_DILUTE_ZN_SOURCE";

namespace {

constexpr int Nd = 4;
constexpr int Nc = 3;
constexpr int Ns = 4;

bool registered = false;

[[noreturn]] void refuse(const std::string& who, const std::string& text) {
  FennIO::cerr << who << text << std::endl;
  Fenn::Fenn_abort(1);
}

} // namespace

// Sizes are tested before entries are read, since the later loops index Nd - 1 = 3 entries without
// looking again. Empty colour or spin masks pass and yield a source that is zero everywhere.
void check(const Params& p, const std::string& who) {
  if (p.spatial_mask_size.size() != Nd - 1) {
    refuse(who, ": spatial mask size incorrect 1");
  }
  if (p.spatial_mask.size() == 0) {
    refuse(who, ": spatial mask incorrect 2");
  }
  for (int i = 0; i < p.spatial_mask.size(); ++i) {
    if (p.spatial_mask[i].size() != Nd - 1) {
      refuse(who, ": spatial mask incorrect 3");
    }
  }
  for (int i = 0; i < p.color_mask.size(); ++i) {
    if (p.color_mask[i] < 0 || p.color_mask[i] >= Nc) {
      refuse(who, ": color mask incorrect 6");
    }
  }
  for (int i = 0; i < p.spin_mask.size(); ++i) {
    if (p.spin_mask[i] < 0 || p.spin_mask[i] >= Ns) {
      refuse(who, ": spin mask incorrect 7");
    }
  }
  // A block size below 1 has no remainder; an N below 1 no roots of unity.
  for (int k = 0; k < Nd - 1; ++k) {
    if (p.spatial_mask_size[k] < 1) {
      refuse(who, ": spatial_mask_size[" + std::to_string(k) +
             "] = " + std::to_string(p.spatial_mask_size[k]) + " must be at least 1");
    }
  }
  if (p.N < 1) {
    refuse(who, ": N = " + std::to_string(p.N) + " must be at least 1");
  }
  SourceParams::checkTimeSlice(who, p.j_decay, p.t_source);
}

Fenn::LatticeFermion dilutedSource(const Params& params) {
  FennIO::cout << "Diluted random complex ZN source" << std::endl;
  check(params, name);
  int d[Nd - 1];
  // Lists the three directions other than j_decay in ascending order, so entry k of the spatial
  // masks refers to direction d[k]. For j_decay = 1 this gives 0, 2, 3; for j_decay = 3 it gives
  // 0, 1, 2.
  for (int k = 0, n = 0; k < Nd - 1; ++k) {
    if (k == params.j_decay) {
      ++n;
    }
    d[k] = n;
    ++n;
  }

  // The state must be saved before the seed is set; otherwise the caller's random sequence could
  // not be resumed at the end.
  Fenn::Seed saved;
  Fenn::RNG::savern(saved);
  Fenn::RNG::setrn(params.ran_seed);

  Fenn::LatticeFermion noise;
  // Noise is drawn for all sites, spins and colours before any selection, which is why sources
  // with different masks but the same seed and N agree wherever they overlap.
  zN_src(noise, params.N);

  // Copies the selected components into a zero field. An index listed twice just writes the same
  // values again.
  Fenn::LatticeFermion kept = Fenn::zero;
  for (int i = 0; i < params.spin_mask.size(); ++i) {
    const int s = params.spin_mask[i];
    Fenn::LatticeColorVector cv = Fenn::peekSpin(noise, s);
    Fenn::LatticeColorVector dest = Fenn::zero;
    for (int j = 0; j < params.color_mask.size(); ++j) {
      const int c = params.color_mask[j];
      Fenn::LatticeComplex z = Fenn::peekColor(cv, c);
      Fenn::pokeColor(dest, z, c);
    }
    Fenn::pokeSpin(kept, dest, s);
  }

  // The union over offsets starts from false, while the match over directions starts from true.
  // With block sizes 2, 2, 2 and offsets (0,0,0) and (1,1,1), sites whose spatial coordinates are
  // all even or all odd are kept. A repeated offset changes nothing.
  Fenn::LatticeBoolean mask = false;
  for (int m = 0; m < params.spatial_mask.size(); ++m) {
    Fenn::LatticeBoolean sel = true;
    for (int k = 0; k < Nd - 1; ++k) {
      Fenn::LatticeBoolean match =
          Fenn::Layout::latticeCoordinate(d[k]) % params.spatial_mask_size[k] ==
          params.spatial_mask[m][k];
      sel = sel && match;
    }
    mask = mask | sel;
  }
  Fenn::LatticeBoolean on_slice =
      Fenn::Layout::latticeCoordinate(params.j_decay) == params.t_source;
  // The slice condition is applied once, after the union, because it holds for all offsets alike.
  mask = mask && on_slice;
  Fenn::LatticeFermion nothing = Fenn::zero;
  Fenn::LatticeFermion result = Fenn::where(mask, kept, nothing);

  Fenn::RNG::setrn(saved);
  return result;
}

// The gauge field plays no part.
Fenn::LatticeFermion fromGauge(const Params& params,
                               const Fenn::multi1d<Fenn::LatticeColorMatrix>&) {
  return dilutedSource(params);
}

bool registerAll() {
  return registerOnce(registered, TheFermSourceConstructionFactory::Instance(), name,
                      createSourceConst<Fenn::LatticeFermion, Params, fromGauge>);
}

// These values are not a usable source: N = 0 does not pass check, so a caller must fill in the
// fields before building.
Params::Params() : N(0), j_decay(-1), t_source(-1) {}

Params::Params(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  SourceParams::readVersion(paramtop, 1, 1);
  Fenn::read(paramtop, "ran_seed", ran_seed);
  Fenn::read(paramtop, "N", N);
  Fenn::read(paramtop, "j_decay", j_decay);
  Fenn::read(paramtop, "t_source", t_source);
  Fenn::read(paramtop, "spatial_mask_size", spatial_mask_size);
  Fenn::read(paramtop, "spatial_mask", spatial_mask);
  Fenn::read(paramtop, "color_mask", color_mask);
  Fenn::read(paramtop, "spin_mask", spin_mask);
}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "version", 1);
  write(xml, "ran_seed", ran_seed);
  write(xml, "N", N);
  write(xml, "j_decay", j_decay);
  write(xml, "t_source", t_source);
  write(xml, "spatial_mask_size", spatial_mask_size);
  // The mask is a list of lists, so each offset is written as its own elem entry inside one
  // enclosing tag.
  push(xml, "spatial_mask");
  for (int i = 0; i < spatial_mask.size(); ++i) {
    write(xml, "elem", spatial_mask[i]);
  }
  pop(xml);
  write(xml, "color_mask", color_mask);
  write(xml, "spin_mask", spin_mask);
  pop(xml);
}

} // namespace DiluteZNQuarkSourceConstEnv

void read(Fenn::XMLReader& xml, const std::string& path,
          DiluteZNQuarkSourceConstEnv::Params& param) {
  // Replaces the whole object, so no field of an earlier param is carried over.
  param = DiluteZNQuarkSourceConstEnv::Params(xml, path);
}
void write(Fenn::XMLWriter& xml, const std::string& path,
           const DiluteZNQuarkSourceConstEnv::Params& param) {
  param.writeXML(xml, path);
}

} // namespace Tamrik
