#pragma once
// Tamrik::QuarkSourceSink<T>: the interface of a smearing applied in place
// to an existing quark field at its source or its sink end, with the links
// it smeared once when it was made; and its factories, one per field type
// (LatticePropagator, LatticeStaggeredPropagator, LatticeFermion), shared by
// the source and the sink smearings, each made from (XML reader, path,
// links).
//
// Making and applying a smearing are collective; registration and look-up
// are local.

#include <sstream>
#include <string>

#include "fenn/lattice.h"
#include "fenn/named_types.h"
#include "fenn/xml.h"
#include "init/handle.h"
#include "init/objfactory.h"
#include "init/singleton.h"
#include "io/xml_group_reader.h"
#include "meas/smear/link_smearing.h"

namespace Tamrik {

template <class T> class QuarkSourceSink {
public:
  virtual ~QuarkSourceSink() {}

  // Smears (and displaces) obj in place.
  virtual void operator()(T& obj) const = 0;

  // Smears u_smr in place with the link smearing the group names (read at
  // "/LinkSmearing"); errors are thrown to the caller.
  virtual void create(Fenn::multi1d<Fenn::LatticeColorMatrix>& u_smr,
                      const GroupXML_t& link_smearing) {
    std::istringstream is(link_smearing.xml);
    Fenn::XMLReader linktop(is);
    Handle<LinkSmearing> smearing(TheLinkSmearingFactory::Instance().createObject(
        link_smearing.id, linktop, "/LinkSmearing"));
    (*smearing)(u_smr);
  }
};

template <class T>
using QuarkSourceSinkFactory = SingletonHolder<
    ObjectFactory<
        QuarkSourceSink<T>, std::string,
        Typelist<Fenn::XMLReader&,
                 Typelist<const std::string&,
                          Typelist<const Fenn::multi1d<Fenn::LatticeColorMatrix>&, NullType>>>,
        QuarkSourceSink<T>* (*)(Fenn::XMLReader&, const std::string&,
                                const Fenn::multi1d<Fenn::LatticeColorMatrix>&),
        StringFactoryError>,
    CreateUsingNew, DefaultLifetime, SingleThreaded>;

using ThePropSourceSmearingFactory = QuarkSourceSinkFactory<Fenn::LatticePropagator>;
using TheStagPropSourceSmearingFactory = QuarkSourceSinkFactory<Fenn::LatticeStaggeredPropagator>;
using TheFermSourceSmearingFactory = QuarkSourceSinkFactory<Fenn::LatticeFermion>;
// The sink smearings register into the same factories.
using ThePropSinkSmearingFactory = QuarkSourceSinkFactory<Fenn::LatticePropagator>;
using TheStagPropSinkSmearingFactory = QuarkSourceSinkFactory<Fenn::LatticeStaggeredPropagator>;
using TheFermSinkSmearingFactory = QuarkSourceSinkFactory<Fenn::LatticeFermion>;

} // namespace Tamrik
