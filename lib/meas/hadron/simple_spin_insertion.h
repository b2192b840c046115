#pragma once
// The gamma insertions: G(gamma) q ("LEFT_GAMMA_INSERTION" for propagators,
// "GAMMA_INSERTION" for fermions) and q G(gamma) ("RIGHT_GAMMA_INSERTION",
// propagators only), G(n) the gamma product numbered n. The group holds
// "gamma", an integer 0..15; any other value, or none, is refused with a
// thrown std::string. Written parameters hold the insertion's own
// "SpinInsertionType" beside "gamma", so what is written can be read back.

#include "meas/hadron/spin_insertion.h"

namespace Tamrik::SimpleSpinInsertionEnv {

// Registers the three keys, once; later calls return true.
bool registerAll();

struct Params {
  Params() = default;
  // Reads "gamma" (checked to be 0..15) and, when present,
  // "SpinInsertionType".
  Params(Fenn::XMLReader& xml, const std::string& path);
  // path holding "SpinInsertionType" (when known) and "gamma".
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  std::string spin_insertion_type;
  int gamma = 0;
};

inline void read(Fenn::XMLReader& xml, const std::string& path, Params& param) { param = Params(xml, path); }
inline void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param) { param.writeXML(xml, path); }

template <class T>
class LeftSpinInsert : public SpinInsertion<T> {
public:
  explicit LeftSpinInsert(const Params& p) : params(p) {}
  T operator()(const T& q) const override;

private:
  Params params;
};

template <class T>
class RightSpinInsert : public SpinInsertion<T> {
public:
  explicit RightSpinInsert(const Params& p) : params(p) {}
  T operator()(const T& q) const override;

private:
  Params params;
};

SpinInsertion<Fenn::LatticePropagator>* leftSpinProp(Fenn::XMLReader& xml, const std::string& path);
SpinInsertion<Fenn::LatticePropagator>* rightSpinProp(Fenn::XMLReader& xml, const std::string& path);
SpinInsertion<Fenn::LatticeFermion>* leftSpinFerm(Fenn::XMLReader& xml, const std::string& path);

} // namespace Tamrik::SimpleSpinInsertionEnv
