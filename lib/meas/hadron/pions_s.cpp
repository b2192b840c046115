/*
 * Computes staggered meson correlators, with most channels described by table rows instead of
 * code. For the corner-propagator classes, compute checks its input, sizes the table, and passes a
 * row's displacement and the sign field from phaseField to cornerChannel. The local pion and the
 * singlet take two given propagators instead, form the trace themselves and hand it to
 * storeSliceSums. Group, value and channel tags are set in the constructors, and some channel tags
 * are replaced during compute.
 */
#include "meas/hadron/pions_s.h"

#include <string>

#include "fenn/builders.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "util/gauge/stag_phases_s.h"

namespace Tamrik {

namespace {

// One channel: the displacement (bits x, y, z, t), the sign and the sign
// fields multiplied in (bit mu of alphas: alpha(mu), of betas: beta(mu);
// a factor that occurs twice cancels).
struct Channel {
  // Null where compute does not take the tag from the row: the scalars keep their preset names and
  // the singlet sets its own.
  const char* tag;
  // Also the index of the corner propagator, since both use bit mu for a step in mu: X | Y = 3
  // means propagator 3, displaced in x and y.
  int delta;
  // Starting value of the phase, +1 or -1, before the sign fields are multiplied in.
  int sign;
  int alphas;
  int betas;
};

// There is no time bit here, so a combination stays within 0..7 and selects one of the 8 corner
// propagators.
constexpr int X = 1, Y = 2, Z = 4;
// The digit is the direction and the value its bit: A1 = 2 is bit 1 and selects alpha(1), while B0
// = 1 selects beta(0).
constexpr int A1 = 2, A2 = 4, A3 = 8;
constexpr int B0 = 1, B1 = 2, B2 = 4, B3 = 8;

// gamma5 x xi_T: tags name spin and taste, gamma3 the time direction.
const Channel pion_channels[16] = {
    {"gamma5_CROSS_gamma5", 0, +1, 0, 0},
    {"gamma5_CROSS_gamma0_gamma5", X, +1, 0, B0},
    {"gamma5_CROSS_gamma1_gamma5", Y, +1, 0, B1},
    {"gamma5_CROSS_gamma2_gamma5", Z, +1, 0, B2},
    {"gamma3_gamma5_CROSS_gamma3_gamma5", 0, -1, A3, 0},
    {"gamma5_CROSS_gamma2_gamma3", X | Y, -1, 0, B0 | B1},
    {"gamma5_CROSS_gamma1_gamma3", X | Z, -1, 0, B0 | B2},
    {"gamma5_CROSS_gamma0_gamma3", Y | Z, -1, 0, B1 | B2},
    {"gamma3_gamma5_CROSS_gamma1_gamma2", X, -1, A3, B0},
    {"gamma3_gamma5_CROSS_gamma0_gamma2", Y, -1, A3, B1},
    {"gamma3_gamma5_CROSS_gamma0_gamma1", Z, -1, A3, B2},
    {"gamma5_CROSS_gamma3", X | Y | Z, -1, 0, B0 | B1 | B2},
    {"gamma3_gamma5_CROSS_gamma2", X | Y, +1, A3, B0 | B1},
    {"gamma3_gamma5_CROSS_gamma1", X | Z, +1, A3, B0 | B2},
    {"gamma3_gamma5_CROSS_gamma0", Y | Z, +1, A3, B1 | B2},
    {"gamma3_gamma5_CROSS_one", X | Y | Z, -1, A3, B0 | B1 | B2},
};

// Spin 1 with taste delta (channels 0-3, 5-7, 11) or spin gamma_t with taste
// gamma_t xi_delta (the others); the tags stay "re_sc<n>".
const Channel scalar_channels[16] = {
    {nullptr, 0, -1, A1, B0},
    {nullptr, X, +1, A1, 0},
    {nullptr, Y, +1, A2, 0},
    {nullptr, Z, +1, A3, 0},
    {nullptr, 0, -1, A1 | A3, B0},
    {nullptr, X | Y, +1, A2, B0},
    {nullptr, X | Z, +1, A3, B0},
    {nullptr, Y | Z, +1, A3, B1},
    {nullptr, X, -1, 0, B0 | B2},
    {nullptr, Y, -1, 0, B1 | B2},
    {nullptr, Z, -1, 0, 0},
    {nullptr, X | Y | Z, -1, A1 | A2 | A3, 0},
    {nullptr, X | Y, +1, 0, B0 | B1 | B2},
    {nullptr, X | Z, +1, 0, B0},
    {nullptr, Y | Z, +1, 0, B1},
    {nullptr, X | Y | Z, +1, 0, B0 | B1},
};

// gamma_i x 1: one link along i. The phases are those of the spin-taste
// coefficients (1/4) tr[G_A^dag gamma_i G_B] on the hypercube, A = x + i-hat,
// B = x, divided by the (-1)^(sum x) of the adjoint propagator.
const Channel vector_channels[3] = {
    {"gamma_x_CROSS_one", X, +1, A1, B0},
    {"gamma_y_CROSS_one", Y, +1, 0, B0},
    {"gamma_z_CROSS_one", Z, +1, 0, B1},
};

// Starts from the constant sign and flips it wherever a selected field is not 1. For the row with
// sign -1 and betas B0 | B1, a site with beta(0) = 1 and beta(1) = -1 goes from -1 to -1 to +1.
Fenn::LatticeReal phaseField(const Channel& ch) {
  Fenn::LatticeReal p = static_cast<double>(ch.sign);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    if ((ch.alphas >> mu) & 1) {
      // The new field is completed in q before p is overwritten, because the expression reads p.
      const Fenn::LatticeReal q = Fenn::where(StagPhases::alpha(mu) == 1, p, -p);
      p = q;
    }
    if ((ch.betas >> mu) & 1) {
      const Fenn::LatticeReal q = Fenn::where(StagPhases::beta(mu) == 1, p, -p);
      p = q;
    }
  }
  return p;
}

// Callers that work on two single propagators pass null for props, which skips the count and
// leaves just the j_decay check.
void checkInputs(const char* who, const Fenn::multi1d<Fenn::LatticeStaggeredPropagator>* props,
                 int j_decay) {
  if (props != nullptr && props->size() != 8) {
    FennIO::cerr << who
                 << ": input quark props has the wrong number of elements. It should be 8 but is "
                 << props->size() << "\n";
    Fenn::Fenn_abort(1);
  }
  // The channel tables fix direction 3 as time: their displacements are purely spatial and the
  // time-direction sign is alpha(3).
  if (j_decay != 3) {
    FennIO::cerr << who << ": j_decay must be 3 for just now. It is " << j_decay << "\n";
    Fenn::Fenn_abort(1);
  }
}

} // namespace

