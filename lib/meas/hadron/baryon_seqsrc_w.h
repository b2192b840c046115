#pragma once
// Tamrik::BaryonSeqSourceBase: the base of the baryon sequential sources.
// Beyond the meson case it keeps the fermion boundary conditions of the
// forward propagators (one entry per direction, negative = antiperiodic) and
// provides projectBaryon, the last step of every baryon source: the
// time-order sign times the sink phase times the sink-slice projection of the
// gamma5-hermitian conjugate of the contraction. Collective like its base.

#include "meas/hadron/hadron_seqsource.h"

namespace Tamrik {

class BaryonSeqSourceBase : public HadronSeqSource<Fenn::LatticePropagator> {
public:
  ~BaryonSeqSourceBase() override {}

  virtual Fenn::LatticePropagator projectBaryon(const Fenn::LatticePropagator& src_prop_tmp,
                                                const Fenn::multi1d<ForwardProp_t>& forward_headers);

  // -1 for a sink before the source along an antiperiodic decay direction,
  // else +1; the source point and boundary must be set.
  virtual Fenn::Complex timeOrder() const;

  // The boundary conditions common to all forward propagators' actions.
  virtual void setBC(const Fenn::multi1d<ForwardProp_t>& forward_headers);

  virtual Fenn::multi1d<int>& getBC() = 0;
  virtual const Fenn::multi1d<int>& getBC() const = 0;
};

// The boundary of forward header 0's action; every later header must agree.
Fenn::multi1d<int> barSeqSourceGetBC(const Fenn::multi1d<ForwardProp_t>& forward_headers);

} // namespace Tamrik
