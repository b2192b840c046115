// RITZ_KS_HERM_WILSON and EIGBNDSMDAGM through the measurement factory on a
// 4^4 weak-field configuration, against the dense matrix H = gamma_5 D_w
// built here entry by entry from the same links and boundary condition and
// diagonalised by the test's own routine; gauge invariance under a random
// gauge transformation; the five-dimensional solver on one slice against
// the four-dimensional one; the stored record and its validity marks.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "actions/ferm/fermacts/fermact_factory_w.h"
#include "actions/ferm/linop/linearop_array.h"
#include "dense_wilson.h"
#include "fenn/broadcast.h"
#include "fenn/console.h"
#include "init/handle.h"
#include "init/named_obj.h"
#include "meas/eig/eig_spec.h"
#include "meas/eig/eig_spec_array.h"
#include "meas/inline/eig/eigeninfo.h"
#include "meas/inline/eig/inline_eigbnds.h"
#include "meas/inline/inline_aggregate.h"
#include "meas/inline/inline_factory.h"

using namespace physics_test;
using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;
using Tamrik::TheNamedObjectMap;

namespace {

// The seed and near_unit go both to randomGauge, which fills the library's field, and to linkAt,
// which feeds the oracles. The comparisons mean something only while both sides use the same pair.
constexpr std::uint64_t gauge_seed = 2024;
constexpr double near_unit = 0.25; // weak field
// Must equal the Mass element written out as text in action_xml; changing one alone makes the
// oracle describe a different operator.
constexpr double mass = 0.1;
constexpr int n_eig = 4;
// These two go into the Ritz parameters and also into the tolerances of the checks, so the bounds
// follow the requested accuracy. The residual bound uses sqrt(1e-7), about 3.2e-4.
constexpr double rsd_r = 1e-7;
constexpr double rsd_a = 1e-10;

double dbl(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}

// The text is broadcast so that each node parses the same document and takes the same branches in
// the tests. It is collective: all nodes must call it together.
std::string textOf(const Fenn::XMLBufferWriter& w) {
  std::string s = w.str();
  Fenn::Internal::broadcast_str(s);
  return s;
}

// The stream must be declared before the reader, because members are initialised in declaration
// order and xml is constructed from is.
struct Doc {
  explicit Doc(const std::string& text) : is(text), xml(is) {}
  std::istringstream is;
  Fenn::XMLReader xml;
};

// The oracle's counterpart of action_xml: the same mass, and a sign flip on links that wrap around
// in direction 3 only.
wilson_oracle::Config wilsonConfig() {
  wilson_oracle::Config cfg;
  cfg.boundary = {1, 1, 1, -1};
  cfg.mass = mass;
  return cfg;
}

// The dense spectrum of H on the weak field, computed once on the primary
// node and broadcast.
const dense_test::Spectrum& denseSpectrum() {
  // The initialiser runs at the first call only, and it contains a broadcast, so all nodes must
  // reach that first call together. Later calls return the stored result without communication.
  static dense_test::Spectrum s = [] {
    dense_test::Spectrum r;
    // Layout of the buffer: n_eig signed eigenvalues, then the minimum, then the maximum, six
    // doubles for n_eig = 4.
    std::vector<double> buf(n_eig + 2, 0.0);
    if (Fenn::Layout::primaryNode()) {
      auto link = [](const Coord& x, int mu) { return linkAt(gauge_seed, x, mu, near_unit); };
      // On 4^4 sites the matrix has 256 * 12 = 3072 rows, about 151 MB for its real and imaginary
      // parts, and the reduction costs of order n^3 operations. Hence one node and one computation
      // for all tests.
      r = dense_test::spectrumOf(dense_test::wilsonH(wilsonConfig(), link), n_eig);
      for (int i = 0; i < n_eig; ++i)
        buf[i] = r.lowest[i];
      buf[n_eig] = r.min;
      buf[n_eig + 1] = r.max;
    }
    Sorv_broadcast(buf.data(), buf.size() * sizeof(double));
    // Nodes other than the primary have an empty r.lowest until here, so everything is refilled
    // from the buffer; on the primary node this rewrites the same values.
    r.lowest.assign(buf.begin(), buf.begin() + n_eig);
    r.min = buf[n_eig];
    r.max = buf[n_eig + 1];
    return r;
  }();
  return s;
}

class EigMeasurements : public ::testing::Test {
protected:
  // The measurements and the fermion action are created by name, so registration has to come
  // before a test reads its XML.
  static void SetUpTestSuite() {
    useLattice({4, 4, 4, 4});
    Tamrik::InlineAggregateEnv::registerAll();
  }
};

// Puts a copy of u into the map under id, replacing what an earlier test left there. The erase is
// needed because several tests reuse the id weak and create refuses an id already taken.
void store(const std::string& id, const Gauge& u) {
  auto& map = TheNamedObjectMap::Instance();
  if (map.contains(id))
    map.erase(id);
  map.create<Gauge>(id);
  map.getData<Gauge>(id) = u;
  // Small file and record documents are attached to the entry, so that it carries metadata as well
  // as the links.
  Fenn::XMLBufferWriter file, record;
  push(file, "gauge");
  write(file, "id", 0);
  pop(file);
  push(record, "Made");
  write(record, "by", id);
  pop(record);
  map.get(id).setFileXML(file);
  map.get(id).setRecordXML(record);
}

const std::string action_xml =
    "<FermionAction><FermAct>UNPRECONDITIONED_WILSON</FermAct><Mass>0.1</Mass>"
    "<FermionBC><FermBC>SIMPLE_FERMBC</FermBC><boundary>1 1 1 "
    "-1</boundary></FermionBC></FermionAction>";

// Builds the solver controls for neig wanted pairs plus ndummy extra vectors. The tolerances are
// printed from the constants above, which keeps the input and the expected bounds in step.
std::string ritzParams(int neig, int ndummy) {
  std::ostringstream os;
  os << "<RitzParams><Neig>" << neig << "</Neig><RsdR>" << rsd_r << "</RsdR><RsdA>" << rsd_a
     << "</RsdA><RsdZero>1e-12</RsdZero><ProjApsiP>false</ProjApsiP><Ndummy>" << ndummy
     << "</Ndummy><GammaFactor>0.1</GammaFactor><MaxKS>200</MaxKS><MaxCG>5000</MaxCG><MinKSIter>1</"
        "MinKSIter>"
        "<MaxKSIter>40</MaxKSIter><Nrenorm>10</Nrenorm></RitzParams>";
  return os.str();
}

// Runs RITZ_KS_HERM_WILSON on gauge_id into eigen_id; the output text.
std::string runRitz(const std::string& gauge_id, const std::string& eigen_id, int neig = n_eig,
                    int ndummy = 2) {
  auto& map = TheNamedObjectMap::Instance();
  // The measurement refuses an eigen_id already in the map, so the entry of an earlier run is
  // removed first.
  if (map.contains(eigen_id))
    map.erase(eigen_id);
  Doc doc(
      "<elem><Name>RITZ_KS_HERM_WILSON</Name><Frequency>1</Frequency><Param><version>1</version>" +
      action_xml + ritzParams(neig, ndummy) + "</Param><NamedObject><gauge_id>" + gauge_id +
      "</gauge_id><eigen_id>" + eigen_id + "</eigen_id></NamedObject></elem>");
  Tamrik::Handle<Tamrik::AbsInlineMeasurement> m;
  Tamrik::read(doc.xml, "/elem", m);
  Fenn::XMLBufferWriter out;
  (*m)(3, out);
  return textOf(out);
}

// |H psi - lambda psi| with H = gamma_5 D_w applied by the oracle's formula
// to the weak-field links (collective: psi is gathered whole first).
double oracleResidual(const Fenn::LatticeFermion& psi, double lambda) {
  const wilson_oracle::Config cfg = wilsonConfig();
  // The volume of the suite's lattice, 4^4. The boundary tests against 3 further down rest on the
  // same extent.
  const int vol = 256;
  // Holds the whole field as 24 doubles per site: 4 spins, 3 colours, real and imaginary part.
  // Sites of other nodes must stay zero here, since the sum over nodes below is what assembles the
  // field.
  std::vector<double> words(vol * 24, 0.0);
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const long long g = indexOf(coordOf(i));
    const wilson_oracle::Spinor sp = wilson_oracle::get(psi.elem(i));
    for (int s = 0; s < 4; ++s)
      for (int c = 0; c < 3; ++c) {
        // The offset runs over site, spin, colour, then part: global site 2, spin 1, colour 2 has
        // its real part at 48 + 6 + 4 = 58 and its imaginary part at 59.
        words[g * 24 + s * 6 + c * 2] = sp[s][c].real();
        words[g * 24 + s * 6 + c * 2 + 1] = sp[s][c].imag();
      }
  }
  // Each site is nonzero on its owner alone, so the sum acts as a gather. Afterwards each node can
  // read neighbours that live elsewhere.
  Sorv_sum_double_array(words.data(), words.size());
  auto field = [&](const Coord& x) {
    wilson_oracle::Spinor sp{};
    const long long g = indexOf(x);
    for (int s = 0; s < 4; ++s)
      for (int c = 0; c < 3; ++c)
        sp[s][c] = C(words[g * 24 + s * 6 + c * 2], words[g * 24 + s * 6 + c * 2 + 1]);
    return sp;
  };
  double r2 = 0;
  for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
    const Coord x = coordOf(i);
    // Starts from the site-diagonal term, fact() times psi(x); the loop over mu then subtracts
    // half of each hopping term.
    wilson_oracle::Spinor r = wilson_oracle::add(wilson_oracle::Spinor{}, field(x), cfg.fact());
    for (int mu = 0; mu < 4; ++mu) {
      const wilson_oracle::Gam gm = wilson_oracle::gammaMatrix(mu);
      const Coord yf = step(x, mu, +1), yb = step(x, mu, -1);
      // The factor belongs to the link that wraps around. Forward that is the link at x[mu] = 3;
      // backward it is the link at yb, so a site with x[mu] = 0 has yb[mu] = 3 and takes it. For
      // mu = 3 both give -1.
      const double bf = x[mu] == 3 ? cfg.boundary[mu] : 1, bb = yb[mu] == 3 ? cfg.boundary[mu] : 1;
      const wilson_oracle::Spinor f =
          wilson_oracle::colourMul(linkAt(gauge_seed, x, mu, near_unit), field(yf));
      const wilson_oracle::Spinor b =
          wilson_oracle::colourMul(linkAt(gauge_seed, yb, mu, near_unit).dag(), field(yb));
      // (1 - g_mu) U psi(x + mu) + (1 + g_mu) U^dag psi(x - mu), boundary factors on the links.
      const wilson_oracle::Spinor fw = wilson_oracle::add(f, wilson_oracle::spinMul(gm, f), -1.0);
      const wilson_oracle::Spinor bw = wilson_oracle::add(b, wilson_oracle::spinMul(gm, b), 1.0);
      r = wilson_oracle::add(r, fw, -0.5 * bf);
      r = wilson_oracle::add(r, bw, -0.5 * bb);
    }
    // The gamma_5 factor comes last, on the complete sum, turning D_w psi into H psi.
    const wilson_oracle::Spinor h = wilson_oracle::spinMul(wilson_oracle::gammaMatrix(4), r);
    const wilson_oracle::Spinor p = field(x);
    for (int s = 0; s < 4; ++s)
      for (int c = 0; c < 3; ++c)
        r2 += std::norm(h[s][c] - lambda * p[s][c]);
  }
  // The nodes hold partial sums over their own sites, so these must be added before the square
  // root is taken.
  return std::sqrt(sumOverNodes(r2));
}

