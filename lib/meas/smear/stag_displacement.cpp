/*
 * Supplies the displacements of staggered propagators that the displacement factory creates by
 * name: one covariant derivative and five flavour operators. The two registerAll functions enter
 * creator functions under their keys; the factory later calls a creator with an XML reader and a
 * path, and the creator reads a record and returns an object holding just the values it applies.
 * The flavour records are checked in the order version, type, indices, so a bad one stops before
 * its operator exists. Applying an object overwrites the propagator it is given. The two
 * namespaces keep separate registered flags, so neither registration depends on the other.
 */
#include "meas/smear/stag_displacement.h"

#include "fenn/console.h"
#include "meas/smear/displace.h"
#include "meas/smear/quark_displacement.h"
#include "meas/smear/smear_params.h"
#include "util/ferm/stag_flavor_ops.h"

namespace Tamrik {

namespace {

using Fenn::LatticeStaggeredPropagator;
using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;
using Factory = TheQuarkDisplacementFactory<LatticeStaggeredPropagator>;

// The version, which must be 1, and the DisplacementType of a record.
std::string readHead(Fenn::XMLReader& paramtop, const char* record) {
  int version = 0;
  Fenn::read(paramtop, "version", version);
  // The version is checked before the type is read, so a record of another version ends the job
  // whatever its remaining elements hold.
  SmearParams::checkRecordVersion(record, version);
  std::string type;
  Fenn::read(paramtop, "DisplacementType", type);
  return type;
}

// Leaves the group at path open: the caller adds its own elements and must then call pop, or later
// output lands inside the group.
void writeHead(Fenn::XMLWriter& xml, const std::string& path, const std::string& type) {
  push(xml, path);
  // Fixed at 1, the value readHead insists on, so a written record can be read again.
  write(xml, "version", 1);
  write(xml, "DisplacementType", type);
}

} // namespace

namespace StaggeredDerivQuarkDisplacementEnv {

namespace {

bool registered = false;

// N F = D(+L) F - D(-L) F, both from the incoming F.
LatticeStaggeredPropagator rightNabla(const LatticeStaggeredPropagator& F, const Gauge& u, int mu,
                                      int length) {
  // displacement shifts in place, so each term needs its own copy of F. Starting backward from
  // forward would undo the first shift: with length 1 the result would be D(+1) F - F.
  LatticeStaggeredPropagator forward = F;
  displacement(u, forward, length, mu);
  LatticeStaggeredPropagator backward = F;
  // A negative length just exchanges the two terms: length -2 gives D(-2) F - D(+2) F, the
  // negative of the result for 2. With length 0 both copies stay equal to F and the difference is
  // zero.
  displacement(u, backward, -length, mu);
  return forward - backward;
}

// Keeps the record by value, so the object does not need the XML it was read from.
class RightNablaDisplace : public QuarkDisplacement<LatticeStaggeredPropagator> {
public:
  explicit RightNablaDisplace(const ParamsDir& p) : params(p) {}
  ~RightNablaDisplace() override {}
  void operator()(LatticeStaggeredPropagator& F, const Gauge& u, PlusMinus isign) const override {
    // A sign other than PLUS or MINUS ends the job here, before F is touched.
    const int s = SmearParams::plusMinus(isign);
    // The sign goes into the length: deriv_length 2 with MINUS calls rightNabla with -2. The
    // result is a new field, so F is replaced only after both shifts have read it.
    F = rightNabla(F, u, params.deriv_dir, s * params.deriv_length);
  }

private:
  ParamsDir params;
};

// Ownership of the new object passes to the caller.
QuarkDisplacement<LatticeStaggeredPropagator>* rightNablaDisplace(Fenn::XMLReader& xml,
                                                                  const std::string& path) {
  return new RightNablaDisplace(ParamsDir(xml, path));
}

} // namespace

const std::string name = "NABLA-DERIV";

bool registerAll() {
  if (registered) {
    return true;
  }
  const bool success = Factory::Instance().registerObject(name, rightNablaDisplace);
  // Set whatever the insertion returned, so only the first call can report a key that was already
  // present.
  registered = true;
  return success;
}

} // namespace StaggeredDerivQuarkDisplacementEnv

namespace StaggeredQuarkFlavorOpEnv {

namespace {

bool registered = false;

// type only labels the error text, as in "TENSOR_STAG_FLAV: nu = 4 is outside 0..3"; it must
// therefore be read before the indices.
int readDirection(Fenn::XMLReader& paramtop, const std::string& type, const char* key) {
  int d = 0;
  Fenn::read(paramtop, key, d);
  // The directions index the links inside the operators.
  SmearParams::checkDirection(type, key, d);
  return d;
}

enum class Op { scalar, vector, axial_vector, tensor, pseudo_scalar };

// One class serves all five keys; op selects the operator, and an index the operator does not use
// is set to 0 by its creator.
class FlavorOp : public QuarkDisplacement<LatticeStaggeredPropagator> {
public:
  FlavorOp(Op o, int m, int n) : op(o), mu(m), nu(n) {}
  ~FlavorOp() override {}
  // The same operator for sources and sinks.
  void operator()(LatticeStaggeredPropagator& F, const Gauge& u, PlusMinus) const override {
    namespace SFO = StaggeredFlavorOperators;
    // Leaves before the copy below, so the identity costs no field.
    if (op == Op::scalar) {
      return;
    }
    // The operators take their source and result as separate fields, so the source is saved before
    // F is overwritten.
    const LatticeStaggeredPropagator t = F;
    switch (op) {
    case Op::vector:
      SFO::FlavorVector(F, t, u, mu);
      break;
    case Op::axial_vector:
      SFO::FlavorAxialVector(F, t, u, mu);
      break;
    case Op::tensor:
      SFO::FlavorTensor(F, t, u, mu, nu);
      break;
    // Only pseudo_scalar arrives here, since scalar has already returned. An enumerator added to
    // Op without its own case would also be applied as the pseudoscalar.
    default:
      SFO::FlavorPseudoScalar(F, t, u);
      break;
    }
  }

private:
  Op op;
  int mu;
  int nu;
};

using Creator = QuarkDisplacement<LatticeStaggeredPropagator>* (*)(Fenn::XMLReader&,
                                                                   const std::string&);

QuarkDisplacement<LatticeStaggeredPropagator>* scalar(Fenn::XMLReader& xml,
                                                      const std::string& path) {
  // p is not used further: it is built for its effects, the version check and the console line.
  const Params p(xml, path);
  return new FlavorOp(Op::scalar, 0, 0);
}
QuarkDisplacement<LatticeStaggeredPropagator>* vector(Fenn::XMLReader& xml,
                                                      const std::string& path) {
  return new FlavorOp(Op::vector, ParamsOneIndex(xml, path).mu, 0);
}
QuarkDisplacement<LatticeStaggeredPropagator>* axial_vector(Fenn::XMLReader& xml,
                                                            const std::string& path) {
  return new FlavorOp(Op::axial_vector, ParamsOneIndex(xml, path).mu, 0);
}
QuarkDisplacement<LatticeStaggeredPropagator>* tensor(Fenn::XMLReader& xml,
                                                      const std::string& path) {
  const ParamsTwoIndex p(xml, path);
  // The record is held in p so that both indices come from one reading, with one console line.
  return new FlavorOp(Op::tensor, p.mu, p.nu);
}
QuarkDisplacement<LatticeStaggeredPropagator>* pseudo_scalar(Fenn::XMLReader& xml,
                                                             const std::string& path) {
  const Params p(xml, path);
  return new FlavorOp(Op::pseudo_scalar, 0, 0);
}

} // namespace

// The type is stored as read and is not compared with the key the creator was registered under.
Params::Params(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  displacement_type = readHead(paramtop, "Params");
  FennIO::cout << "Staggered Flavor Operator= " << displacement_type << std::endl;
}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  writeHead(xml, path, displacement_type);
  pop(xml);
}

ParamsOneIndex::ParamsOneIndex(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  displacement_type = readHead(paramtop, "ParamsOneIndex");
  mu = readDirection(paramtop, displacement_type, "mu");
  FennIO::cout << "Staggered Flavor Operator= " << displacement_type << "(" << mu << ")"
               << std::endl;
}

void ParamsOneIndex::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  writeHead(xml, path, displacement_type);
  write(xml, "mu", mu);
  pop(xml);
}