namespace {
// Fills as many names as tags already holds, so the array must have its length beforehand; here
// that comes from the base constructor.
void presetTags(Fenn::multi1d<std::string>& tags, const std::string& word) {
  for (int c = 0; c < tags.size(); ++c) {
    tags[c] = word + std::to_string(c);
  }
}
} // namespace

staggered_pions::staggered_pions(int t, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                 Stag_shift_option kind)
    : staggered_hadron_corr(t, 16, u, kind) {
  group_tag = "Pseudoscalar";
  value_tag = "Pi";
  // Placeholder names "re_pion0" to "re_pion15", which stand until compute puts in the spin and
  // taste names.
  presetTags(channel_tags, "re_pion");
}

void staggered_pions::compute(Fenn::multi1d<Fenn::LatticeStaggeredPropagator>& quark_props,
                              int j_decay) {
  // Comes first because the channels below pick propagators by displacement, up to index 7.
  checkInputs("pions_s", &quark_props, j_decay);
  sizeTable(16);
  int c = 0;
  for (; c < 16; ++c) {
    cornerChannel(c, pion_channels[c].delta, phaseField(pion_channels[c]), quark_props);
    // The row number is the channel number, so reordering pion_channels also reorders the output.
    channel_tags[c] = pion_channels[c].tag;
  }
  if (c != 16) {
    FennIO::cerr << "Panic! Panic! Something has gone horribly wrong\n";
    Fenn::Fenn_abort(1);
  }
}

staggered_scalars::staggered_scalars(int t, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                     Stag_shift_option kind)
    : staggered_hadron_corr(t, 16, u, kind) {
  group_tag = "Here_are_all_16_scalars";
  value_tag = "Sc";
  presetTags(channel_tags, "re_sc");
}