TEST_F(EigMeasurements, RitzAgreesWithTheDenseSpectrumOfGamma5Dw) {
  Gauge u;
  randomGauge(u, gauge_seed, near_unit);
  store("weak", u);
  const std::string out = runRitz("weak", "eig_weak");
  const dense_test::Spectrum& dense = denseSpectrum();

  const Tamrik::EigenInfo& e = TheNamedObjectMap::Instance().getData<Tamrik::EigenInfo>("eig_weak");
  ASSERT_EQ(e.evals.size(), n_eig);
  ASSERT_EQ(e.evecs.size(), n_eig);
  for (int i = 0; i < n_eig; ++i) {
    const double l = dbl(e.evals[i]);
    EXPECT_NEAR(l, dense.lowest[i], rsd_r * std::fabs(l) + rsd_a) << i;
    // Tighter than the check before it, which allows rsd_r |l| on top of the same 1e-10. An
    // eigenvalue can meet it although its vector is far less accurate, because for a Hermitian
    // operator the eigenvalue error is quadratic in the vector error.
    EXPECT_NEAR(l, dense.lowest[i], 1e-10) << i;
    // The residual is recomputed with the oracle's own hopping formula, so an error in the
    // library's operator cannot cancel out of this check.
    EXPECT_LE(oracleResidual(e.evecs[i], l), std::sqrt(rsd_r) * std::fabs(l) + rsd_a) << i;
    for (int j = 0; j < n_eig; ++j) {
      // Checks orthonormality: the product must be 1 for i == j and 0 otherwise, in both real and
      // imaginary part.
      const Fenn::Complex z = Fenn::innerProduct(e.evecs[i], e.evecs[j]);
      EXPECT_LT(
          std::abs(C(z.elem().elem().elem().real(), z.elem().elem().elem().imag()) - C(i == j)),
          1e-12);
    }
  }
  // H has eigenvalues of both signs, so the largest magnitude may sit at either end of the
  // spectrum.
  const double largest = std::max(std::fabs(dense.min), std::fabs(dense.max));
  EXPECT_NEAR(dbl(e.largest), largest, 1e-3 * largest);

  // The written checks: every pair marked valid, its residual within bounds.
  Doc doc(out);
  Fenn::multi1d<bool> valid;
  int n_valid = -1;
  Fenn::read(doc.xml, "/RitzEigenHw/eigFix/valid_eig", valid);
  Fenn::read(doc.xml, "/RitzEigenHw/eigFix/n_valid", n_valid);
  Fenn::multi1d<double> check, lambda_hw, lambda_msq;
  Fenn::read(doc.xml, "/RitzEigenHw/eigFix/check_norm", check);
  Fenn::read(doc.xml, "/RitzEigenHw/eigFix/lambda_Hw", lambda_hw);
  Fenn::read(doc.xml, "/RitzEigenHw/lambda_Msq", lambda_msq);
  EXPECT_EQ(n_valid, n_eig);
  ASSERT_EQ(valid.size(), n_eig);
  // The written lists cover the two extra vectors too, giving 4 + 2 = 6 entries, while the stored
  // record holds only the 4 wanted pairs.
  EXPECT_EQ(lambda_hw.size(), n_eig + 2);
  EXPECT_EQ(lambda_msq.size(), n_eig + 2);
  // Index 4 is the first slot after the wanted pairs. The loop below stops before it, so the extra
  // slots are not compared with dense eigenvalues.
  EXPECT_EQ(lambda_msq[n_eig], 1.0);
  for (int i = 0; i < n_eig; ++i) {
    EXPECT_TRUE(valid[i]);
    EXPECT_LE(check[i], std::sqrt(rsd_r) * std::fabs(lambda_hw[i]) + rsd_a);
    // Uses the written eigenvalue with the stored vector, which ties the diagnostics to the
    // record: both must describe the same pair, in the same order.
    EXPECT_NEAR(check[i], oracleResidual(e.evecs[i], lambda_hw[i]), 1e-12);
    // Squaring drops the sign, so eigenvalues of H that are negative are covered here too.
    EXPECT_NEAR(lambda_msq[i], dense.lowest[i] * dense.lowest[i], 1e-9);
  }
  double hi = 0;
  Fenn::read(doc.xml, "/RitzEigenHw/Highest/lambda_hi", hi);
  // Both numbers come from the same run, one of them by way of printed text, so the tolerance
  // leaves room for little more than rounding.
  EXPECT_NEAR(hi, dbl(e.largest), 1e-13 * hi);
}

