#pragma once
// The simple baryon sequential sources: the nucleon and the Delta with one
// quark line cut, on a U quark (two forward propagators: q0 the other U
// quark, q1 the D quark) or on the D quark (one forward propagator q0, the
// U quark). The two-point value takes (q0, q1) = (D, U). Each source is the
// derivative of its two-point function at the sink with respect to the cut
// line (for the nucleon: with a C g5-type diquark), made a source by the baryon base
// (gamma5-hermitian conjugate, sink slice, plane wave, boundary sign). A
// projector T and a diquark matrix Cspin fix the spin structure; four keys
// take both from the "Projector" and "DiquarkSpin" groups of the parameters
// (names of TheBaryonSpinMatrixFunctionMap), the others fix them.
//
// registerAll enters the 19 keys in TheHadronSeqSourceFactory, once.
// Building a source and its two-point value are collective. A wrong number
// of propagators is thrown as a std::string.

#include "io/xml_group_reader.h"
#include "meas/hadron/baryon_seqsrc_w.h"
#include "meas/hadron/simple_meson_seqsrc_w.h"

namespace Tamrik::SimpleBaryonSeqSourceEnv {

// The same record as the meson sources': version 1, j_decay, t_sink,
// sink_mom, checked against the lattice.
using Params = SimpleMesonSeqSourceEnv::Params;
using SimpleMesonSeqSourceEnv::read;
using SimpleMesonSeqSourceEnv::write;

// The spin matrices chosen in XML, with the groups they came from.
struct SpinMatTsp_t {
  GroupXML_t projector;
  Fenn::SpinMatrix T;
  GroupXML_t diquark;
  Fenn::SpinMatrix Cspin;
};

void read(Fenn::XMLReader& xml, const std::string& path, SpinMatTsp_t& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const SpinMatTsp_t& param);

// Throw "<name>: expecting 1 prop, instead passed = <n>" (2 props) unless
// props holds exactly one (two) propagators.
void check1Args(const char* name, const Fenn::multi1d<Fenn::LatticePropagator>& props);
void check2Args(const char* name, const Fenn::multi1d<Fenn::LatticePropagator>& props);

// What the four classes share: parameters, matrices, source point and
// boundary, and the two-point value at the sink, factor x (sigma2pt or
// sigmast2pt of q0, q1) on the sink slice, summed with exp(-i p.(x - x0)):
// the value the tie-back of the solved source gives (the source itself
// carries exp(+i p.(x - x0))).
class SimpleBaryonSeqSource : public BaryonSeqSourceBase {
public:
  Fenn::Complex twoPtSink(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                          const Fenn::multi1d<ForwardProp_t>& forward_headers,
                          const Fenn::multi1d<Fenn::LatticePropagator>& forward_props, int gamma_insertion) override;

  Fenn::multi1d<int>& getTSrce() override { return t_srce; }
  const Fenn::multi1d<int>& getTSrce() const override { return t_srce; }
  int getTSink() const override { return t_sink; }
  const Fenn::multi1d<int>& getSinkMom() const override { return sink_mom; }
  int getDecayDir() const override { return j_decay; }
  Fenn::multi1d<int>& getBC() override { return bc; }
  const Fenn::multi1d<int>& getBC() const override { return bc; }

protected:
  enum class Baryon { nucleon, delta };
  SimpleBaryonSeqSource(const Params& p, const Fenn::SpinMatrix& T, const Fenn::SpinMatrix& Cspin, const char* name,
                        Baryon kind, int factor);

  Fenn::multi1d<int> t_srce;
  Fenn::multi1d<int> bc;
  Fenn::multi1d<int> sink_mom;
  int t_sink;
  int j_decay;
  Fenn::SpinMatrix T;
  Fenn::SpinMatrix Cspin;
  const char* name;

private:
  Baryon kind;
  int factor;
};

// Nucleon, cut on a U quark.
class BarNuclUTCg5 : public SimpleBaryonSeqSource {
public:
  BarNuclUTCg5(const Params& p, const Fenn::SpinMatrix& T, const Fenn::SpinMatrix& Cspin)
      : SimpleBaryonSeqSource(p, T, Cspin, "BarNuclUTCg5", Baryon::nucleon, 2) {}
  Fenn::LatticePropagator operator()(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                     const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                     const Fenn::multi1d<Fenn::LatticePropagator>& forward_props) override;
};

// Nucleon, cut on the D quark.
class BarNuclDTCg5 : public SimpleBaryonSeqSource {
public:
  BarNuclDTCg5(const Params& p, const Fenn::SpinMatrix& T, const Fenn::SpinMatrix& Cspin)
      : SimpleBaryonSeqSource(p, T, Cspin, "BarNuclDTCg5", Baryon::nucleon, 1) {}
  Fenn::LatticePropagator operator()(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                     const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                     const Fenn::multi1d<Fenn::LatticePropagator>& forward_props) override;
};

// Delta, cut on a U quark.
class BarDeltaUTsp : public SimpleBaryonSeqSource {
public:
  BarDeltaUTsp(const Params& p, const Fenn::SpinMatrix& T, const Fenn::SpinMatrix& Cspin)
      : SimpleBaryonSeqSource(p, T, Cspin, "BarDeltaUTsp", Baryon::delta, 2) {}
  Fenn::LatticePropagator operator()(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                     const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                     const Fenn::multi1d<Fenn::LatticePropagator>& forward_props) override;
};

// Delta, cut on the D quark.
class BarDeltaDTsp : public SimpleBaryonSeqSource {
public:
  BarDeltaDTsp(const Params& p, const Fenn::SpinMatrix& T, const Fenn::SpinMatrix& Cspin)
      : SimpleBaryonSeqSource(p, T, Cspin, "BarDeltaDTsp", Baryon::delta, 1) {}
  Fenn::LatticePropagator operator()(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                     const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                     const Fenn::multi1d<Fenn::LatticePropagator>& forward_props) override;
};

bool registerAll();

} // namespace Tamrik::SimpleBaryonSeqSourceEnv