void staggered_scalars::compute(Fenn::multi1d<Fenn::LatticeStaggeredPropagator>& quark_props,
                                int j_decay) {
  checkInputs("staggeredScalars", &quark_props, j_decay);
  sizeTable(16);
  int c = 0;
  for (; c < 16; ++c) {
    // No tag is copied here, since the rows hold null; the names from the constructor remain.
    cornerChannel(c, scalar_channels[c].delta, phaseField(scalar_channels[c]), quark_props);
  }
  if (c != 16) {
    FennIO::cerr << "Panic! Panic! Something has gone horribly wrong\n";
    Fenn::Fenn_abort(1);
  }
}

// Three rows: no fourth channel is computed, so none is written.
vector_meson::vector_meson(int t, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                           Stag_shift_option kind)
    : staggered_hadron_corr(t, 3, u, kind) {
  // Unlike the pions, the final channel names are known at construction, so compute leaves them
  // alone.
  group_tag = "Vector_meson";
  value_tag = "Vec";
  for (int c = 0; c < 3; ++c) {
    channel_tags[c] = vector_channels[c].tag;
  }
}

void vector_meson::compute(Fenn::multi1d<Fenn::LatticeStaggeredPropagator>& quark_props,
                           int j_decay) {
  checkInputs("vector_meson", &quark_props, j_decay);
  sizeTable(3);
  for (int c = 0; c < 3; ++c) {
    // The displacements X, Y and Z are 1, 2 and 4, so the three rows use the corner propagators
    // one step away from the origin in x, y and z.
    cornerChannel(c, vector_channels[c].delta, phaseField(vector_channels[c]), quark_props);
  }
}

staggered_local_pion::staggered_local_pion(int t, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                           Stag_shift_option kind)
    : staggered_hadron_corr(t, 1, u, kind) {
  group_tag = "Pseudoscalar";
  value_tag = "Pi";
  channel_tags[0] = "re_pion0";
}

// Present because the base interface has this signature; the working overload takes two
// propagators.
void staggered_local_pion::compute(Fenn::multi1d<Fenn::LatticeStaggeredPropagator>&, int) {
  FennIO::cerr << "staggered_local_pion: needs two propagators, not the corner set\n";
  Fenn::Fenn_abort(1);
}

void staggered_local_pion::compute(Fenn::LatticeStaggeredPropagator& q1,
                                   Fenn::LatticeStaggeredPropagator& q2, int j_decay) {
  checkInputs("pions_s", nullptr, j_decay);
  // No phase is needed: the matching row, pion channel 0, has sign +1, no displacement and no sign
  // fields. With q1 = q2 the trace is a sum of squared magnitudes and cannot be negative.
  const Fenn::LatticeComplex value = Fenn::trace(Fenn::adj(q1) * q2);
  storeSliceSums(0, value);
  channel_tags[0] = "gamma5_CROSS_gamma5";
}

staggered_pion_singlet::staggered_pion_singlet(int t,
                                               const Fenn::multi1d<Fenn::LatticeColorMatrix>& u)
    : staggered_hadron_corr(t, 1, u, SYM_GAUGE_INVAR) {
  // The constructor takes no shift option and fixes a symmetric, gauge-invariant one, because the
  // four-link displacement below depends on it.
  group_tag = "SingletPseudoscalar";
  value_tag = "Pi";
  channel_tags[0] = "gamma5_CROSS_one";
}

void staggered_pion_singlet::compute(Fenn::multi1d<Fenn::LatticeStaggeredPropagator>&, int) {}

void staggered_pion_singlet::compute(Fenn::LatticeStaggeredPropagator qa,
                                     Fenn::LatticeStaggeredPropagator qb, int j_decay) {
  checkInputs("pion_sing_s", nullptr, j_decay);
  sizeTable(1);
  channel_tags[0] = "gamma5_CROSS_one";
  Fenn::multi1d<int> delta(Fenn::Nd);
  // 15 = 1 + 2 + 4 + 8 sets all four bits, which gives the displacement (1,1,1,1), time included.
  PropIndexTodelta(15, delta);
  // Just qa is displaced; qb stays at x, so the trace joins opposite corners of the hypercube.
  const Fenn::LatticeStaggeredPropagator s = shift_deltaProp(delta, qa);
  // Built for phaseField, which reads the sign and the two masks but not the displacement. The
  // phase is the product of all four betas: two of them at -1 give +1, three give -1.
  const Channel ch{nullptr, 15, +1, 0, B0 | B1 | B2 | B3};
  const Fenn::LatticeComplex value = phaseField(ch) * Fenn::trace(Fenn::adj(s) * qb);
  storeSliceSums(0, value);
}

} // namespace Tamrik
