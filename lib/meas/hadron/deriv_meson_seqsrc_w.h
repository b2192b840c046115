#pragma once
// The derivative meson sequential sources: the identity at the source and,
// at the sink, one of eight meson gamma structures combined with a covariant
// derivative (NABLA, the symmetric second derivative D or the antisymmetric
// B) projected onto a cubic-group irrep (A1, A2, T1, T2, E). Keys read
// "a0-<meson>x<derivative>_<irrep>", for example "a0-b1xD_E"; the 60
// sources are generated from the meson, derivative and irrep tables of the
// source file, not written out one by one.
//
// With P = exp(-i p.(x - x0)) and the derivatives of length l (no 1/2):
//   threePtNabla = P nabla F + nabla(P F)
//   threePtD     = sum over the D pairs (i, j) of
//                  P N_j N_i F + N_j N_i (P F) + 2 N_j (P N_i F)
//   threePtB     = -B(P F)
//   twoPtNabla   = tr[g5H(N F) G(a) F G(b)] - tr[g5H(F) G(a) N F G(b)]
//   twoPtD       = tr[g5H(D F) G(a) F G(b)] + tr[g5H(F) G(a) D F G(b)]
//                  - 2 sum over the D pairs of tr[g5H(N_i F) G(a) N_j F G(b)]
//   twoPtB       = tr[g5H(F) G(a) B F G(b)]
// so that, by the gamma5-hermiticity of the quark propagator, the tie-back
// of the solved sequential propagator equals twoPtSink.
//
// Every kernel and both operations of a source are collective (the
// derivatives shift whole fields; momentumProject sums globally). Refused
// input prints "<where>: <reason>" on the primary node and ends the job
// with status 1.

#include "meas/hadron/hadron_seqsource.h"

namespace Tamrik::DerivMesonSeqSourceEnv {

// Parameters of the sources without a direction (the A1 and A2 irreps).
struct Params {
  Params();
  // Version 1; j_decay, t_sink, sink_mom and deriv_length are checked
  // against the lattice.
  Params(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  int deriv_length;
  Fenn::multi1d<int> sink_mom;
  int t_sink;
  int j_decay;
};

// Parameters of the sources with a direction (the component of the sink
// operator: 0..2, or 0..1 for the E irrep; checked by the creator, which
// knows the irrep).
struct ParamsDir {
  ParamsDir();
  ParamsDir(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  int deriv_dir;
  int deriv_length;
  Fenn::multi1d<int> sink_mom;
  int t_sink;
  int j_decay;
};

void read(Fenn::XMLReader& xml, const std::string& path, Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param);
void read(Fenn::XMLReader& xml, const std::string& path, ParamsDir& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const ParamsDir& param);

// Ends the job with "<name>: expect only 1 prop" unless props holds exactly
// one propagator.
void check1Args(const char* name, const Fenn::multi1d<Fenn::LatticePropagator>& props);

class DerivMesonSeqSourceBase : public MesonSeqSourceBase {
public:
  ~DerivMesonSeqSourceBase() override {}

  virtual int getDerivLength() const = 0;

  // rightNabla, rightD and rightB of the derivative length.
  virtual Fenn::LatticePropagator nabla(const Fenn::LatticePropagator& F,
                                        const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int mu) const;
  virtual Fenn::LatticePropagator D(const Fenn::LatticePropagator& F,
                                    const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int mu) const;
  virtual Fenn::LatticePropagator B(const Fenn::LatticePropagator& F,
                                    const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int mu) const;

  // The three-point kernels; the source point must be set.
  virtual Fenn::LatticePropagator threePtNabla(const Fenn::LatticePropagator& F,
                                               const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int mu) const;
  virtual Fenn::LatticePropagator threePtD(const Fenn::LatticePropagator& F,
                                           const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int mu) const;
  virtual Fenn::LatticePropagator threePtB(const Fenn::LatticePropagator& F,
                                           const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int mu) const;

  // The two-point densities with Gamma(gamma_sink) at the sink and
  // Gamma(gamma_insertion) at the source.
  virtual Fenn::LatticeComplex twoPtNabla(const Fenn::LatticePropagator& F,
                                          const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int mu, int gamma_sink,
                                          int gamma_insertion) const;
  virtual Fenn::LatticeComplex twoPtD(const Fenn::LatticePropagator& F,
                                      const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int mu, int gamma_sink,
                                      int gamma_insertion) const;
  virtual Fenn::LatticeComplex twoPtB(const Fenn::LatticePropagator& F,
                                      const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int mu, int gamma_sink,
                                      int gamma_insertion) const;

  // The sum over the sink slice of exp(+i p.(x - x0)) corr(x).
  virtual Fenn::Complex momentumProject(const Fenn::LatticeComplex& corr) const;
};

// The source point and a copy of the parameter record P, with the getters
// both derived bases share.
template <class P>
class DerivMesonSeqSourceHolder : public DerivMesonSeqSourceBase {
public:
  explicit DerivMesonSeqSourceHolder(const P& p) : params(p) {}

  Fenn::multi1d<int>& getTSrce() override { return t_srce; }
  const Fenn::multi1d<int>& getTSrce() const override { return t_srce; }
  int getTSink() const override { return params.t_sink; }
  const Fenn::multi1d<int>& getSinkMom() const override { return params.sink_mom; }
  int getDecayDir() const override { return params.j_decay; }
  int getDerivLength() const override { return params.deriv_length; }

protected:
  Fenn::multi1d<int> t_srce;
  P params;
};

class DerivMesonSeqSourceBaseDir : public DerivMesonSeqSourceHolder<ParamsDir> {
public:
  explicit DerivMesonSeqSourceBaseDir(const ParamsDir& p) : DerivMesonSeqSourceHolder<ParamsDir>(p) {}
  virtual int getDerivDir() const { return params.deriv_dir; }
};

class DerivMesonSeqSourceBaseNoDir : public DerivMesonSeqSourceHolder<Params> {
public:
  explicit DerivMesonSeqSourceBaseNoDir(const Params& p) : DerivMesonSeqSourceHolder<Params>(p) {}
};

// Registers the 60 keys in TheHadronSeqSourceFactory, once; the AND of the
// insertions (false when a key was taken already). Local.
bool registerAll();

} // namespace Tamrik::DerivMesonSeqSourceEnv
