/*
 * Builds random staggered sources restricted to one piece of a dilution scheme and walks
 * caller-owned counters through the pieces. fill_volume_source validates its arguments, dispatches
 * on the kind, calls one fill and only then steps the counters that kind uses. The diluted fills
 * share one pattern: draw noise over the whole lattice, build a boolean mask where sites are
 * selected, and let keep zero the rest. sliceCount supplies the time-slice range to both
 * fill_volume_source and dilution_pieces, so the number of pieces reported and the cycle of the
 * counters must be changed together.
 */
#include "meas/sources/dilute_gauss_src_s.h"

#include <algorithm>
#include <cstdio>

#include "fenn/components.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/random.h"
#include "meas/hadron/stag_propShift_s.h"
#include "meas/sources/source_fillers.h"

namespace Tamrik {

using Fenn::LatticeBoolean;
using Fenn::LatticeInteger;
using Fenn::LatticeStaggeredFermion;

namespace {

// Accepts the integer range between two enumerators, so a kind added to the enum outside that
// range is refused until these bounds are moved.
bool knownKind(int k) {
  return k >= Z2NOISE && k <= C_MOD_T_DILUTE_GAUSS;
}

// A kind missing from this list skips the direction and extent checks and gets no slice count, so
// a new slice-selecting kind must be entered here as well as in the switches below.
bool usesSlices(VolSrc k) {
  switch (k) {
  case T_DILUTE_GAUSS:
  case CT_DILUTE_GAUSS:
  case PT_DILUTE_GAUSS:
  case MOD_T_DILUTE_GAUSS:
  case COR_DBL_T_DILUTE_GAUSS:
  case COR_MOD_DBL_T_DILUTE_GAUSS:
  case C_MOD_T_DILUTE_GAUSS:
    return true;
  default:
    return false;
  }
}

bool usesModulus(VolSrc k) {
  return k == MOD_T_DILUTE_GAUSS || k == COR_MOD_DBL_T_DILUTE_GAUSS || k == C_MOD_T_DILUTE_GAUSS;
}

// The arguments every node holds alike: a refusal ends the job everywhere.
void checkKind(VolSrc k, int t_length, int modulus, int j_decay) {
  // The kind is tested first because the helpers below classify an unknown value as using neither
  // slices nor a modulus and would let it through.
  if (!knownKind(k)) {
    Fenn::Fenn_error_exit("Wrong type of volume source");
  }
  if (usesSlices(k)) {
    if (j_decay < 0 || j_decay >= Fenn::Nd) {
      Fenn::Fenn_error_exit("fill_volume_source: j_decay = %d is outside 0..3", j_decay);
    }
    // The counter range is derived from t_length while the masks use lattice coordinates, so the
    // two must agree. With t_length 6 on an extent of 8, slices 6 and 7 would never be visited by
    // the plain time-slice kind.
    const int L = Fenn::Layout::lattSize()[j_decay];
    if (t_length != L) {
      Fenn::Fenn_error_exit("fill_volume_source: t_length = %d, but the lattice has %d time slices "
                            "along direction %d",
                            t_length, L, j_decay);
    }
  }
  if (usesModulus(k) && modulus < 1) {
    Fenn::Fenn_error_exit("fill_volume_source: src_seperation = %d; the mod kinds need at least 1",
                          modulus);
  }
}

// How many distinct values the time-slice counter of the kind takes.
int sliceCount(VolSrc k, int t_length, int modulus) {
  // Rounds up so that an odd extent keeps its last, single slice: t_length 7 gives 4 pairs, the
  // last holding slice 6 alone.
  const int pairs = (t_length + 1) / 2;
  switch (k) {
  case MOD_T_DILUTE_GAUSS:
  case C_MOD_T_DILUTE_GAUSS:
    // With modulus 3 and 8 slices there are 3 residues. With modulus 10 there are only 8 pieces,
    // because residues 8 and 9 would match no slice.
    return std::min(modulus, t_length);
  case COR_DBL_T_DILUTE_GAUSS:
    return pairs;
  case COR_MOD_DBL_T_DILUTE_GAUSS:
    // The modulus acts on pairs here, so the cap is the number of pairs: 8 slices and modulus 6
    // give min(6, 4) = 4.
    return std::min(modulus, pairs);
  default:
    return t_length;
  }
}

void checkCounter(const char* what, int value, int count) {
  if (value < 0 || value >= count) {
    Fenn::Fenn_error_exit("fill_volume_source: the %s counter is %d, outside 0..%d", what, value,
                          count - 1);
  }
}

// Steps a counter through 0 .. count-1; true when it went back to 0.
bool step(int* counter, int count) {
  // The returned wrap acts as a carry: nested kinds advance their slower counter only when it is
  // true. With count 1 every call wraps, so the slower counter then moves on each call.
  if (*counter + 1 < count) {
    ++*counter;
    return false;
  }
  *counter = 0;
  return true;
}

void checkColor(const char* who, int color) {
  if (color < 0 || color >= Fenn::Nc) {
    Fenn::Fenn_error_exit("%s: colour %d is outside 0..2", who, color);
  }
}

void checkParity(const char* who, int parity) {
  if (parity != 0 && parity != 1) {
    Fenn::Fenn_error_exit("%s: parity %d is neither 0 nor 1", who, parity);
  }
}

void checkDir(const char* who, int j_decay) {
  if (j_decay < 0 || j_decay >= Fenn::Nd) {
    Fenn::Fenn_error_exit("%s: j_decay = %d is outside 0..3", who, j_decay);
  }
}

void checkModulus(const char* who, int modulus) {
  if (modulus < 1) {
    Fenn::Fenn_error_exit("%s: modulus %d is below 1", who, modulus);
  }
}

// Noise in all three colours of every site.
LatticeStaggeredFermion noiseAll() {
  LatticeStaggeredFermion n;
  Fenn::gaussian(n);
  return n;
}

// Noise in one colour of every site, the other two zero.
LatticeStaggeredFermion noiseColor(int color) {
  // One complex number is drawn per site whatever the colour, so sources for different colours
  // consume the same amount of random numbers.
  Fenn::LatticeComplex z;
  Fenn::gaussian(z);
  Fenn::LatticeColorVector cv = Fenn::zero;
  Fenn::pokeColor(cv, z, color);
  // The field starts at zero because the pokes write only one colour of spin component 0, the
  // index at which the colour vector of a staggered field is stored.
  LatticeStaggeredFermion n = Fenn::zero;
  Fenn::pokeSpin(n, cv, 0);
  return n;
}

// Overwrites q on every site, so nothing of its former content survives and callers need not clear
// it.
void keep(LatticeStaggeredFermion& q, const LatticeStaggeredFermion& noise,
          const LatticeBoolean& mask) {
  LatticeStaggeredFermion nothing = Fenn::zero;
  q = Fenn::where(mask, noise, nothing);
}

void announceSlice(int slice) {
  std::printf("slice=%d\n", slice);
  std::fflush(stdout);
}

// A slice outside the extent matches no site and the source comes out zero. fill_volume_source
// prevents this through checkCounter, while direct callers must keep to the range themselves.
LatticeBoolean onSlice(int slice, int j_decay) {
  LatticeBoolean m = Fenn::Layout::latticeCoordinate(j_decay) == slice;
  return m;
}

LatticeBoolean onModSlice(int slice, int j_decay, int modulus) {
  // The difference may be negative, but comparing the remainder with zero works for either sign.
  // Slice 5 with modulus 4 keeps coordinates 1, 5, 9 and so on, since 1 - 5 = -4 also leaves
  // remainder 0; matching sites below slice are therefore included.
  LatticeBoolean m = ((Fenn::Layout::latticeCoordinate(j_decay) - slice) % modulus) == 0;
  return m;
}

// Coordinates are not negative, so the remainder of their sum is 0 or 1 and can be compared with
// parity directly. Site (1,0,2,0) has sum 3 and belongs to parity 1.
LatticeBoolean onParity(int parity) {
  LatticeInteger s = Fenn::Layout::latticeCoordinate(0);
  for (int mu = 1; mu < Fenn::Nd; ++mu) {
    s = s + Fenn::Layout::latticeCoordinate(mu);
  }
  LatticeBoolean m = (s % 2) == parity;
  return m;
}

// The sites at offset delta (bit mu of the corner index) in every hypercube;
// an index outside 0..15 is refused by the conversion.
LatticeBoolean onCorner(int corner) {
  Fenn::multi1d<int> delta(Fenn::Nd);
  PropIndexTodelta(corner, delta);
  // A coordinate 0 with offset 1 gives -1, whose remainder is -1 and not 0, so the site is
  // rejected as it should be.
  LatticeBoolean m = ((Fenn::Layout::latticeCoordinate(0) - delta[0]) % 2) == 0;
  for (int mu = 1; mu < Fenn::Nd; ++mu) {
    LatticeBoolean b = ((Fenn::Layout::latticeCoordinate(mu) - delta[mu]) % 2) == 0;
    m = m && b;
  }
  return m;
}

// Integer division joins neighbouring slices: pair 1 holds slices 2 and 3. Combined with a corner,
// which fixes whether the coordinate is even or odd, only one slice of each pair remains.
LatticeBoolean onPair(int pair, int j_decay) {
  LatticeBoolean m = (Fenn::Layout::latticeCoordinate(j_decay) / 2) == pair;
  return m;
}

LatticeBoolean onModPair(int pair, int j_decay, int modulus) {
  // Division by 2 comes before the subtraction, so the modulus counts pairs. Pair 1 with modulus 2
  // keeps slices 2, 3, 6, 7 and so on.
  LatticeBoolean m = ((Fenn::Layout::latticeCoordinate(j_decay) / 2 - pair) % modulus) == 0;
  return m;
}

} // namespace

// An unknown kind is skipped silently here, whereas fill_volume_source ends the job on it.
void write_out_source_type(Fenn::XMLWriter& xml_out, VolSrc volume_source) {
  if (!knownKind(volume_source)) {
    return;
  }
  write(xml_out, "Random_volume_source", volume_source);
}

void gaussian_color_src(LatticeStaggeredFermion& q, int color) {
  checkColor("gaussian_color_src", color);
  q = noiseColor(color);
}

void gaussian_color_src_on_slice(LatticeStaggeredFermion& q, int color, int slice, int j_decay) {
  checkColor("gaussian_color_src_on_slice", color);
  checkDir("gaussian_color_src_on_slice", j_decay);
  const LatticeStaggeredFermion n = noiseColor(color);
  keep(q, n, onSlice(slice, j_decay));
}

void gaussian_on_timeslice(LatticeStaggeredFermion& q, int slice, int j_decay) {
  checkDir("gaussian_on_timeslice", j_decay);
  const LatticeStaggeredFermion n = noiseAll();
  announceSlice(slice);
  keep(q, n, onSlice(slice, j_decay));
}

void gaussian_on_parity(LatticeStaggeredFermion& q, int parity) {
  checkParity("gaussian_on_parity", parity);
  const LatticeStaggeredFermion n = noiseAll();
  keep(q, n, onParity(parity));
}

void gaussian_color_src_on_parity(LatticeStaggeredFermion& q, int color, int parity) {
  checkColor("gaussian_color_src_on_parity", color);
  checkParity("gaussian_color_src_on_parity", parity);
  const LatticeStaggeredFermion n = noiseColor(color);
  keep(q, n, onParity(parity));
}

void gaussian_parity_src_on_slice(LatticeStaggeredFermion& q, int parity, int slice, int j_decay) {
  checkParity("gaussian_parity_src_on_slice", parity);
  checkDir("gaussian_parity_src_on_slice", j_decay);
  const LatticeStaggeredFermion n = noiseAll();
  // Parity is taken over all four coordinates, including the one along j_decay, so the spatial
  // pattern of a given parity flips from one slice to the next.
  LatticeBoolean m = onParity(parity) && onSlice(slice, j_decay);
  keep(q, n, m);
}

void gaussian_on_mod_timeslice(LatticeStaggeredFermion& q, int slice, int j_decay, int modulus) {
  checkDir("gaussian_on_mod_timeslice", j_decay);
  checkModulus("gaussian_on_mod_timeslice", modulus);
  const LatticeStaggeredFermion n = noiseAll();
  announceSlice(slice);
  keep(q, n, onModSlice(slice, j_decay, modulus));
}

void gaussian_color_src_on_mod_slice(LatticeStaggeredFermion& q, int color, int slice, int j_decay,
                                     int modulus) {
  checkColor("gaussian_color_src_on_mod_slice", color);
  checkDir("gaussian_color_src_on_mod_slice", j_decay);
  checkModulus("gaussian_color_src_on_mod_slice", modulus);
  const LatticeStaggeredFermion n = noiseColor(color);
  keep(q, n, onModSlice(slice, j_decay, modulus));
}

void gaussian_on_corner(LatticeStaggeredFermion& q, int corner) {
  // The mask is built before the noise so that a corner out of range is refused before the
  // generator advances.
  const LatticeBoolean m = onCorner(corner);
  const LatticeStaggeredFermion n = noiseAll();
  keep(q, n, m);
}

void gaussian_corner_on_dbl_slice(LatticeStaggeredFermion& q, int corner, int slice, int j_decay) {
  checkDir("gaussian_corner_on_dbl_slice", j_decay);
  LatticeBoolean m = onCorner(corner);
  const LatticeStaggeredFermion n = noiseAll();
  // Here slice numbers a pair of slices and not a single one, and it is compared with the
  // coordinate divided by 2.
  m = m && onPair(slice, j_decay);
  keep(q, n, m);
}

void gaussian_corner_on_mod_dbl_slice(LatticeStaggeredFermion& q, int corner, int slice,
                                      int j_decay, int modulus) {
  checkDir("gaussian_corner_on_mod_dbl_slice", j_decay);
  checkModulus("gaussian_corner_on_mod_dbl_slice", modulus);
  LatticeBoolean m = onCorner(corner);
  const LatticeStaggeredFermion n = noiseAll();
  m = m && onModPair(slice, j_decay, modulus);
  keep(q, n, m);
}

// Multiplies the ranges of the counters that fill_volume_source steps for the kind. With 8 slices
// and modulus 3, C_MOD_T_DILUTE_GAUSS has 3 colours times 3 residues, 9 pieces;
// COR_DBL_T_DILUTE_GAUSS has 16 corners times 4 pairs, 64 pieces.
int dilution_pieces(VolSrc k, int t_length, int modulus, int j_decay) {
  checkKind(k, t_length, modulus, j_decay);
  const int slices = usesSlices(k) ? sliceCount(k, t_length, modulus) : 1;
  switch (k) {
  case C_DILUTE_GAUSS:
    return 3;
  case P_DILUTE_GAUSS:
    return 2;
  case CT_DILUTE_GAUSS:
  case C_MOD_T_DILUTE_GAUSS:
    return 3 * slices;
  case CP_DILUTE_GAUSS:
    return 6;
  case PT_DILUTE_GAUSS:
    return 2 * slices;
  case CORNER_DILUTE_GAUSS:
    return 16;
  case COR_DBL_T_DILUTE_GAUSS:
  case COR_MOD_DBL_T_DILUTE_GAUSS:
    return 16 * slices;
  default:
    // Reached by the kinds diluted in time alone and by the undiluted ones, for which slices was
    // set to 1.
    return slices;
  }
}

// Only the counters of the selected kind are dereferenced, and each is checked before the fill.
// Because stepping follows the fill, the counters on return name the piece for the next call, not
// the one just produced.
void fill_volume_source(LatticeStaggeredFermion& q_source, VolSrc volume_source, int t_length,
                        int* t_counter, int* c_counter, int* p_counter, int* corner_counter,
                        int src_seperation, int j_decay) {
  checkKind(volume_source, t_length, src_seperation, j_decay);
  // The 0 for kinds without slices is a placeholder that their cases never read.
  const int slices =
      usesSlices(volume_source) ? sliceCount(volume_source, t_length, src_seperation) : 0;
  const int m = src_seperation;
  switch (volume_source) {
  case Z2NOISE:
    z2_src(q_source);
    break;
  case GAUSSIAN:
    Fenn::gaussian(q_source);
    break;
  case T_DILUTE_GAUSS:
    checkCounter("time-slice", *t_counter, slices);
    gaussian_on_timeslice(q_source, *t_counter, j_decay);
    step(t_counter, slices);
    break;
  case C_DILUTE_GAUSS:
    checkCounter("colour", *c_counter, 3);
    gaussian_color_src(q_source, *c_counter);
    step(c_counter, 3);
    break;
  case P_DILUTE_GAUSS:
    checkCounter("parity", *p_counter, 2);
    gaussian_on_parity(q_source, *p_counter);
    step(p_counter, 2);
    break;
  case CT_DILUTE_GAUSS:
    checkCounter("time-slice", *t_counter, slices);
    checkCounter("colour", *c_counter, 3);
    gaussian_color_src_on_slice(q_source, *c_counter, *t_counter, j_decay);
    // Time runs fastest and colour slowest: with 4 slices, calls 1 to 4 cover colour 0, call 5
    // starts colour 1 at slice 0, and call 12 brings both counters back to 0.
    if (step(t_counter, slices)) {
      step(c_counter, 3);
    }
    break;
  case CP_DILUTE_GAUSS:
    checkCounter("parity", *p_counter, 2);
    checkCounter("colour", *c_counter, 3);
    gaussian_color_src_on_parity(q_source, *c_counter, *p_counter);
    // Parity is the fast counter, so both parities of a colour are produced before the colour
    // changes.
    if (step(p_counter, 2)) {
      step(c_counter, 3);
    }
    break;
  case PT_DILUTE_GAUSS:
    checkCounter("parity", *p_counter, 2);
    checkCounter("time-slice", *t_counter, slices);
    gaussian_parity_src_on_slice(q_source, *p_counter, *t_counter, j_decay);
    // Unlike the colour and time kind, time is the slow counter here: both parities of a slice
    // come first.
    if (step(p_counter, 2)) {
      step(t_counter, slices);
    }
    break;
  case MOD_T_DILUTE_GAUSS:
    checkCounter("time-slice", *t_counter, slices);
    gaussian_on_mod_timeslice(q_source, *t_counter, j_decay, m);
    step(t_counter, slices);
    break;
  case CORNER_DILUTE_GAUSS:
    checkCounter("corner", *corner_counter, 16);
    gaussian_on_corner(q_source, *corner_counter);
    step(corner_counter, 16);
    break;
  case COR_DBL_T_DILUTE_GAUSS:
    checkCounter("corner", *corner_counter, 16);
    checkCounter("time-slice", *t_counter, slices);
    gaussian_corner_on_dbl_slice(q_source, *corner_counter, *t_counter, j_decay);
    // All 16 corners of one pair of slices are visited before the pair advances, so consecutive
    // calls stay within the same two slices.
    if (step(corner_counter, 16)) {
      step(t_counter, slices);
    }
    break;
  case COR_MOD_DBL_T_DILUTE_GAUSS:
    checkCounter("corner", *corner_counter, 16);
    checkCounter("time-slice", *t_counter, slices);
    gaussian_corner_on_mod_dbl_slice(q_source, *corner_counter, *t_counter, j_decay, m);
    if (step(corner_counter, 16)) {
      step(t_counter, slices);
    }
    break;
  case C_MOD_T_DILUTE_GAUSS:
    checkCounter("time-slice", *t_counter, slices);
    checkCounter("colour", *c_counter, 3);
    gaussian_color_src_on_mod_slice(q_source, *c_counter, *t_counter, j_decay, m);
    // The residue runs fastest; the colour moves on after min(modulus, t_length) calls.
    if (step(t_counter, slices)) {
      step(c_counter, 3);
    }
    break;
  }
}

} // namespace Tamrik
