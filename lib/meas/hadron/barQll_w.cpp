/*
 * Builds the static quark line from the source and contracts it with two light propagators into
 * four correlators, written as XML. Qll checks its inputs, has HeavyQuarkProp fill a colour matrix
 * field, forms one complex field per channel, projects all four together and writes each channel
 * from its source slice on. The time direction is fixed to 3, so phases must slice along direction
 * 3 too. The helpers in StaticLight end the job on bad input before any field is computed.
 */
#include "meas/hadron/barQll_w.h"

#include "meas/hadron/corr_output.h"
#include "util/ft/time_slice_set.h"

#include "fenn/components.h"
#include "fenn/contract.h"
#include "fenn/gamma.h"
#include "fenn/init.h"
#include "fenn/map.h"

#include <algorithm>

namespace Tamrik {

namespace StaticLight {

namespace {
void checkSource(const char* who, const Fenn::multi1d<int>& src_coord) {
  // The length is tested first because the loop below reads Nd entries.
  if (src_coord.size() != Fenn::Nd) {
    Fenn::Fenn_error_exit("%s: the source coordinate has %d entries, %d are needed", who, src_coord.size(), Fenn::Nd);
  }
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if (src_coord[mu] < 0 || src_coord[mu] >= L[mu]) {
      Fenn::Fenn_error_exit("%s: source coordinate %d = %d is outside the lattice (0..%d)", who, mu, src_coord[mu],
                            L[mu] - 1);
    }
  }
}

void checkLinks(const char* who, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  if (u.size() != Fenn::Nd) {
    Fenn::Fenn_error_exit("%s: the gauge field has %d directions, %d are needed", who, u.size(), Fenn::Nd);
  }
}
} // namespace

void checkInputs(const char* who, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                 const Fenn::multi1d<int>& src_coord, const SftMom& phases) {
  checkLinks(who, u);
  checkSource(who, src_coord);
  // writeFirstMomentum reads momentum index 0, so at least one must exist.
  if (phases.numMomenta() < 1) {
    Fenn::Fenn_error_exit("%s: the projection has no momenta, so there is nothing to write", who);
  }
}

void writeFirstMomentum(Fenn::XMLWriter& xml, const std::string& tag, const Fenn::multi3d<Fenn::Complex>& h, int f,
                        int t0) {
  write(xml, tag, fromSource(h, f, 0, t0));
}

} // namespace StaticLight

void HeavyQuarkProp(Fenn::LatticeColorMatrix& Qprop, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                    const Fenn::multi1d<int>& src_coord, int length) {
  StaticLight::checkSource("HeavyQuarkProp", src_coord);
  StaticLight::checkLinks("HeavyQuarkProp", u);
  Fenn::UnorderedSet timeslice;
  timeslice.make(TimeSliceFunc(3));

  Qprop = Fenn::zero;
  // Only the node that owns the source site may set it, since the linear index refers to that
  // node's own storage; the others keep zero.
  if (Fenn::Layout::nodeNumber(src_coord) == Fenn::Layout::nodeNumber()) {
    Fenn::ColorMatrixSite one(Fenn::zero);
    for (int a = 0; a < Fenn::Nc; ++a) {
      one.elem().elem(a, a) = Fenn::RComplex<double>(1.0, 0.0);
    }
    Qprop.elem(Fenn::Layout::linearSiteIndex(src_coord)) = one;
  }

  const Fenn::LatticeColorMatrix Uback = Fenn::shift(u[3], -1, 3);
  // Slices beyond the lattice do not exist, whatever length is asked for.
  const int last = std::min(length, timeslice.numSubsets()) - 1;
  // Slices must be filled in ascending order, because each one reads the slice before it. With t0
  // = 5 and 8 slices, only 6 and 7 are computed and 0..4 stay zero; with t0 = 7 the loop is empty
  // and just the unit matrix remains.
  for (int t = src_coord[3] + 1; t <= last; ++t) {
    Qprop[timeslice[t]] = Fenn::shift(Qprop, -1, 3) * Uback;
  }
  // The loop appends links on the right, U(t0) first, so the adjoint may be taken only once the
  // whole product is complete.
  Qprop = adj(Qprop);
}

void Qll(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const Fenn::LatticePropagator& quark_propagator_1,
         const Fenn::LatticePropagator& quark_propagator_2, const Fenn::multi1d<int>& src_coord,
         const SftMom& phases, Fenn::XMLWriter& xml, const std::string& xml_group) {
  StaticLight::checkInputs("Qll", u, src_coord, phases);
  Fenn::LatticeColorMatrix Qprop;
  HeavyQuarkProp(Qprop, u, src_coord, phases.numSlices());

  struct Channel {
    int gamma;
    const char* tag;
  };
  const Channel channels[4] = {{5, "LambdaQ"}, {11, "SigmaQx"}, {8, "SigmaQy"}, {14, "SigmaQz"}};
  Fenn::multi1d<Fenn::LatticeComplex> c(4);
  for (int k = 0; k < 4; ++k) {
    const Fenn::Gamma g(channels[k].gamma);
    const Fenn::LatticePropagator d = Fenn::quarkContract13(quark_propagator_1 * g, g * quark_propagator_2);
    // The static line carries no spin, so the diquark's spin is traced first and colour last.
    // Qprop vanishes away from the source's spatial point, so at most one site per slice
    // contributes.
    c[k] = trace(Qprop * traceSpin(d));
  }
  const Fenn::multi3d<Fenn::Complex> h = phases.sft(c);

  push(xml, xml_group);
  for (int k = 0; k < 4; ++k) {
    // k is at once the channel, the field index in c and the first index of h, so the three must
    // keep the same order.
    StaticLight::writeFirstMomentum(xml, channels[k].tag, h, k, src_coord[3]);
  }
  pop(xml);
}

void Qll(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const Fenn::LatticePropagator& quark_propagator,
         const Fenn::multi1d<int>& src_coord, const SftMom& phases, Fenn::XMLWriter& xml,
         const std::string& xml_group) {
  Qll(u, quark_propagator, quark_propagator, src_coord, phases, xml, xml_group);
}

} // namespace Tamrik
