#pragma once
// The simple meson sequential sources: the identity at the source, one of the
// sixteen gamma products Gamma(n) at the sink ("a0-..." keys), and the
// pion-to-pion source with gamma5 at both ends ("pion_1-pion_1", "pion").
// Source: S(x) = [x_j = t_sink] exp(-i p.(x - x0)) gamma5 adj(Gamma(n)) gamma5 q(x).
// registerAll enters all 18 keys in TheHadronSeqSourceFactory, once.
// Building a source and its two-point value are collective.

#include "meas/hadron/hadron_seqsource.h"

namespace Tamrik::SimpleMesonSeqSourceEnv {

struct Params {
  Params();
  // Version 1; j_decay, t_sink and sink_mom are checked against the lattice.
  Params(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  Fenn::multi1d<int> sink_mom;
  int t_sink;
  int j_decay;
};

void read(Fenn::XMLReader& xml, const std::string& path, Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param);

// s(n) with gamma5 adj(Gamma(n)) gamma5 = s(n) Gamma(n).
int signG5AdjGammaG5(int n);

// What both simple meson kinds keep: the parameters, the source point and
// the two-point value trace(gamma5Herm(q1) Gamma(sink) q0 Gamma(insertion))
// on the sink slice at the sink momentum.
class SimpleMesonSeqSourceCommon : public MesonSeqSourceBase {
public:
  explicit SimpleMesonSeqSourceCommon(const Params& p) : params(p) {}

  Fenn::multi1d<int>& getTSrce() override { return t_srce; }
  const Fenn::multi1d<int>& getTSrce() const override { return t_srce; }
  int getTSink() const override { return params.t_sink; }
  const Fenn::multi1d<int>& getSinkMom() const override { return params.sink_mom; }
  int getDecayDir() const override { return params.j_decay; }

protected:
  // Checks the two propagators and the insertion index; flip_insertion
  // uses Gamma(gamma_insertion ^ 15) at the insertion point.
  Fenn::Complex sinkTwoPoint(const Fenn::multi1d<ForwardProp_t>& forward_headers,
                             const Fenn::multi1d<Fenn::LatticePropagator>& forward_props, int gamma_insertion,
                             int sink_gamma, bool flip_insertion);

  Fenn::multi1d<int> t_srce;
  Params params;
};

class SimpleMesonSeqSource : public SimpleMesonSeqSourceCommon {
public:
  SimpleMesonSeqSource(const Params& p, int gamma_sink) : SimpleMesonSeqSourceCommon(p), gamma_sink(gamma_sink) {}

  Fenn::LatticePropagator operator()(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                     const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                     const Fenn::multi1d<Fenn::LatticePropagator>& forward_props) override;
  Fenn::Complex twoPtSink(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                          const Fenn::multi1d<ForwardProp_t>& forward_headers,
                          const Fenn::multi1d<Fenn::LatticePropagator>& forward_props, int gamma_insertion) override;

private:
  int gamma_sink;
};

// gamma5 at both ends.
class PionPionSeqSource : public SimpleMesonSeqSourceCommon {
public:
  explicit PionPionSeqSource(const Params& p) : SimpleMesonSeqSourceCommon(p) {}

  Fenn::LatticePropagator operator()(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                     const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                     const Fenn::multi1d<Fenn::LatticePropagator>& forward_props) override;
  Fenn::Complex twoPtSink(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                          const Fenn::multi1d<ForwardProp_t>& forward_headers,
                          const Fenn::multi1d<Fenn::LatticePropagator>& forward_props, int gamma_insertion) override;
};

bool registerAll();

} // namespace Tamrik::SimpleMesonSeqSourceEnv
