#pragma once
// NUCLEON: the nucleon interpolating field with the C gamma5 diquark of the
// first two quarks and the spin of the third left open,
//   d[i](x) = sum_{j,k} sum_{a,b,c} (C g5)(k, j) eps(a, b, c)
//             q1(x)_{k a} q2(x)_{j b} q3(x)_{i c},
// on copies of the quarks smeared with the source smearing (MINUS) or the
// sink smearing (PLUS), both over the gauge field after the link smearing
// named in the parameters. The link smearing is applied once, at
// construction. Evaluation is collective (the smearings communicate).
//
// Registered under "NUCLEON" in TheBaryonOperatorFactory; the link and quark
// smearing factories must be registered before an operator is made.

#include "init/handle.h"
#include "io/xml_group_reader.h"
#include "meas/hadron/baryon_operator.h"
#include "meas/smear/quark_smearing.h"

#include <string>

namespace Tamrik::SimpleBaryonOperatorEnv {

extern const std::string name;

struct Params {
  Params() = default;
  // Version 2; the three smearing groups are required.
  Params(Fenn::XMLReader& xml, const std::string& path);
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  GroupXML_t source_quark_smearing; // SourceQuarkSmearing, key wvf_kind
  GroupXML_t sink_quark_smearing;   // SinkQuarkSmearing, key wvf_kind
  GroupXML_t link_smearing;         // LinkSmearing, key LinkSmearingType
};

void read(Fenn::XMLReader& xml, const std::string& path, Params& param);
void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param);

class BarNuclCg5 : public BaryonOperator<Fenn::LatticeFermion> {
public:
  BarNuclCg5(const Params& p, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u);
  ~BarNuclCg5() override {}

  Fenn::multi1d<Fenn::LatticeComplex> operator()(const Fenn::LatticeFermion& q1, const Fenn::LatticeFermion& q2,
                                                 const Fenn::LatticeFermion& q3, PlusMinus isign) const override;

  // Not provided: ends the job.
  Fenn::LatticeComplex operator()(const Fenn::LatticeFermion& q1, const Fenn::LatticeFermion& q2,
                                  const Fenn::LatticeFermion& q3, int component, PlusMinus isign) const override;

protected:
  // Smeared copies of the three quarks, in order.
  void quarkManip(Fenn::multi1d<Fenn::LatticeFermion>& q, const Fenn::LatticeFermion& q1,
                  const Fenn::LatticeFermion& q2, const Fenn::LatticeFermion& q3, PlusMinus isign) const;

private:
  Params params;
  Fenn::multi1d<Fenn::LatticeColorMatrix> smearedLinks;
  Handle<QuarkSmearing<Fenn::LatticeFermion>> sourceSmearingOp;
  Handle<QuarkSmearing<Fenn::LatticeFermion>> sinkSmearingOp;
};

// Inserts NUCLEON once; false when the key was taken.
bool registerAll();

} // namespace Tamrik::SimpleBaryonOperatorEnv
