/*
 * Binds twenty string keys to small creators that return constant spin matrices. The map stores
 * plain function pointers of one type, so the creators share one signature whether or not they use
 * the XML. Those that depend on k fetch it through readK when they are called, not when they are
 * registered. registerAll puts the keys into the singleton map, and a look-up by name then runs
 * the creator with the caller's reader and path.
 */
#include "meas/hadron/baryon_spinmat_funcmap_w.h"

#include "meas/hadron/barspinmat_w.h"

#include "fenn/xml_scalars.h"

namespace Tamrik::BaryonSpinMatrixEnv {

namespace {

namespace BSM = BaryonSpinMats;

// The k beside the name, a required key.
int readK(Fenn::XMLReader& xml, const std::string& path) {
  // Opening a reader at path makes "k" relative to the chosen group, so a k elsewhere in the
  // document is not picked up.
  Fenn::XMLReader top(xml, path);
  int k = 0;
  Fenn::read(top, "k", k);
  return k;
}

// The unnamed parameters are there to match Function; the XML is not touched, so such a name needs
// no further keys in its group.
Fenn::SpinMatrix createNR(Fenn::XMLReader&, const std::string&) { return BSM::NR(); }
Fenn::SpinMatrix createNRnegPar(Fenn::XMLReader&, const std::string&) { return BSM::NRnegPar(); }
Fenn::SpinMatrix createC(Fenn::XMLReader&, const std::string&) { return BSM::C(); }
Fenn::SpinMatrix createCNR(Fenn::XMLReader&, const std::string&) { return BSM::CNR(); }
Fenn::SpinMatrix createCg5g4(Fenn::XMLReader&, const std::string&) { return BSM::Cg5g4(); }
// One key serves different values of k: a group with k = 2 yields BSM::Cgk(2), and the next call
// reads its own k again.
Fenn::SpinMatrix createCgk(Fenn::XMLReader& xml, const std::string& path) { return BSM::Cgk(readK(xml, path)); }
Fenn::SpinMatrix createCg4gk(Fenn::XMLReader& xml, const std::string& path) { return BSM::Cg4gk(readK(xml, path)); }
Fenn::SpinMatrix createCgkNR(Fenn::XMLReader& xml, const std::string& path) { return BSM::CgkNR(readK(xml, path)); }
Fenn::SpinMatrix createCg5(Fenn::XMLReader&, const std::string&) { return BSM::Cg5(); }
Fenn::SpinMatrix createCg5NR(Fenn::XMLReader&, const std::string&) { return BSM::Cg5NR(); }
Fenn::SpinMatrix createCg5NRnegPar(Fenn::XMLReader&, const std::string&) { return BSM::Cg5NRnegPar(); }
Fenn::SpinMatrix createCgm(Fenn::XMLReader&, const std::string&) { return BSM::Cgm(); }
Fenn::SpinMatrix createCg4m(Fenn::XMLReader&, const std::string&) { return BSM::Cg4m(); }
Fenn::SpinMatrix createCgmNR(Fenn::XMLReader&, const std::string&) { return BSM::CgmNR(); }
Fenn::SpinMatrix createTunpol(Fenn::XMLReader&, const std::string&) { return BSM::Tunpol(); }
Fenn::SpinMatrix createTunpolNegPar(Fenn::XMLReader&, const std::string&) { return BSM::TunpolNegPar(); }
Fenn::SpinMatrix createTpol(Fenn::XMLReader&, const std::string&) { return BSM::Tpol(); }
Fenn::SpinMatrix createTpolNegPar(Fenn::XMLReader&, const std::string&) { return BSM::TpolNegPar(); }
Fenn::SpinMatrix createTmixed(Fenn::XMLReader&, const std::string&) { return BSM::Tmixed(); }
Fenn::SpinMatrix createTmixedNegPar(Fenn::XMLReader&, const std::string&) { return BSM::TmixedNegPar(); }

// Constant initialisation makes this false before any dynamic initialiser runs, so registerAll may
// also be called from another file's static initialisation.
bool registered = false;

} // namespace

bool registerAll() {
  // The strings are what XML input must spell, so changing one breaks existing input, whereas a
  // creator can be renamed freely. A further matrix needs a creator with the signature of Function
  // and an entry in this list.
  return registerFunctionsOnce<Map, Function>(registered, TheBaryonSpinMatrixFunctionMap::Instance(),
                                              {{"NR", createNR},
                                               {"NRnegPar", createNRnegPar},
                                               {"C", createC},
                                               {"CNR", createCNR},
                                               {"Cg5g4", createCg5g4},
                                               {"Cgk", createCgk},
                                               {"Cg4gk", createCg4gk},
                                               {"CgkNR", createCgkNR},
                                               {"Cg5", createCg5},
                                               {"Cg5NR", createCg5NR},
                                               {"Cg5NRnegPar", createCg5NRnegPar},
                                               {"Cgm", createCgm},
                                               {"Cg4m", createCg4m},
                                               {"CgmNR", createCgmNR},
                                               {"Tunpol", createTunpol},
                                               {"TunpolNegPar", createTunpolNegPar},
                                               {"Tpol", createTpol},
                                               {"TpolNegPar", createTpolNegPar},
                                               {"Tmixed", createTmixed},
                                               {"TmixedNegPar", createTmixedNegPar}});
}

} // namespace Tamrik::BaryonSpinMatrixEnv
