#pragma once
// Tamrik::BaryonOperator<T>: a baryon interpolating field built from three
// quark fields, one complex field per open spin component. Callers ask for
// the source smearing with MINUS and the sink smearing with PLUS. Only
// T = Fenn::LatticeFermion is instantiated.
//
// Operators are made by name ("BaryonOperatorType") through
// TheBaryonOperatorFactory from an XML reader, the path of their parameter
// group and the gauge field; the caller owns the product (hold it in a
// Tamrik::Handle). Every operation is collective.

#include "actions/ferm/linop/linearop.h"
#include "fenn/lattice.h"
#include "fenn/multi.h"
#include "fenn/xml.h"
#include "init/objfactory.h"
#include "init/singleton.h"

#include <string>

namespace Tamrik {

template <class T>
class BaryonOperator {
public:
  virtual ~BaryonOperator() {}

  // Every open spin component of the operator on the quarks q1, q2, q3.
  virtual Fenn::multi1d<Fenn::LatticeComplex> operator()(const T& q1, const T& q2, const T& q3,
                                                         PlusMinus isign) const = 0;

  // One component alone.
  virtual Fenn::LatticeComplex operator()(const T& q1, const T& q2, const T& q3, int component,
                                          PlusMinus isign) const = 0;
};

using BaryonOperatorFactory =
    ObjectFactory<BaryonOperator<Fenn::LatticeFermion>, std::string,
                  Typelist<Fenn::XMLReader&,
                           Typelist<const std::string&,
                                    Typelist<const Fenn::multi1d<Fenn::LatticeColorMatrix>&, NullType>>>,
                  BaryonOperator<Fenn::LatticeFermion>* (*)(Fenn::XMLReader&, const std::string&,
                                                            const Fenn::multi1d<Fenn::LatticeColorMatrix>&),
                  StringFactoryError>;

using TheBaryonOperatorFactory = SingletonHolder<BaryonOperatorFactory>;

} // namespace Tamrik
