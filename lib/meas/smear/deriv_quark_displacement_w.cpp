/*
 * Applies covariant derivative operators combined with gamma matrices to propagators, as a family
 * of factory members driven by one table. Each table row states how the derivatives are combined,
 * which derivative is taken, and what multiplies the result from the left. registerAll() registers
 * one create<row> function per row; that function reads the parameters and builds a DerivDisplace
 * bound to its row, whose operator() does the work. Adding an operator mostly means adding a row.
 */
#include "meas/smear/deriv_quark_displacement_w.h"

#include <utility>

#include "fenn/gamma.h"
#include "meas/smear/displace.h"
#include "meas/smear/quark_displacement.h"
#include "meas/smear/smear_params.h"
#include "util/ferm/antisymtensor.h"
#include "util/ferm/etensor.h"
#include "util/ferm/symtensor.h"

namespace Tamrik::DerivQuarkDisplacementEnv {

namespace {

bool registered = false;

using Fenn::LatticePropagator;
using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

// How the derivatives D are combined: single is D along deriv_dir, sum is the sum over k of
// gamma_k D_k, and tensor is the sum over i and j of t(deriv_dir, i, j) gamma_i D_j.
enum class Shape { single, sum, tensor };
enum class Deriv { nabla, B, D };
enum class Prefix { none, g15, g8g15, g8 };

using Tensor = int (*)(int, int, int);

// One operator of the family. The tensor is set exactly in the rows of shape tensor, the only
// shape that calls it; the other rows hold null.
struct Member {
  const char* key;
  bool directed; // reads ParamsDir
  Shape shape;
  Deriv deriv;
  Tensor tensor;
  Prefix prefix;
};

// The family in registration order. The tensor follows the representation
// of the product: with N and B, T1 pairs with the antisymmetric tensor and
// T2 with the symmetric one; with D the other way round.
const Member members[] = {
    {"NABLA-DERIV", true, Shape::single, Deriv::nabla, nullptr, Prefix::none},
    {"D-DERIV", true, Shape::single, Deriv::D, nullptr, Prefix::none},
    {"B-DERIV", true, Shape::single, Deriv::B, nullptr, Prefix::none},
    {"PIONxNABLA_T1-DERIV", true, Shape::single, Deriv::nabla, nullptr, Prefix::g15},
    {"A0xNABLA_T1-DERIV", true, Shape::single, Deriv::nabla, nullptr, Prefix::none},
    {"A0_2xNABLA_T1-DERIV", true, Shape::single, Deriv::nabla, nullptr, Prefix::g8},
    {"RHOxNABLA_A1-DERIV", false, Shape::sum, Deriv::nabla, nullptr, Prefix::none},
    {"RHOxNABLA_T1-DERIV", true, Shape::tensor, Deriv::nabla, antiSymTensor3d, Prefix::none},
    {"RHOxNABLA_T2-DERIV", true, Shape::tensor, Deriv::nabla, symTensor3d, Prefix::none},
    {"A1xNABLA_A1-DERIV", false, Shape::sum, Deriv::nabla, nullptr, Prefix::g15},
    {"A1xNABLA_T2-DERIV", true, Shape::tensor, Deriv::nabla, symTensor3d, Prefix::g15},
    {"A1xNABLA_E-DERIV", true, Shape::tensor, Deriv::nabla, ETensor3d, Prefix::g15},
    {"B1xNABLA_T1-DERIV", true, Shape::tensor, Deriv::nabla, antiSymTensor3d, Prefix::g8g15},
    {"A0_2xD_T2-DERIV", true, Shape::single, Deriv::D, nullptr, Prefix::g8},
    {"A1xD_A2-DERIV", false, Shape::sum, Deriv::D, nullptr, Prefix::g15},
    {"A1xD_E-DERIV", true, Shape::tensor, Deriv::D, ETensor3d, Prefix::g15},
    {"A1xD_T1-DERIV", true, Shape::tensor, Deriv::D, symTensor3d, Prefix::g15},
    {"A1xD_T2-DERIV", true, Shape::tensor, Deriv::D, antiSymTensor3d, Prefix::g15},
    {"B1xD_A2-DERIV", false, Shape::sum, Deriv::D, nullptr, Prefix::g8g15},
    {"B1xD_E-DERIV", true, Shape::tensor, Deriv::D, ETensor3d, Prefix::g8g15},
    {"B1xD_T1-DERIV", true, Shape::tensor, Deriv::D, symTensor3d, Prefix::g8g15},
    {"B1xD_T2-DERIV", true, Shape::tensor, Deriv::D, antiSymTensor3d, Prefix::g8g15},
    {"RHOxD_A2-DERIV", false, Shape::sum, Deriv::D, nullptr, Prefix::none},
    {"RHOxD_T1-DERIV", true, Shape::tensor, Deriv::D, symTensor3d, Prefix::none},
    {"RHOxD_T2-DERIV", true, Shape::tensor, Deriv::D, antiSymTensor3d, Prefix::none},
    {"PIONxD_T2-DERIV", true, Shape::single, Deriv::D, nullptr, Prefix::g8g15},
    {"PIONxB_T1-DERIV", true, Shape::single, Deriv::B, nullptr, Prefix::g15},
    {"RHOxB_T1-DERIV", true, Shape::tensor, Deriv::B, antiSymTensor3d, Prefix::none},
    {"RHOxB_T2-DERIV", true, Shape::tensor, Deriv::B, symTensor3d, Prefix::none},
    {"A1xB_A1-DERIV", false, Shape::sum, Deriv::B, nullptr, Prefix::g15},
    {"A1xB_T1-DERIV", true, Shape::tensor, Deriv::B, antiSymTensor3d, Prefix::g15},
    {"A1xB_T2-DERIV", true, Shape::tensor, Deriv::B, symTensor3d, Prefix::g15},
};
constexpr int member_count = sizeof(members) / sizeof(members[0]);
// Fails the build when a row is added or lost, so the count has to be changed along with the
// table. Registration takes its range from member_count.
static_assert(member_count == 32, "the derivative displacements are 32");

// Picks the derivative by kind. The sign of length carries the direction of the displacement.
LatticePropagator derivative(Deriv kind, const LatticePropagator& f, const Gauge& u, int dir,
                             int length) {
  switch (kind) {
  case Deriv::nabla:
    return rightNabla(f, u, dir, length);
  case Deriv::B:
    return rightB(f, u, dir, length);
  case Deriv::D:
    break;
  }
  // D is returned after the switch so that every path through the function returns a value.
  return rightD(f, u, dir, length);
}

// Multiplies from the left once the derivatives are combined.
LatticePropagator withPrefix(Prefix p, const LatticePropagator& x) {
  switch (p) {
  case Prefix::none:
    return x;
  case Prefix::g15:
    return Fenn::Gamma(15) * x;
  case Prefix::g8g15: {
    // Gamma(15) acts first and Gamma(8) second, so the result is Gamma(8) Gamma(15) x. The order
    // matters because gamma matrices do not commute in general.
    const LatticePropagator g5x = Fenn::Gamma(15) * x;
    return Fenn::Gamma(8) * g5x;
  }
  case Prefix::g8:
    break;
  }
  return Fenn::Gamma(8) * x;
}

class DerivDisplace : public QuarkDisplacement<LatticePropagator> {
public:
  DerivDisplace(const Member& m, int dir, int length)
      : member(m), deriv_dir(dir), deriv_length(length) {}
  ~DerivDisplace() override {}

