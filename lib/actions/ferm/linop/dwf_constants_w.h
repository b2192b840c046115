#pragma once
// What both domain-wall operators (unprec_dwf_linop_array_w.h,
// eoprec_dwf_linop_array_w.h) hold alike: their arguments, the
// fifth-dimension spacing a5 = 1 and the diagonal d = 1 + a5 ((1 + 3 f) -
// OverMass), f = nu/xi_0 when anisotropic, else 1. Construction refuses
// N5 < 2 (both walls are needed), naming the operator.

#include "actions/ferm/linop/hopping_site.h"
#include "fenn/multi.h"
#include "fenn/named_types.h"
#include "io/aniso_io.h"

#include <vector>

namespace Tamrik {

struct DWFConstants {
  // who names the operator in the refusal. Every node holds the same
  // arguments, so every node stops alike.
  DWFConstants(const char* who, const Fenn::Real& OverMass, const Fenn::Real& m_q, int N5,
               const AnisoParam_t& anisoParam);

  Fenn::Real OverMass;
  Fenn::Real m_q;
  Fenn::Real a5;
  int N5;
  Fenn::Real diagCoeff;

  // The hopping kernel's form of the diagonal fifth-dimension matrix, the
  // hopping term weighted by alpha, reading the N5 slices through y.
  HopSite::Fifth<double> diagonalFifth(double alpha, const std::vector<const double*>& y) const;
  // y[s] = the words of psi's slice s, s < N5 (y keeps its storage when it
  // has N5 entries already).
  void slicesOf(std::vector<const double*>& y, const Fenn::multi1d<Fenn::LatticeFermion>& psi) const;
};

// Prints "Dminus not implemented" and ends the job: the domain-wall
// operators have no D-minus kernel.
void dwfNoDminus();

} // namespace Tamrik