TEST_F(EigMeasurements, EigenvaluesAreGaugeInvariant) {
  Gauge u, ug;
  randomGauge(u, gauge_seed, near_unit);
  // The transformed links give an H related to the first by a unitary change of basis. The
  // eigenvalues must agree, but the vectors are rotated site by site, so only eigenvalues are
  // compared.
  transformLinks(ug, u, 99);
  store("weak", u);
  store("weak_g", ug);
  runRitz("weak", "eig_a", 3, 1);
  runRitz("weak_g", "eig_b", 3, 1);
  const auto& a = TheNamedObjectMap::Instance().getData<Tamrik::EigenInfo>("eig_a");
  const auto& b = TheNamedObjectMap::Instance().getData<Tamrik::EigenInfo>("eig_b");
  ASSERT_EQ(a.evals.size(), 3);
  ASSERT_EQ(b.evals.size(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(dbl(a.evals[i]), dbl(b.evals[i]), 1e-10) << i;
}

TEST_F(EigMeasurements, BoundsOfMdagMAgreeWithTheDenseBounds) {
  Gauge u;
  randomGauge(u, gauge_seed, near_unit);
  store("weak", u);
  Doc doc("<elem><Name>EIGBNDSMDAGM</Name><Frequency>1</Frequency>" + action_xml +
          "<Ritz><RsdR>1e-8</RsdR><RsdA>1e-12</RsdA><RsdZero>1e-12</RsdZero><ProjApsiP>false</"
          "ProjApsiP>"
          "<Nmin>1</Nmin><MaxCG>5000</MaxCG><Nrenorm>10</Nrenorm></Ritz>"
          "<NamedObject><gauge_id>weak</gauge_id></NamedObject></elem>");
  Tamrik::Handle<Tamrik::AbsInlineMeasurement> m;
  Tamrik::read(doc.xml, "/elem", m);
  Fenn::XMLBufferWriter out;
  (*m)(0, out);
  Doc res(textOf(out));
  Fenn::multi1d<double> lo, hi;
  Fenn::read(res.xml, "/EigBndsMdagM/LowestEv/EigSpecRitzCG/eValues/lambda", lo);
  Fenn::read(res.xml, "/EigBndsMdagM/HighestEv/EigSpecRitzCG/eValues/lambda", hi);
  const dense_test::Spectrum& dense = denseSpectrum();
  // The eigenvalues of M^dag M are the squares of those of H, so its lower bound comes from the
  // eigenvalue of smallest magnitude and not from the lowest one.
  const double want_lo = dense.lowest[0] * dense.lowest[0];
  // The top of M^dag M may come from the negative end of H, hence the larger of the two squares.
  const double want_hi = std::max(dense.min * dense.min, dense.max * dense.max);
  ASSERT_EQ(lo.size(), 1);
  ASSERT_EQ(hi.size(), 1);
  EXPECT_NEAR(lo[0], want_lo, 1e-8 * want_lo + 1e-12);
  EXPECT_LT(hi[0], 0.0); // reported as the lowest of -M^dag M
  // The sign is undone before comparing. For example, a written -40 would stand for a largest
  // eigenvalue of 40.
  EXPECT_NEAR(-hi[0], want_hi, 1e-6 * want_hi);
}

// The Input echo holds the action as markup, readable where it was read.
TEST(EigBndsInput, TheEchoCarriesTheActionAsElements) {
  // Only the parameters are read and written back; the measurement is not run, so the gauge id g
  // needs no entry in the map.
  Doc doc("<elem><Name>EIGBNDSMDAGM</Name><Frequency>1</Frequency>" + action_xml +
          "<Ritz><RsdR>1e-8</RsdR><RsdA>1e-12</RsdA><RsdZero>1e-12</RsdZero><ProjApsiP>false</"
          "ProjApsiP><Nmin>1</Nmin><MaxCG>50</MaxCG><Nrenorm>10</Nrenorm></Ritz>"
          "<NamedObject><gauge_id>g</gauge_id></NamedObject></elem>");
  const Tamrik::InlineEigBndsMdagMParams p(doc.xml, "/elem");
  Fenn::XMLBufferWriter out;
  p.write(out, "Input");
  Doc echo(textOf(out));
  std::string act, bc;
  Fenn::read(echo.xml, "/Input/FermionAction/FermAct", act);
  Fenn::read(echo.xml, "/Input/FermionAction/FermionBC/boundary", bc);
  EXPECT_EQ(act, "UNPRECONDITIONED_WILSON");
  EXPECT_EQ(bc, "1 1 1 -1");
  // The action stands between usePV and Ritz.
  EXPECT_EQ(echo.xml.count("/Input/*[3][self::FermionAction]"), 1);
  // The position is tested first and the name second, so the count is 1 only if the fourth child
  // of Input is Ritz itself.
  EXPECT_EQ(echo.xml.count("/Input/*[4][self::Ritz]"), 1);
}

// M^dag M of the weak-field Wilson operator as a five-dimensional operator of
// one slice.
class OneSlice : public Tamrik::LinearOperatorArray<Fenn::LatticeFermion> {
public:
  using Tamrik::LinearOperatorArray<Fenn::LatticeFermion>::operator();
  // Keeps a reference and does not own the operator, so A_ must outlive this object. In the test
  // below the handle MM is declared before MM5 and is therefore destroyed after it.
  explicit OneSlice(const Tamrik::LinearOperator<Fenn::LatticeFermion>& A_) : A(A_) {}
  int size() const override { return 1; }
  void operator()(Fenn::multi1d<Fenn::LatticeFermion>& chi,
                  const Fenn::multi1d<Fenn::LatticeFermion>& psi,
                  Tamrik::PlusMinus isign) const override {
    // Forwards the single slice unchanged. chi is not resized here, so the caller must pass it
    // with one element already in place.
    A(chi[0], psi[0], isign);
  }
  const Fenn::OrderedSubset& subset() const override { return A.subset(); }

private:
  const Tamrik::LinearOperator<Fenn::LatticeFermion>& A;
};

TEST_F(EigMeasurements, TheFiveDimensionalFormOnOneSliceAgreesWithTheFourDimensionalOne) {
  Gauge u;
  randomGauge(u, gauge_seed, near_unit);
  std::istringstream is(action_xml);
  Fenn::XMLReader top(is);
  // The action is created straight from the factory here, from the same XML text the measurements
  // read, so that both solvers can be called directly on one operator.
  Tamrik::Handle<
      Tamrik::WilsonTypeFermAct<Fenn::LatticeFermion, Tamrik::GaugeLinks, Tamrik::GaugeLinks>>
      act(Tamrik::TheWilsonTypeFermActFactory::Instance().createObject("UNPRECONDITIONED_WILSON",
                                                                       top, "/FermionAction"));
  Tamrik::Handle<Tamrik::FermState<Fenn::LatticeFermion, Tamrik::GaugeLinks, Tamrik::GaugeLinks>>
      state(act->createState(u));
  Tamrik::Handle<const Tamrik::LinearOperator<Fenn::LatticeFermion>> MM(act->lMdagM(state));
  const OneSlice MM5(*MM);

  Fenn::multi1d<Fenn::LatticeFermion> psi4(2);
  // The first index counts vectors and the second slices: two vectors of one slice each.
  Fenn::multi2d<Fenn::LatticeFermion> psi5(2, 1);
  for (int i = 0; i < 2; ++i) {
    // Both solvers get identical start vectors. This makes the runs comparable step by step and
    // leaves no free phase between the resulting vectors.
    randomField(psi4[i], 61 + i);
    psi5(i, 0) = psi4[i];
  }
  Fenn::multi1d<Fenn::Real> l4(2), l5(2);
  int c4 = 0, c5 = 0;
  Fenn::XMLBufferWriter x4, x5;
  // The controls must match those of the second call; otherwise the equal iteration counts
  // expected below would have no basis.
  Tamrik::EigSpecRitzCG(*MM, l4, psi4, 2, 10, 1, 5000, Fenn::Real(1e-8), Fenn::Real(1e-12),
                        Fenn::Real(1e-12), false, c4, x4);
  Tamrik::EigSpecRitzCG(MM5, l5, psi5, 2, 10, 1, 5000, Fenn::Real(1e-8), Fenn::Real(1e-12),
                        Fenn::Real(1e-12), false, c5, x5);
  // With one slice both forms do the same arithmetic on the same start, so they should also stop
  // after the same number of iterations.
  EXPECT_EQ(c4, c5);
  const dense_test::Spectrum& dense = denseSpectrum();
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(dbl(l5[i]), dbl(l4[i]), 1e-12 * dbl(l4[i]));
    // Looser than the eigenvalue check, since small rounding differences show more strongly in a
    // vector than in its eigenvalue.
    EXPECT_LT(relDiff(psi5(i, 0), psi4[i]), 1e-9);
    EXPECT_NEAR(dbl(l4[i]), dense.lowest[i] * dense.lowest[i], 1e-9);
  }
}

TEST_F(EigMeasurements, TwoWantedWithTwoExtraStoresTwoAndAnIdTakenIsRefusedFirst) {
  Gauge u;
  randomGauge(u, gauge_seed, near_unit);
  store("weak", u);
  runRitz("weak", "eig_two", 2, 2);
  auto& map = TheNamedObjectMap::Instance();
  const auto& e = map.getData<Tamrik::EigenInfo>("eig_two");
  // Four vectors take part in the solve, two wanted and two extra, and only the wanted two may
  // reach the record.
  EXPECT_EQ(e.evals.size(), 2);
  EXPECT_EQ(e.evecs.size(), 2);
  EXPECT_GE(dbl(e.largest), 0.0);
  // Taken by value, because e refers to the live map entry and would follow any change the second
  // run made to it.
  const double first = dbl(e.evals[0]);

  // Same id again: refused before any output or solve, the entry kept.
  Doc doc("<elem><Name>RITZ_KS_HERM_WILSON</Name><Param><version>1</version>" + action_xml +
          ritzParams(2, 2) +
          "</Param><NamedObject><gauge_id>weak</gauge_id><eigen_id>eig_two</eigen_id></"
          "NamedObject></elem>");
  Tamrik::Handle<Tamrik::AbsInlineMeasurement> m;
  Tamrik::read(doc.xml, "/elem", m);
  // The input has no Frequency element, so this is the default.
  EXPECT_EQ(m->getFrequency(), 1u);
  Fenn::XMLBufferWriter out;
  std::string caught;
  try {
    (*m)(0, out);
  } catch (const std::string& s) {
    caught = s;
  }
  EXPECT_EQ(caught, "NamedObjectMap::create : duplicate id = eig_two\n");
  // The exception alone would not show when the refusal came. An output without the RitzEigenHw
  // element shows that it came before the first write.
  EXPECT_EQ(textOf(out).find("RitzEigenHw"), std::string::npos);
  EXPECT_EQ(dbl(map.getData<Tamrik::EigenInfo>("eig_two").evals[0]), first);
}

TEST_F(EigMeasurements, WithAnXmlFileTheMainOutputNamesItAndOneVectorIsThePlainSolve) {
  Gauge u;
  randomGauge(u, gauge_seed, near_unit);
  store("weak", u);
  auto& map = TheNamedObjectMap::Instance();
  if (map.contains("eig_file"))
    map.erase("eig_file");
  // The node count is part of the name, so runs on different numbers of nodes in one directory do
  // not overwrite each other's file.
  const std::string file =
      "eig_meas_test_ritz_" + std::to_string(Fenn::Layout::numNodes()) + ".xml";
  // No Frequency and no StateInfo: the defaults.
  Doc doc("<elem><Name>RITZ_KS_HERM_WILSON</Name><Param><version>1</version>" + action_xml +
          ritzParams(1, 0) +
          "</Param><NamedObject><gauge_id>weak</gauge_id><eigen_id>eig_file</eigen_id></"
          "NamedObject><xml_file>" +
          file + "</xml_file></elem>");
  Tamrik::Handle<Tamrik::AbsInlineMeasurement> m;
  Tamrik::read(doc.xml, "/elem", m);
  EXPECT_EQ(m->getFrequency(), 1u);
  Fenn::XMLBufferWriter out;
  (*m)(5, out);
  // With an xml_file the main output carries just the pointer to it and the update number; the
  // Input echo and the diagnostics are looked for in the file.
  Doc main(textOf(out));
  std::string named;
  unsigned long update = 0;
  Fenn::read(main.xml, "/RitzEigenHw/xml_file", named);
  Fenn::read(main.xml, "/RitzEigenHw/update_no", update);
  EXPECT_EQ(named, file);
  EXPECT_EQ(update, 5u);
  EXPECT_EQ(main.xml.count("/RitzEigenHw/Input"), 0);

  Fenn::XMLReader in;
  in.open(file);
  // One wanted and no extra vector makes a single-vector problem, which shows up as the group of
  // the plain conjugate-gradient solve, with no Kalkreuter-Simma group beside it.
  EXPECT_EQ(in.count("/RitzEigenHw/EigSpecRitzCG/eval1/n_count"), 1);
  EXPECT_EQ(in.count("/RitzEigenHw/EigSpecRitzKS"), 0);
  EXPECT_EQ(in.count("/RitzEigenHw/Input/StateInfo"), 1);
  // An omitted StateInfo is still echoed, as one element without children.
  EXPECT_EQ(in.count("/RitzEigenHw/Input/StateInfo/*"), 0);
  Fenn::multi1d<double> lambda;
  Fenn::read(in, "/RitzEigenHw/eigFix/lambda_Hw", lambda);
  ASSERT_EQ(lambda.size(), 1);
  EXPECT_NEAR(lambda[0], denseSpectrum().lowest[0], 1e-10);
  EXPECT_EQ(map.getData<Tamrik::EigenInfo>("eig_file").evals.size(), 1);
}

} // namespace