  void operator()(LatticePropagator& F, const Gauge& u, PlusMinus isign) const override {
    // The sign isign enters through the length alone; the table row and deriv_dir are used the
    // same way for both signs.
    const int length = SmearParams::plusMinus(isign) * deriv_length;
    // Every derivative is taken of the incoming F.
    LatticePropagator tmp;
    switch (member.shape) {
    case Shape::single:
      tmp = derivative(member.deriv, F, u, deriv_dir, length);
      break;
    case Shape::sum:
      // The loop only adds to tmp, so it has to start from zero. The tensor case needs the same.
      tmp = Fenn::zero;
      for (int k = 0; k < 3; ++k) {
        // Gamma(1 << k) has the single bit of direction k set: Gamma(1), Gamma(2) and Gamma(4) for
        // k = 0, 1 and 2.
        tmp += Fenn::Gamma(1 << k) * derivative(member.deriv, F, u, k, length);
      }
      break;
    case Shape::tensor:
      tmp = Fenn::zero;
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
          const int t = member.tensor(deriv_dir, i, j);
          // Skipping zero entries saves whole lattice derivatives. With the antisymmetric tensor
          // and deriv_dir = 0, only (i, j) = (1, 2) and (2, 1) remain, with opposite signs, so two
          // derivatives are taken instead of nine.
          if (t != 0) {
            const LatticePropagator x = derivative(member.deriv, F, u, j, length);
            tmp += Fenn::Real(double(t)) * (Fenn::Gamma(1 << i) * x);
          }
        }
      }
      break;
    }
    // F is overwritten only here, after the last derivative has read it. Writing to it inside the
    // loops would feed one term's result into the next.
    F = withPrefix(member.prefix, tmp);
  }

private:
  // A reference into the constant table, which has static storage and so outlives every object
  // made from it.
  const Member& member;
  int deriv_dir;
  int deriv_length;
};

