#pragma once
// The outer containers: lattice fields OLattice<T> (one site object per site
// of this node, in the node's site order, in one 16-byte aligned block from
// the allocator), lattice-wide scalars OScalar<T> (one site object, the same
// on every node), their common base FennType<T, C> with the assignment forms,
// and the sub-lattice view OSubLattice<T, S> = x[s] with the forms on views.
//
// Every assignment here is local: it writes only this node's sites and
// communicates nothing. A whole-field form visits the subset all, a view its
// own subset; a lattice-wide scalar is computed once. A destination may stand
// among its own operands. Fields may be made only after the layout exists.
// The evaluation loops themselves are in evaluate.h.

#include "fenn/expr.h"
#include "fenn/layout.h"
#include "fenn/subset.h"

#include <cstddef>
#include <type_traits>

namespace Fenn {

template <class T, class C, class S>
class FennSubType;
template <class T, class S>
class OSubLattice;

// The lattice-wide scalar a plain number of word W becomes in a tree.
template <class W>
struct SimpleScalar {
  using Type_t = OScalar<PScalar<PScalar<RScalar<W>>>>;
};

template <class X>
concept PlainNumber = std::is_arithmetic_v<std::remove_cvref_t<X>>;

namespace Internal {
// A block for a field's sites; on exhausted memory prints "Allocation failed
// in OLattice alloc_mem", dumps the allocator's map and ends the job.
void* allocSites(std::size_t bytes);
void freeSites(void* p);
} // namespace Internal

// The evaluation loops (evaluate.h).
template <class T, class Op, class Node, class C>
void evaluate(OLattice<T>& dest, const Op& op, const FennExpr<Node, C>& rhs, const OrderedSubset& s);
template <class T, class Op, class Node, class C>
void evaluate(OLattice<T>& dest, const Op& op, const FennExpr<Node, C>& rhs, const UnorderedSubset& s);
template <class T, class Op, class Node, class T1>
void evaluate(OScalar<T>& dest, const Op& op, const FennExpr<Node, OScalar<T1>>& rhs, const Subset& s);

// A variable as an expression: its site value read through OpIdentity.
template <class T, class C>
FennExpr<UnaryNode<OpIdentity, Reference<FennType<T, C>>>, C> fennIdentity(const FennType<T, C>& x) {
  using Node = UnaryNode<OpIdentity, Reference<FennType<T, C>>>;
  return FennExpr<Node, C>(Node(OpIdentity(), Reference<FennType<T, C>>(x)));
}

// The base of fields and lattice-wide scalars; no data. The forms visit all
// sites of the node for a field and compute once for a scalar.
template <class T, class C>
class FennType {
public:
  using FennOperandMarker = void;
  using Subtype_t = T;
  using Container_t = C;

  template <class RHS, class C1>
  C& assign(const FennExpr<RHS, C1>& rhs) {
    return apply(OpAssign(), rhs);
  }
  template <class T1, class C1>
  C& assign(const FennType<T1, C1>& rhs) {
    return apply(OpAssign(), fennIdentity(rhs));
  }

#define FENN_COMPOUND_FORM(op, Tag)                                                                                    \
  template <class RHS, class C1>                                                                                       \
  C& operator op(const FennExpr<RHS, C1>& rhs) {                                                                       \
    return apply(Tag(), rhs);                                                                                          \
  }                                                                                                                    \
  template <class T1, class C1>                                                                                        \
  C& operator op(const FennType<T1, C1>& rhs) {                                                                        \
    return apply(Tag(), fennIdentity(rhs));                                                                           \
  }
  FENN_COMPOUND_FORM(+=, OpAddAssign)
  FENN_COMPOUND_FORM(-=, OpSubtractAssign)
  FENN_COMPOUND_FORM(*=, OpMultiplyAssign)
  FENN_COMPOUND_FORM(/=, OpDivideAssign)
  FENN_COMPOUND_FORM(|=, OpBitwiseOrAssign)
  FENN_COMPOUND_FORM(&=, OpBitwiseAndAssign)
  FENN_COMPOUND_FORM(>>=, OpRightShiftAssign)
#undef FENN_COMPOUND_FORM

  // A plain number becomes a lattice-wide scalar of this word type.
  template <class W>
    requires PlainNumber<W>
  C& operator*=(const W& w) {
    using S = typename SimpleScalar<typename WordType<T>::Type_t>::Type_t;
    return apply(OpMultiplyAssign(), fennIdentity(S(w)));
  }

protected:
  FennType() = default;
  ~FennType() = default;
  FennType(const FennType&) = default;
  FennType& operator=(const FennType&) = default;

