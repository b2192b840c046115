#pragma once
// The unpreconditioned five-dimensional operator interface of the
// domain-wall-like operators: the unpreconditioned array interface
// (linearop_array.h) with one more operation, Dminus, a four-dimensional
// operator applied to one slice s (the D-minus kernel of the Moebius-type
// operators). Operators without such a kernel stop the job in it. No
// members of its own.

#include "actions/ferm/linop/linearop_array.h"

namespace Tamrik {

template <class T, class P, class Q>
class UnprecDWLikeLinOpBaseArray : public UnprecLinearOperatorArray<T, P, Q> {
public:
  // chi = D-minus of slice s applied to psi (PLUS) or its adjoint (MINUS).
  virtual void Dminus(T& chi, const T& psi, PlusMinus isign, int s) const = 0;
};

} // namespace Tamrik
