#pragma once
// The solver interfaces and the result every solve returns:
//
//   SystemSolver<T>            psi from chi, on subset()
//   SystemSolverArray<T>       the same on size() fifth-dimension slices
//   MultiSystemSolver<T>       one psi per shift, from one chi
//   MultiSystemSolverArray<T>
//
// and the forms that record which system a factory product solves, each
// deriving from its interface as a virtual base: LinOpSystemSolver (M psi =
// chi), MdagMSystemSolver (M^dag M psi = chi, made from M),
// PolyPrecSystemSolver, MdagMMultiSystemSolver ((A + shift_i) psi_i = chi, A
// = M^dag M), and the array forms LinOpSystemSolverArray,
// MdagMSystemSolverArray, MdagMMultiSystemSolverArray.
//
// chi is the right-hand side and is not changed; psi enters as the initial
// guess and leaves as the solution. Solving is collective (operator
// applications and global sums): all nodes solve the same systems in the
// same order, and all return the same result.

#include "fenn/lattice.h"
#include "fenn/multi.h"
#include "fenn/subset.h"

namespace Tamrik {

// n_count: iterations performed (summed over restarts); resid: the residual
// norm the solver states it returns (not divided by the source norm);
// converged: whether the solver met its target. A solve that missed it
// reports converged false with its count and residual, and the caller
// decides; a default-constructed record has not converged.
struct SystemSolverResults_t {
  SystemSolverResults_t() : n_count(0), resid(0.0), converged(false) {}

  int n_count;
  Fenn::Real resid;
  bool converged;
};

template <class T>
class SystemSolver {
public:
  virtual ~SystemSolver() {}
  virtual SystemSolverResults_t operator()(T& psi, const T& chi) const = 0;
  virtual const Fenn::OrderedSubset& subset() const = 0;
};

template <class T>
class SystemSolverArray {
public:
  virtual ~SystemSolverArray() {}
  virtual int size() const = 0;
  virtual SystemSolverResults_t operator()(Fenn::multi1d<T>& psi, const Fenn::multi1d<T>& chi) const = 0;
  virtual const Fenn::OrderedSubset& subset() const = 0;
};

template <class T>
class MultiSystemSolver {
public:
  virtual ~MultiSystemSolver() {}
  // psi[i] for shifts[i].
  virtual SystemSolverResults_t operator()(Fenn::multi1d<T>& psi, const Fenn::multi1d<Fenn::Real>& shifts,
                                           const T& chi) const = 0;
  virtual const Fenn::OrderedSubset& subset() const = 0;
};

template <class T>
class MultiSystemSolverArray {
public:
  virtual ~MultiSystemSolverArray() {}
  virtual int size() const = 0;
  virtual SystemSolverResults_t operator()(Fenn::multi1d<Fenn::multi1d<T>>& psi,
                                           const Fenn::multi1d<Fenn::Real>& shifts,
                                           const Fenn::multi1d<T>& chi) const = 0;
  virtual const Fenn::OrderedSubset& subset() const = 0;
};

template <class T>
class LinOpSystemSolver : public virtual SystemSolver<T> {};
template <class T>
class MdagMSystemSolver : public virtual SystemSolver<T> {};
template <class T>
class PolyPrecSystemSolver : public virtual SystemSolver<T> {};
template <class T>
class MdagMMultiSystemSolver : public virtual MultiSystemSolver<T> {};
template <class T>
class LinOpSystemSolverArray : public virtual SystemSolverArray<T> {};
template <class T>
class MdagMSystemSolverArray : public virtual SystemSolverArray<T> {};
template <class T>
class MdagMMultiSystemSolverArray : public virtual MultiSystemSolverArray<T> {};

} // namespace Tamrik
