#pragma once
// The displacements NONE, SIMPLE_DISPLACEMENT and GAMMA_INSERTION:
//
//   NONE                 leaves the field as it is (any sign); empty
//                        parameters, written as DisplacementType NONE.
//                        All four field types.
//   SIMPLE_DISPLACEMENT  the covariant shift by disp_length links along
//                        disp_dir (displacement, displace.h): PLUS shifts
//                        by +disp_length, MINUS by -disp_length, so the two
//                        undo each other on unitary links. XML: disp_length,
//                        disp_dir (0..3; otherwise a std::string is thrown).
//                        All four field types.
//   GAMMA_INSERTION      F = Gamma(gamma) F on the spin index from the left,
//                        any sign. XML: gamma (0..15; otherwise a
//                        std::string is thrown). LatticePropagator and
//                        LatticeFermion.
//
// Shifting is collective; the other two are local.

#include <string>

#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "meas/smear/quark_displacement.h"

namespace Tamrik {

namespace NoQuarkDisplacementEnv {
extern const std::string name;
bool registerAll();

struct Params {
  Params() {}
  Params(Fenn::XMLReader&, const std::string&) {}
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;
};
void read(Fenn::XMLReader& xml, const std::string& path, Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param);

template <class T> class QuarkDisplace : public QuarkDisplacement<T> {
public:
  QuarkDisplace() {}
  explicit QuarkDisplace(const Params&) {}
  ~QuarkDisplace() override {}
  void operator()(T&, const Fenn::multi1d<Fenn::LatticeColorMatrix>&, PlusMinus) const override {}
};
} // namespace NoQuarkDisplacementEnv

namespace SimpleQuarkDisplacementEnv {
extern const std::string name;
bool registerAll();

struct Params {
  Params();
  Params(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  int disp_length;
  int disp_dir;
};
void read(Fenn::XMLReader& xml, const std::string& path, Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param);

template <class T> class QuarkDisplace : public QuarkDisplacement<T> {
public:
  explicit QuarkDisplace(const Params& p) : params(p) {}
  ~QuarkDisplace() override {}
  // A sign other than PLUS or MINUS ends the job.
  void operator()(T& quark, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                  PlusMinus isign) const override;

private:
  Params params;
};
extern template class QuarkDisplace<Fenn::LatticePropagator>;
extern template class QuarkDisplace<Fenn::LatticeStaggeredPropagator>;
extern template class QuarkDisplace<Fenn::LatticeFermion>;
extern template class QuarkDisplace<Fenn::LatticeColorVector>;
} // namespace SimpleQuarkDisplacementEnv

namespace GammaDisplacementEnv {
extern const std::string name;
bool registerAll();

struct Params {
  Params();
  Params(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  int gamma;
};
void read(Fenn::XMLReader& xml, const std::string& path, Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param);

template <class T> class QuarkDisplace : public QuarkDisplacement<T> {
public:
  explicit QuarkDisplace(const Params& p) : gamma(p.gamma) {}
  ~QuarkDisplace() override {}
  void operator()(T& quark, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                  PlusMinus isign) const override;

private:
  int gamma;
};
extern template class QuarkDisplace<Fenn::LatticePropagator>;
extern template class QuarkDisplace<Fenn::LatticeFermion>;
} // namespace GammaDisplacementEnv

} // namespace Tamrik