  template <class Op, class RHS, class C1>
  C& apply(const Op& op, const FennExpr<RHS, C1>& rhs);
};

template <class T>
class OLattice : public FennType<T, OLattice<T>> {
public:
  using Base = FennType<T, OLattice<T>>;

  OLattice() { alloc_mem("OLattice"); }
  OLattice(const OLattice& a) : Base() {
    alloc_mem("OLattice copy");
    this->assign(a);
  }
  // The site array moves with the object; the source is left without one.
  OLattice(OLattice&& a) noexcept : Base(), F_(a.F_), block_(a.block_) {
    a.F_ = nullptr;
    a.block_ = nullptr;
  }
  OLattice(const Zero&) {
    alloc_mem("OLattice zero");
    *this = zero;
  }
  template <class W>
    requires PlainNumber<W>
  OLattice(const W& w) {
    alloc_mem("OLattice number");
    *this = w;
  }
  template <class RHS, class T1>
  OLattice(const FennExpr<RHS, OLattice<T1>>& rhs) {
    alloc_mem("OLattice expression");
    this->assign(rhs);
  }
  template <class T1, class C1>
  OLattice(const FennType<T1, C1>& rhs) {
    alloc_mem("OLattice conversion");
    this->assign(rhs);
  }
  ~OLattice() {
    if (block_ != nullptr) {
      Internal::freeSites(block_);
      block_ = nullptr;
    }
    F_ = nullptr;
  }

  OLattice& operator=(const OLattice& a) { return this->assign(a); }
  template <class T1, class C1>
  OLattice& operator=(const FennType<T1, C1>& a) {
    return this->assign(a);
  }
  template <class RHS, class C1>
  OLattice& operator=(const FennExpr<RHS, C1>& rhs) {
    return this->assign(rhs);
  }
  template <class W>
    requires PlainNumber<W>
  OLattice& operator=(const W& w) {
    typename SimpleScalar<typename WordType<T>::Type_t>::Type_t s(w);
    return this->assign(s);
  }
  OLattice& operator=(const Zero&);

  OSubLattice<T, OrderedSubset> operator[](const OrderedSubset& s) { return OSubLattice<T, OrderedSubset>(*this, s); }
  OSubLattice<T, UnorderedSubset> operator[](const UnorderedSubset& s) {
    return OSubLattice<T, UnorderedSubset>(*this, s);
  }

  T& elem(int i) { return F_[i]; }
  const T& elem(int i) const { return F_[i]; }
  T* getF() { return F_; }
  const T* getF() const { return F_; }

  // The label names the allocation for diagnostics only.
  void alloc_mem(const char* label);

private:
  T* F_ = nullptr;
  void* block_ = nullptr;
};

template <class T>
class OScalar : public FennType<T, OScalar<T>> {
public:
  using Base = FennType<T, OScalar<T>>;

  OScalar() = default;
  OScalar(const OScalar&) = default;
  OScalar& operator=(const OScalar&) = default;
  OScalar(const Zero&) : F(zero) {}
  // A plain number by the site assignment rules: a real becomes a complex
  // with imaginary part 0, a matrix that multiple of the unit matrix.
  template <class W>
    requires PlainNumber<W>
  OScalar(const W& w) {
    F = PScalar<PScalar<RScalar<W>>>(RScalar<W>(w));
  }
  template <class RHS, class T1>
  OScalar(const FennExpr<RHS, OScalar<T1>>& rhs) {
    this->assign(rhs);
  }
  // Another word type or shape, converted element by element.
  template <class T1>
    requires(!std::is_same_v<T1, T>)
  OScalar(const OScalar<T1>& s) {
    F = s.elem();
  }

  template <class W>
    requires PlainNumber<W>
  OScalar& operator=(const W& w) {
    F = PScalar<PScalar<RScalar<W>>>(RScalar<W>(w));
    return *this;
  }
  template <class T1>
    requires(!std::is_same_v<T1, T>)
  OScalar& operator=(const OScalar<T1>& s) {
    F = s.elem();
    return *this;
  }
  template <class RHS, class T1>
  OScalar& operator=(const FennExpr<RHS, OScalar<T1>>& rhs) {
    return this->assign(rhs);
  }
  OScalar& operator=(const Zero&) {
    F = zero;
    return *this;
  }

  T& elem() { return F; }
  const T& elem() const { return F; }

