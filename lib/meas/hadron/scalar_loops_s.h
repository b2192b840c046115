#pragma once
// Stochastic estimators of staggered quark loops per time slice.
//
// staggered_loops holds what every estimator shares: per sample s a row of
// time-slice sums (direction 3) of a site-local product of a noise source eta
// and its solution psi = M^-1 eta, a running sum over the samples, the XML
// tags, a copy of the links and the hypercube shift kind. compute(eta, psi, s)
// fills row s and adds it to the sum; dump(xml, s) writes row s; dump(xml)
// turns the sum into the mean and writes it with the standard error of its
// real part (stoch_var). No normalisation: a noise of E|eta_c|^2 = 2 per
// colour (Gaussian or Z2) gives twice the loop.
//
// The shifted estimators carry out only the symmetric gauge-covariant
// hypercube shift (SYM_GAUGE_INVAR); any other kind refuses on every node
// with a message and status 1, since its result would not be gauge
// invariant.
//
// Here: local_scalar_loop (1 x 1: <eta, psi>) and non_local_scalar_loop
// (gamma3 x 1: alpha_3 <eta, S_(0,0,0,1) psi>). compute and the shifts are
// collective; dump is local (the writer writes on the primary node).

#include <string>

#include "fenn/lattice.h"
#include "fenn/multi.h"
#include "fenn/named_types.h"
#include "fenn/xml.h"
#include "meas/hadron/stag_propShift_s.h"

namespace Tamrik {

// "NON_GAUGE_INVAR", "GAUGE_INVAR", "SYM_NON_GAUGE_INVAR", "SYM_GAUGE_INVAR";
// an empty string for any other value.
std::string stag_shift_name(Stag_shift_option shift_kind);

// The symmetric covariant shift of src by delta with links u; any other
// shift kind ends the job on every node with a message naming `who`.
Fenn::LatticeStaggeredFermion stag_loop_shift(const char* who, Stag_shift_option shift_kind,
                                              Fenn::multi1d<int>& delta,
                                              const Fenn::LatticeStaggeredFermion& src,
                                              const Fenn::multi1d<Fenn::LatticeColorMatrix>& u);

// Refusals of the estimators' construction that every node makes alike:
// links of other than 4 directions, t_length other than the lattice extent
// along direction 3, fewer than 2 samples (no error estimate).
void stag_loop_check(const char* who, int t_length, int Nsamp,
                     const Fenn::multi1d<Fenn::LatticeColorMatrix>& u);

// Nsamp rows of t_length zeros, and a zero sum of t_length.
void stag_zero_rows(Fenn::multi2d<Fenn::Complex>& rows, Fenn::multi1d<Fenn::Complex>& sum,
                    int Nsamp, int t_length);
// Row s of a table of samples.
Fenn::multi1d<Fenn::Complex> stag_row(const Fenn::multi2d<Fenn::Complex>& rows, int s);
// The element name of sample s: "Meas" and s padded with '0' to six digits.
std::string stag_meas_tag(int s);

// The sums of F over the time slices along direction 3.
Fenn::multi1d<Fenn::Complex> stag_slice_sums(const Fenn::LatticeComplex& F);

class staggered_loops {
public:
  staggered_loops(int t_length, int Nsamp, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                  Stag_shift_option shift_kind);
  virtual void compute(Fenn::LatticeStaggeredFermion& q_source, Fenn::LatticeStaggeredFermion& psi,
                       int s) = 0;
  virtual ~staggered_loops() = default;

  void dump(Fenn::XMLWriter& xml, int& s);
  // Once, after the last sample: the running sum becomes the mean.
  void dump(Fenn::XMLWriter& xml);

  Fenn::LatticeStaggeredFermion shift_deltaProp(Fenn::multi1d<int>& delta,
                                                const Fenn::LatticeStaggeredFermion& src);

  const Fenn::multi2d<Fenn::Complex>& samples() const { return corr_fn; }
  const Fenn::multi1d<Fenn::Complex>& sum() const { return corr; }
  const std::string& outerTag() const { return outer_tag; }

protected:
  // Row s becomes the slice sums of F, which are added to the running sum.
  void store(const Fenn::LatticeComplex& F, int s);

  Fenn::multi2d<Fenn::Complex> corr_fn;
  Fenn::multi1d<Fenn::Complex> corr;
  std::string outer_tag;
  std::string inner_tag;
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  int t_length;
  int Nsamp;
  Stag_shift_option shift_kind;
};

class local_scalar_loop : public staggered_loops {
public:
  local_scalar_loop(int t_length, int Nsamp, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                    Stag_shift_option shift_kind);
  void compute(Fenn::LatticeStaggeredFermion& q_source, Fenn::LatticeStaggeredFermion& psi,
               int s) override;
};

class non_local_scalar_loop : public staggered_loops {
public:
  non_local_scalar_loop(int t_length, int Nsamp, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                        Stag_shift_option shift_kind);
  void compute(Fenn::LatticeStaggeredFermion& q_source, Fenn::LatticeStaggeredFermion& psi,
               int s) override;
};

// F with the sign prod over the listed directions of alpha_mu(x).
Fenn::LatticeComplex stag_alpha_signed(const Fenn::LatticeComplex& F,
                                       std::initializer_list<int> dirs);

} // namespace Tamrik
