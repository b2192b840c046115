#pragma once
// "NONE": the insertion that returns its input unchanged, for propagators
// and fermions. Its group needs no key but "SpinInsertionType".

#include "meas/hadron/spin_insertion.h"

namespace Tamrik::NoSpinInsertionEnv {

extern const std::string name; // "NONE"

// Registers "NONE" in both factories, once; later calls return true.
bool registerAll();

struct Params {
  Params() = default;
  Params(Fenn::XMLReader& xml, const std::string& path);
  // path holding "SpinInsertionType" NONE.
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;
};

inline void read(Fenn::XMLReader& xml, const std::string& path, Params& param) { param = Params(xml, path); }
inline void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param) { param.writeXML(xml, path); }

template <class T>
class SpinInsert : public SpinInsertion<T> {
public:
  explicit SpinInsert(const Params& p) : params(p) {}
  T operator()(const T& q) const override;

private:
  Params params;
};

SpinInsertion<Fenn::LatticePropagator>* createProp(Fenn::XMLReader& xml, const std::string& path);
SpinInsertion<Fenn::LatticeFermion>* createFerm(Fenn::XMLReader& xml, const std::string& path);

} // namespace Tamrik::NoSpinInsertionEnv
