#pragma once
// The photon sequential sources of a pion coupling to a photon of
// polarisation pol_dir, spread over the time slices t_sink_start..t_sink_end
// (inclusive) and weighted with the sink-momentum plane wave
// exp(+i p.(x - x0)) times exp(omega x_t), omega = sqrt(c_sq p^2 / xi^2 - Q_sq),
// x_t the absolute time coordinate:
//   "PION-PHOTON"             Gamma(15) adj(adj(q) Gamma(15) G) Gamma(15),
//                             G = Gamma(2^pol_dir), the local vector vertex;
//   "PION-POINT_SPLIT_PHOTON" the point-split vertex: the forward hop
//                             P- U(x) q(x + pol) minus the backward hop
//                             P+ (adj(U) q)(x - pol), P+- = (1 +- G)/2,
//                             each with its phase, times Gamma(15).
// They have no two-point value: twoPtSink ends the job.
//
// Refused (message, job ends with status 1): pol_dir or j_decay outside
// 0..3, a time window that is empty or leaves the lattice, a sink_mom of
// other than 3 entries, xi = 0, and a negative radicand or an exponential
// that overflows, so the source never holds inf or NaN. Building a source
// is collective (the point-split hops shift fields).

#include "meas/hadron/hadron_seqsource.h"

namespace Tamrik::PhotonRhoSeqSourceEnv {

struct Params {
  Params();
  // Version 1; every index and the energy are checked (see above).
  Params(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  int pol_dir;
  int t_sink_start;
  int t_sink_end;
  double Q_sq;
  double c_sq;
  double xi;
  Fenn::multi1d<int> sink_mom;
  int j_decay;
  // Not read: getTSink returns it.
  int t_sink;
};

void read(Fenn::XMLReader& xml, const std::string& path, Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param);

// omega of the parameters, after the checks; ends the job naming `who` when
// a check fails. Local.
double photonEnergy(const char* who, const Params& p);

class PhotonSeqSourceCommon : public MesonSeqSourceBase {
public:
  explicit PhotonSeqSourceCommon(const Params& p) : params(p) {}

  Fenn::Complex twoPtSink(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                          const Fenn::multi1d<ForwardProp_t>& forward_headers,
                          const Fenn::multi1d<Fenn::LatticePropagator>& forward_props, int gamma_insertion) override;

  Fenn::multi1d<int>& getTSrce() override { return t_srce; }
  const Fenn::multi1d<int>& getTSrce() const override { return t_srce; }
  int getTSink() const override { return params.t_sink; }
  const Fenn::multi1d<int>& getSinkMom() const override { return params.sink_mom; }
  int getDecayDir() const override { return params.j_decay; }

protected:
  // The checks every construction starts with, after the console line.
  void preamble(const Fenn::multi1d<ForwardProp_t>& forward_headers,
                const Fenn::multi1d<Fenn::LatticePropagator>& forward_props);

  Fenn::multi1d<int> t_srce;
  Params params;
};

class PhotonRhoSeqSource : public PhotonSeqSourceCommon {
public:
  explicit PhotonRhoSeqSource(const Params& p) : PhotonSeqSourceCommon(p) {}
  Fenn::LatticePropagator operator()(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                     const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                     const Fenn::multi1d<Fenn::LatticePropagator>& forward_props) override;
};

class PointSplitPhotonRhoSeqSource : public PhotonSeqSourceCommon {
public:
  explicit PointSplitPhotonRhoSeqSource(const Params& p) : PhotonSeqSourceCommon(p) {}
  Fenn::LatticePropagator operator()(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                                     const Fenn::multi1d<ForwardProp_t>& forward_headers,
                                     const Fenn::multi1d<Fenn::LatticePropagator>& forward_props) override;
};

// Registers "PION-PHOTON" and "PION-POINT_SPLIT_PHOTON", once. Local.
bool registerAll();

} // namespace Tamrik::PhotonRhoSeqSourceEnv
