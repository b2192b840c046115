#pragma once
// Link smearings chosen by name: the interface LinkSmearing, its factory
// TheLinkSmearingFactory (keys "APE_SMEAR", "HYP_SMEAR", "NONE",
// "STOUT_SMEAR", registered by LinkSmearingEnv::registerAll in
// link_smearing_aggregate.h) and the registration helper of its members.
//
// A user takes the XML group of the smearing (element LinkSmearing with the
// key LinkSmearingType, or LinkSmearingEnv::nullXMLGroup() when absent),
// opens a reader on its text, creates the product with
//   TheLinkSmearingFactory::Instance().createObject(g.id, reader, "/LinkSmearing")
// (an unknown key lists the known ones and throws the factory's std::string;
// bad parameters throw the reader's or the member's std::string), holds it in
// a Handle and applies it once to its own copy of the links.
//
// Applying a smearing is collective (shifts and global sums); creating one
// reads XML, which is collective too. Registration is local.

#include <string>

#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "init/objfactory.h"
#include "init/singleton.h"

namespace Tamrik {

class LinkSmearing {
public:
  virtual ~LinkSmearing() {}

  // Replaces the Nd link fields of u by the smeared links, in place.
  virtual void operator()(Fenn::multi1d<Fenn::LatticeColorMatrix>& u) const = 0;
};

using LinkSmearingFactory =
    ObjectFactory<LinkSmearing, std::string,
                  Typelist<Fenn::XMLReader&, Typelist<const std::string&, NullType>>,
                  LinkSmearing* (*)(Fenn::XMLReader&, const std::string&), StringFactoryError>;

using TheLinkSmearingFactory = SingletonHolder<LinkSmearingFactory>;

// The product of a member whose only state is its parameter record: each
// member defines operator() for its own Params (and declares that
// specialisation in its header).
template <class Params> class ParamsLinkSmear : public LinkSmearing {
public:
  explicit ParamsLinkSmear(const Params& p) : params(p) {}
  ~ParamsLinkSmear() override {}
  void operator()(Fenn::multi1d<Fenn::LatticeColorMatrix>& u) const override;

private:
  Params params;
};

// A member's registerAll: inserts creator under name the first time (flag is
// the member's own) and returns whether the key was new; later calls return
// true.
bool registerLinkSmearing(bool& flag, const std::string& name,
                          LinkSmearing* (*creator)(Fenn::XMLReader&, const std::string&));

} // namespace Tamrik