  T F;
};

// The forms on a view x[s]: they write the sites of s only and return nothing.
template <class T, class C, class S>
class FennSubType {
public:
  template <class RHS, class C1>
  void assign(const FennExpr<RHS, C1>& rhs) {
    apply(OpAssign(), rhs);
  }
  template <class T1, class C1>
  void assign(const FennType<T1, C1>& rhs) {
    apply(OpAssign(), fennIdentity(rhs));
  }

#define FENN_VIEW_FORM(op, Tag)                                                                                        \
  template <class RHS, class C1>                                                                                       \
  void operator op(const FennExpr<RHS, C1>& rhs) {                                                                     \
    apply(Tag(), rhs);                                                                                                 \
  }                                                                                                                    \
  template <class T1, class C1>                                                                                        \
  void operator op(const FennType<T1, C1>& rhs) {                                                                      \
    apply(Tag(), fennIdentity(rhs));                                                                                  \
  }
  FENN_VIEW_FORM(+=, OpAddAssign)
  FENN_VIEW_FORM(-=, OpSubtractAssign)
  FENN_VIEW_FORM(*=, OpMultiplyAssign)
  FENN_VIEW_FORM(/=, OpDivideAssign)
#undef FENN_VIEW_FORM

  template <class W>
    requires PlainNumber<W>
  void operator*=(const W& w) {
    using Sc = typename SimpleScalar<typename WordType<T>::Type_t>::Type_t;
    apply(OpMultiplyAssign(), fennIdentity(Sc(w)));
  }

protected:
  FennSubType() = default;
  ~FennSubType() = default;

  template <class Op, class RHS, class C1>
  void apply(const Op& op, const FennExpr<RHS, C1>& rhs);
};

template <class T, class S>
class OSubLattice : public FennSubType<T, OLattice<T>, S> {
public:
  OSubLattice(OLattice<T>& field, const S& subset) : field_(&field), subset_(&subset) {}
  OSubLattice(const OSubLattice&) = default;

  template <class RHS, class C1>
  void operator=(const FennExpr<RHS, C1>& rhs) {
    this->assign(rhs);
  }
  template <class T1, class C1>
  void operator=(const FennType<T1, C1>& rhs) {
    this->assign(rhs);
  }
  // Zeroes the sites of the subset, nothing else.
  void operator=(const Zero&);
  // A view is a target only; copying one view onto another means nothing.
  OSubLattice& operator=(const OSubLattice&) = delete;