// The row number is a template argument, so each row gets its own plain function with the
// signature the factory stores, and no state has to be passed along.
template <int row>
QuarkDisplacement<LatticePropagator>* create(Fenn::XMLReader& xml, const std::string& path) {
  const Member& m = members[row];
  if (m.directed) {
    const ParamsDir p(xml, path);
    return new DerivDisplace(m, p.deriv_dir, p.deriv_length);
  }
  const Params p(xml, path);
  // The direction -1 is never used: the rows without a direction are all of shape sum, which loops
  // over the three directions itself.
  return new DerivDisplace(m, -1, p.deriv_length);
}

// The fold registers the rows from left to right. The call stands before && success, so a key that
// is refused does not keep the later rows from being registered; it only makes the result false.
template <int... rows> bool registerRows(std::integer_sequence<int, rows...>) {
  auto& factory = TheQuarkDisplacementFactory<LatticePropagator>::Instance();
  bool success = true;
  ((success = factory.registerObject(members[rows].key, create<rows>) && success), ...);
  return success;
}

} // namespace

ParamsDir::ParamsDir() : deriv_dir(-1), deriv_length(0) {}

ParamsDir::ParamsDir(Fenn::XMLReader& xml, const std::string& path) : ParamsDir() {
  Fenn::XMLReader paramtop(xml, path);
  int version = 0;
  // The version has no default here: it is always read from the record and then checked before the
  // other fields.
  Fenn::read(paramtop, "version", version);
  SmearParams::checkRecordVersion("ParamsDir", version);
  Fenn::read(paramtop, "DisplacementType", displacement_type);
  Fenn::read(paramtop, "deriv_dir", deriv_dir);
  Fenn::read(paramtop, "deriv_length", deriv_length);
}

void ParamsDir::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "version", 1);
  write(xml, "DisplacementType", displacement_type);
  write(xml, "deriv_dir", deriv_dir);
  write(xml, "deriv_length", deriv_length);
  pop(xml);
}

Params::Params() : deriv_length(0) {}

// The form for rows without a direction. It does not read deriv_dir, so the element is not needed
// in such a record.
Params::Params(Fenn::XMLReader& xml, const std::string& path) : Params() {
  Fenn::XMLReader paramtop(xml, path);
  int version = 0;
  Fenn::read(paramtop, "version", version);
  SmearParams::checkRecordVersion("Params", version);
  Fenn::read(paramtop, "DisplacementType", displacement_type);
  Fenn::read(paramtop, "deriv_length", deriv_length);
}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "version", 1);
  write(xml, "DisplacementType", displacement_type);
  write(xml, "deriv_length", deriv_length);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, ParamsDir& param) {
  param = ParamsDir(xml, path);
}
void read(Fenn::XMLReader& xml, const std::string& path, Params& param) {
  param = Params(xml, path);
}
void write(Fenn::XMLWriter& xml, const std::string& path, const ParamsDir& param) {
  param.writeXML(xml, path);
}
void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param) {
  param.writeXML(xml, path);
}

bool registerAll() {
  // A repeated call returns true at once, whatever the first call returned, and does not offer the
  // keys to the factory again.
  if (registered) {
    return true;
  }
  const bool success = registerRows(std::make_integer_sequence<int, member_count>());
  registered = true;
  return success;
}

} // namespace Tamrik::DerivQuarkDisplacementEnv
