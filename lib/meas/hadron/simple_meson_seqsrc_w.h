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

class SimpleMesonSeqSource : public MesonSeqSourceBase {
public:
  SimpleMesonSeqSource(const Params& p, int gamma_sink) : params(p), gamma_sink(gamma_sink) {}

  Fenn::LatticePropagator operator()(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                     const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                     const Fenn::multi1d<Fenn::LatticePropagator>& forward_props) override;
  Fenn::Complex twoPtSink(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                          const Fenn::multi1d<ForwardProp_t>& forward_headers,
                          const Fenn::multi1d<Fenn::LatticePropagator>& forward_props, int gamma_insertion) override;

  Fenn::multi1d<int>& getTSrce() override { return t_srce; }
  const Fenn::multi1d<int>& getTSrce() const override { return t_srce; }
  int getTSink() const override { return params.t_sink; }
  const Fenn::multi1d<int>& getSinkMom() const override { return params.sink_mom; }
  int getDecayDir() const override { return params.j_decay; }

private:
  Fenn::multi1d<int> t_srce;
  Params params;
  int gamma_sink;
};

class PionPionSeqSource : public MesonSeqSourceBase {
public:
  explicit PionPionSeqSource(const Params& p) : params(p) {}

  Fenn::LatticePropagator operator()(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                     const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                     const Fenn::multi1d<Fenn::LatticePropagator>& forward_props) override;
  Fenn::Complex twoPtSink(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                          const Fenn::multi1d<ForwardProp_t>& forward_headers,
                          const Fenn::multi1d<Fenn::LatticePropagator>& forward_props, int gamma_insertion) override;

  Fenn::multi1d<int>& getTSrce() override { return t_srce; }
  const Fenn::multi1d<int>& getTSrce() const override { return t_srce; }
  int getTSink() const override { return params.t_sink; }
  const Fenn::multi1d<int>& getSinkMom() const override { return params.sink_mom; }
  int getDecayDir() const override { return params.j_decay; }

private:
  Fenn::multi1d<int> t_srce;
  Params params;
};

bool registerAll();

} // namespace Tamrik::SimpleMesonSeqSourceEnv