  OLattice<T>& field() const { return *field_; }
  const S& subset() const { return *subset_; }

private:
  OLattice<T>* field_;
  const S* subset_;
};

// ---- member bodies -----------------------------------------------------------

template <class T, class C>
template <class Op, class RHS, class C1>
C& FennType<T, C>::apply(const Op& op, const FennExpr<RHS, C1>& rhs) {
  C& self = static_cast<C&>(*this);
  evaluate(self, op, rhs, all);
  return self;
}

template <class T, class C, class S>
template <class Op, class RHS, class C1>
void FennSubType<T, C, S>::apply(const Op& op, const FennExpr<RHS, C1>& rhs) {
  auto& view = static_cast<OSubLattice<T, S>&>(*this);
  evaluate(view.field(), op, rhs, view.subset());
}

template <class T>
void OLattice<T>::alloc_mem(const char*) {
  block_ = Internal::allocSites(sizeof(T) * static_cast<std::size_t>(Layout::sitesOnNode()));
  F_ = static_cast<T*>(block_);
}

template <class T>
OLattice<T>& OLattice<T>::operator=(const Zero&) {
  zero_rep(*this);
  return *this;
}

template <class T, class S>
void OSubLattice<T, S>::operator=(const Zero&) {
  T* d = field_->getF();
  if constexpr (std::is_same_v<S, OrderedSubset>) {
    const int last = subset_->end();
    for (int i = subset_->start(); i <= last; ++i) {
      d[i] = zero;
    }
  } else {
    const int* table = subset_->siteTable().data();
    const int n = subset_->numSiteTable();
    for (int j = 0; j < n; ++j) {
      d[table[j]] = zero;
    }
  }
}

// Every site of the node, whatever subsets exist.
template <class T>
void zero_rep(OLattice<T>& x) {
  T* d = x.getF();
  const int n = Layout::sitesOnNode();
  for (int i = 0; i < n; ++i) {
    d[i] = zero;
  }
}
template <class T>
void zero_rep(OScalar<T>& x) {
  x.elem() = zero;
}

// ---- leaves ----------------------------------------------------------------

template <class T>
struct LeafFunctor<Reference<FennType<T, OLattice<T>>>, EvalLeaf1> {
  static const T& apply(const Reference<FennType<T, OLattice<T>>>& r, const EvalLeaf1& f) {
    return static_cast<const OLattice<T>&>(r.reference()).elem(f.val1());
  }
};
template <class T, class Tag>
  requires(std::is_same_v<Tag, EvalLeaf1> || std::is_same_v<Tag, ElemLeaf>)
struct LeafFunctor<Reference<FennType<T, OScalar<T>>>, Tag> {
  static const T& apply(const Reference<FennType<T, OScalar<T>>>& r, const Tag&) {
    return static_cast<const OScalar<T>&>(r.reference()).elem();
  }
};
template <class T, class Tag>
  requires(std::is_same_v<Tag, EvalLeaf1> || std::is_same_v<Tag, ElemLeaf>)
struct LeafFunctor<OScalar<T>, Tag> {
  static const T& apply(const OScalar<T>& s, const Tag&) { return s.elem(); }
};

// ---- result types of the outer level ---------------------------------------

template <class T, class Op>
  requires requires { typename UnaryReturn<T, Op>::Type_t; }
struct UnaryReturn<OLattice<T>, Op> {
  using Type_t = OLattice<typename UnaryReturn<T, Op>::Type_t>;
};
template <class T, class Op>
  requires requires { typename UnaryReturn<T, Op>::Type_t; }
struct UnaryReturn<OScalar<T>, Op> {
  using Type_t = OScalar<typename UnaryReturn<T, Op>::Type_t>;
};
template <class T1, class T2, class Op>
  requires requires { typename BinaryReturn<T1, T2, Op>::Type_t; }
struct BinaryReturn<OLattice<T1>, OLattice<T2>, Op> {
  using Type_t = OLattice<typename BinaryReturn<T1, T2, Op>::Type_t>;
};
template <class T1, class T2, class Op>
  requires requires { typename BinaryReturn<T1, T2, Op>::Type_t; }
struct BinaryReturn<OLattice<T1>, OScalar<T2>, Op> {
  using Type_t = OLattice<typename BinaryReturn<T1, T2, Op>::Type_t>;
};
template <class T1, class T2, class Op>
  requires requires { typename BinaryReturn<T1, T2, Op>::Type_t; }
struct BinaryReturn<OScalar<T1>, OLattice<T2>, Op> {
  using Type_t = OLattice<typename BinaryReturn<T1, T2, Op>::Type_t>;
};
template <class T1, class T2, class Op>
  requires requires { typename BinaryReturn<T1, T2, Op>::Type_t; }
struct BinaryReturn<OScalar<T1>, OScalar<T2>, Op> {
  using Type_t = OScalar<typename BinaryReturn<T1, T2, Op>::Type_t>;
};

namespace Internal {
template <class C>
struct IsLattice : std::false_type {};
template <class T>
struct IsLattice<OLattice<T>> : std::true_type {};
template <class C>
struct SiteOf;
template <class T>
struct SiteOf<OLattice<T>> {
  using Type_t = T;
};
template <class T>
struct SiteOf<OScalar<T>> {
  using Type_t = T;
};
// A field when any operand is a field, else a lattice-wide scalar.
template <class R, class... Cs>
using OuterOf_t = std::conditional_t<(IsLattice<Cs>::value || ...), OLattice<R>, OScalar<R>>;
} // namespace Internal

template <class C1, class C2, class C3, class Op>
  requires requires {
    typename TrinaryReturn<typename Internal::SiteOf<C1>::Type_t, typename Internal::SiteOf<C2>::Type_t,
                           typename Internal::SiteOf<C3>::Type_t, Op>::Type_t;
  }
struct TrinaryReturn<C1, C2, C3, Op> {
  using Type_t = Internal::OuterOf_t<typename TrinaryReturn<typename Internal::SiteOf<C1>::Type_t,
                                                            typename Internal::SiteOf<C2>::Type_t,
                                                            typename Internal::SiteOf<C3>::Type_t, Op>::Type_t,
                                     C1, C2, C3>;
};

template <class T>
struct WordType<OLattice<T>> {
  using Type_t = typename WordType<T>::Type_t;
};
template <class T>
struct WordType<OScalar<T>> {
  using Type_t = typename WordType<T>::Type_t;
};
template <class Node, class C>
struct WordType<FennExpr<Node, C>> {
  using Type_t = typename WordType<C>::Type_t;
};

// The bool a lattice-wide boolean holds.
inline bool toBool(const OScalar<PScalar<PScalar<RScalar<bool>>>>& b) { return b.elem().elem().elem().elem(); }
// A lattice-wide real rounded to single precision.
inline void cast_rep(float& d, const OScalar<PScalar<PScalar<RScalar<double>>>>& s) {
  d = static_cast<float>(s.elem().elem().elem().elem());
}

} // namespace Fenn
