#pragma once
// The one body of the four source and sink smearings: a quark smearing
// (when the kind has one) and a displacement with the given sign, in the
// order the kind's flag chooses, on the object's own link-smeared copy of
// the gauge field. Every kind instantiates it for its three field types in
// its own unit. Applying it is collective; an error ends the job after
// "<key><phrase><message>".

#include <initializer_list>
#include <string>

#include "actions/ferm/linop/linearop.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "meas/sources/quark_source_sink.h"
#include "meas/sources/source_params.h"

namespace Tamrik::SourceParams {

// What a smearing's parameters say about its two steps.
struct Steps {
  const GroupXML_t* quark_smearing; // null: displacement only
  const GroupXML_t* quark_displacement;
  bool smear_first;
  PlusMinus isign;
};

template <class T>
using SmearingCreator = QuarkSourceSink<T>* (*)(Fenn::XMLReader&, const std::string&,
                                                const Fenn::multi1d<Fenn::LatticeColorMatrix>&);

// The registerAll of a smearing kind: once, its dependencies (all of them,
// in order), then its creators in the factories of the propagator, the
// staggered propagator and the fermion; the AND of every result.
inline bool registerSmearing(bool& registered, const std::string& name,
                             std::initializer_list<bool (*)()> dependencies,
                             SmearingCreator<Fenn::LatticePropagator> prop,
                             SmearingCreator<Fenn::LatticeStaggeredPropagator> stag,
                             SmearingCreator<Fenn::LatticeFermion> ferm) {
  if (registered) {
    return true;
  }
  bool success = true;
  for (bool (*dependency)() : dependencies) {
    success = dependency() && success;
  }
  success =
      QuarkSourceSinkFactory<Fenn::LatticePropagator>::Instance().registerObject(name, prop) &&
      success;
  success = QuarkSourceSinkFactory<Fenn::LatticeStaggeredPropagator>::Instance().registerObject(
                name, stag) &&
            success;
  success = QuarkSourceSinkFactory<Fenn::LatticeFermion>::Instance().registerObject(name, ferm) &&
            success;
  registered = true;
  return success;
}

template <class T, class P> class Smearing : public QuarkSourceSink<T> {
public:
  Smearing(const P& p, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const std::string& key,
           const char* phrase, const char* banner)
      : params(p), u_smr(u), key_(key), phrase_(phrase), banner_(banner) {
    this->create(u_smr, params.link_smearing);
  }

  void operator()(T& obj) const override {
    const Steps steps = stepsOf(params);
    if (banner_ != nullptr) {
      FennIO::cout << banner_ << std::endl;
    }
    try {
      Handle<QuarkSmearing<T>> smearing;
      if (steps.quark_smearing != nullptr) {
        if (banner_ != nullptr) {
          FennIO::cout << "Quark smearing type = " << steps.quark_smearing->id << std::endl;
        }
        smearing = makeQuarkSmearing<T>(*steps.quark_smearing);
      }
      if (banner_ != nullptr && steps.quark_smearing != nullptr) {
        FennIO::cout << "Displacement type = " << steps.quark_displacement->id << std::endl;
      }
      Handle<QuarkDisplacement<T>> displacement = makeDisplacement<T>(*steps.quark_displacement);
      if (steps.quark_smearing != nullptr && steps.smear_first) {
        (*smearing)(obj, u_smr);
      }
      (*displacement)(obj, u_smr, steps.isign);
      if (steps.quark_smearing != nullptr && !steps.smear_first) {
        (*smearing)(obj, u_smr);
      }
    } catch (const std::string& e) {
      FennIO::cerr << key_ << phrase_ << e << std::endl;
      Fenn::Fenn_abort(1);
    }
  }

private:
  P params;
  Fenn::multi1d<Fenn::LatticeColorMatrix> u_smr;
  std::string key_;
  const char* phrase_;
  const char* banner_;
};

} // namespace Tamrik::SourceParams
