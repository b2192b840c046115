/*
 * Turns an XML record into a baryon operator and applies it to three quark fields, giving four
 * complex lattice fields, one for each spin of the third quark. Construction smears a private copy
 * of the gauge links and makes the source and sink quark smearings from their factory. Evaluation
 * picks one of the two by the sign, smears copies of the quarks over the stored links, then
 * contracts colour and spin. Strings thrown while parameters are read or smearings are set up end
 * the job instead of reaching the caller.
 */
#include "meas/hadron/simple_baryon_operator_w.h"

#include "meas/hadron/barspinmat_w.h"
#include "meas/smear/link_smearing.h"

#include "fenn/components.h"
#include "fenn/console.h"
#include "fenn/contract.h"
#include "fenn/init.h"

#include <sstream>

namespace Tamrik::SimpleBaryonOperatorEnv {

const std::string name = "NUCLEON";

namespace {

// Callers rely on this not returning: no fallback value or state follows a call to it.
[[noreturn]] void fail(const std::string& why) {
  FennIO::cerr << name << ": " << why << std::endl;
  Fenn::Fenn_abort(1);
}

BaryonOperator<Fenn::LatticeFermion>* barNuclCg5(Fenn::XMLReader& xml, const std::string& path,
                                                 const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  return new BarNuclCg5(Params(xml, path), u);
}

// The group carries its own XML text, so path is resolved against a fresh reader on that text and
// not against the input file. The reader lives only until the factory has returned.
Handle<QuarkSmearing<Fenn::LatticeFermion>> quarkSmearing(const GroupXML_t& g, const std::string& path) {
  std::istringstream is(g.xml);
  Fenn::XMLReader top(is);
  return Handle<QuarkSmearing<Fenn::LatticeFermion>>(
      TheQuarkSmearingFactory<Fenn::LatticeFermion>::Instance().createObject(g.id, top, path));
}

} // namespace

Params::Params(Fenn::XMLReader& xml, const std::string& path) {
  try {
    Fenn::XMLReader paramtop(xml, path);
    int version = 0;
    Fenn::read(paramtop, "version", version);
    if (version != 2) {
      FennIO::cerr << name << ": parameter version " << version << " unsupported." << std::endl;
      Fenn::Fenn_abort(1);
    }
    source_quark_smearing = readXMLGroup(paramtop, "SourceQuarkSmearing", "wvf_kind");
    sink_quark_smearing = readXMLGroup(paramtop, "SinkQuarkSmearing", "wvf_kind");
    link_smearing = readXMLGroup(paramtop, "LinkSmearing", "LinkSmearingType");
  } catch (const std::string& e) {
    fail("Caught Exception in params: " + e);
  }
}

// The groups go out as the text they were read from, so the constructor can read the record back.
// It does not look at BaryonOperatorType.
void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  int version = 2;
  write(xml, "version", version);
  write(xml, "BaryonOperatorType", name);
  xml.writeXML(source_quark_smearing.xml);
  xml.writeXML(sink_quark_smearing.xml);
  xml.writeXML(link_smearing.xml);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, Params& param) {
  param = Params(xml, path);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const Params& param) {
  param.writeXML(xml, path);
}

BarNuclCg5::BarNuclCg5(const Params& p, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u)
    : params(p), smearedLinks(u.size()) {
  // The link smearing works in place, so it is given this copy and the caller's u stays as it was.
  for (int mu = 0; mu < u.size(); ++mu) {
    smearedLinks[mu] = u[mu];
  }
  try {
    {
      std::istringstream is(params.link_smearing.xml);
      Fenn::XMLReader top(is);
      FennIO::cout << "Link smearing type = " << params.link_smearing.id << std::endl;
      Handle<LinkSmearing> smear(
          TheLinkSmearingFactory::Instance().createObject(params.link_smearing.id, top, "/LinkSmearing"));
      (*smear)(smearedLinks);
    }
    // No gauge field is passed here; quarkManip supplies smearedLinks at each application, after
    // the link smearing above has run.
    sourceSmearingOp = quarkSmearing(params.source_quark_smearing, "/SourceQuarkSmearing");
    sinkSmearingOp = quarkSmearing(params.sink_quark_smearing, "/SinkQuarkSmearing");
  } catch (const std::string& e) {
    fail("Caught Exception smearing: " + e);
  }
}

void BarNuclCg5::quarkManip(Fenn::multi1d<Fenn::LatticeFermion>& q, const Fenn::LatticeFermion& q1,
                            const Fenn::LatticeFermion& q2, const Fenn::LatticeFermion& q3, PlusMinus isign) const {
  q.resize(3);
  q[0] = q1;
  q[1] = q2;
  q[2] = q3;
  const QuarkSmearing<Fenn::LatticeFermion>* op = nullptr;
  if (isign == MINUS) {
    op = &*sourceSmearingOp;
  } else if (isign == PLUS) {
    op = &*sinkSmearingOp;
  } else {
    // Since fail does not return, op is not null in the loop below.
    fail("illegal isign");
  }
  for (int i = 0; i < 3; ++i) {
    (*op)(q[i], smearedLinks);
  }
}

Fenn::multi1d<Fenn::LatticeComplex> BarNuclCg5::operator()(const Fenn::LatticeFermion& q1,
                                                           const Fenn::LatticeFermion& q2,
                                                           const Fenn::LatticeFermion& q3, PlusMinus isign) const {
  Fenn::multi1d<Fenn::LatticeFermion> q;
  quarkManip(q, q1, q2, q3, isign);
  Fenn::multi1d<Fenn::LatticeComplex> d(4);
  const Fenn::SpinMatrix m = BaryonSpinMats::Cg5();
  // The colour vectors of each spin component, taken once.
  Fenn::multi1d<Fenn::LatticeColorVector> a(4), b(4);
  for (int s = 0; s < 4; ++s) {
    a[s] = Fenn::peekSpin(q[0], s);
    b[s] = Fenn::peekSpin(q[1], s);
  }
  for (int i = 0; i < 4; ++i) {
    const Fenn::LatticeColorVector c = Fenn::peekSpin(q[2], i);
    Fenn::LatticeSpinMatrix x = 0.0;
    for (int j = 0; j < 4; ++j) {
      // The row of x is the second quark's spin and the column the first's, because trace(m * x)
      // sums m(k, j) x(j, k). For example, m(0, 1) meets x(1, 0), which holds spin 0 of q[0] and
      // spin 1 of q[1]. Swapping j and k in the poke would use the transpose of m.
      for (int k = 0; k < 4; ++k) {
        Fenn::pokeSpin(x, Fenn::colorContract(a[k], b[j], c), j, k);
      }
    }
    d[i] = Fenn::trace(m * x);
  }
  return d;
}

Fenn::LatticeComplex BarNuclCg5::operator()(const Fenn::LatticeFermion&, const Fenn::LatticeFermion&,
                                            const Fenn::LatticeFermion&, int, PlusMinus) const {
  FennIO::cerr << "BarNuclCg5 operator not implemented at this moment" << std::endl;
  Fenn::Fenn_abort(1);
}

// The flag keeps a repeated call from inserting the key again; such a call returns true without
// asking the factory.
bool registerAll() {
  static bool registered = false;
  if (registered) {
    return true;
  }
  const bool ok = TheBaryonOperatorFactory::Instance().registerObject(name, barNuclCg5);
  registered = true;
  return ok;
}

} // namespace Tamrik::SimpleBaryonOperatorEnv
