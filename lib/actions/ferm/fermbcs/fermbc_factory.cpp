/*
 * Turns a parameter group into a boundary condition: it settles on a factory key and a sub-path,
 * then hands both to the creator registered under that key. The template body is kept here, so the
 * two explicit instantiations at the end are what the header's extern declarations link against.
 */
#include "actions/ferm/fermbcs/fermbc_factory.h"

#include "fenn/console.h"
#include "fenn/init.h"

namespace Tamrik {

template <class T>
Handle<FermBC<T, GaugeLinks, GaugeLinks>> readFermBC(FermBCFactoryOf<T>& factory, Fenn::XMLReader& xml,
                                                     const std::string& path, const std::string& legacyKey) {
  Fenn::XMLReader top(xml, path);
  std::string key;
  std::string subpath;
  // The counts are answered by the primary node and broadcast, so every node
  // takes the same branch.
  if (top.count("FermionBC") != 0) {
    // A group holding both forms takes this branch, and its boundary array is not consulted here.
    Fenn::read(top, "FermionBC/FermBC", key);
    subpath = "FermionBC";
  } else if (top.count("boundary") != 0) {
    // A boundary array carries no key of its own, so the caller supplies one.
    key = legacyKey;
    subpath = ".";
  } else {
    FennIO::cerr << "Error: neither FermionBC group nor boundary found" << std::endl;
    Fenn::Fenn_abort(1);
  }
  return Handle<FermBC<T, GaugeLinks, GaugeLinks>>(factory.createObject(key, top, subpath));
}

template Handle<FermBC<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>>
readFermBC<Fenn::LatticeFermion>(FermBCFactoryOf<Fenn::LatticeFermion>&, Fenn::XMLReader&, const std::string&,
                                 const std::string&);
template Handle<FermBC<Fenn::LatticeStaggeredFermion, GaugeLinks, GaugeLinks>>
readFermBC<Fenn::LatticeStaggeredFermion>(FermBCFactoryOf<Fenn::LatticeStaggeredFermion>&, Fenn::XMLReader&,
                                          const std::string&, const std::string&);

} // namespace Tamrik