ParamsTwoIndex::ParamsTwoIndex(Fenn::XMLReader& xml, const std::string& path) {
  Fenn::XMLReader paramtop(xml, path);
  displacement_type = readHead(paramtop, "ParamsTwoIndex");
  mu = readDirection(paramtop, displacement_type, "mu");
  nu = readDirection(paramtop, displacement_type, "nu");
  FennIO::cout << "Staggered Flavor Operator= " << displacement_type << "(" << mu << "," << nu
               << ")" << std::endl;
}

void ParamsTwoIndex::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  writeHead(xml, path, displacement_type);
  write(xml, "mu", mu);
  write(xml, "nu", nu);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, Params& param) {
  param = Params(xml, path);
}
void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param) {
  param.writeXML(xml, path);
}

bool registerAll() {
  if (registered) {
    return true;
  }
  const std::pair<const char*, Creator> keys[] = {
      {"SCALAR_STAG_FLAV", scalar},
      {"VECTOR_STAG_FLAV", vector},
      {"AXIAL_VECTOR_STAG_FLAV", axial_vector},
      {"TENSOR_STAG_FLAV", tensor},
      {"PSEUDO_SCALAR_STAG_FLAV", pseudo_scalar},
  };
  bool success = true;
  for (const auto& k : keys) {
    // The insertion stands on the left of &&, so the remaining keys are still registered after one
    // has returned false.
    success = Factory::Instance().registerObject(k.first, k.second) && success;
  }
  registered = true;
  return success;
}

} // namespace StaggeredQuarkFlavorOpEnv

} // namespace Tamrik
