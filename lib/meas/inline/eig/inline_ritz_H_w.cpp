/*
 * Computes the eigenpairs of smallest magnitude of the Hermitian operator H and its largest
 * eigenvalue magnitude. func takes the gauge field from the named-object map, creates the result
 * entry, builds M^dag M and H from one fermion state and hands them to RitzCode4DHw. That solves
 * with the square, converts the result to pairs of H, rejects those with too large a residual and
 * stores the rest in the entry. The entry must exist before the solve because it is filled by
 * reference; an error in building or solving ends the job.
 */
#include "meas/inline/eig/inline_ritz_H_w.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "actions/ferm/fermacts/fermact_factory_w.h"
#include "actions/ferm/fermacts/fermacts_aggregate_w.h"
#include "actions/ferm/linop/lopscl.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/random.h"
#include "fenn/reduce.h"
#include "fenn/stopwatch.h"
#include "init/named_obj.h"
#include "meas/eig/eig_spec.h"
#include "meas/glue/mesplq.h"
#include "meas/inline/eig/eig_param_check.h"
#include "meas/inline/meas_xml_file.h"
#include "meas/inline/inline_factory.h"
#include "util/info/proginfo.h"

namespace Tamrik {

using Fenn::LatticeFermion;
using Fenn::multi1d;
using Fenn::Real;

namespace InlineRitzEnv {

namespace {
bool registered = false;
}

const std::string name = "RITZ_KS_HERM_WILSON";

AbsInlineMeasurement* createMeasurement(Fenn::XMLReader& xml_in, const std::string& path) {
  return new InlineRitz(InlineRitzParams(xml_in, path));
}

bool registerAll() {
  return registerInlineMeasurement(registered, name, createMeasurement,
                                   {WilsonTypeFermActsEnv::registerAll});
}

} // namespace InlineRitzEnv

namespace {

double dbl(const Real& r) {
  return r.elem().elem().elem().elem();
}

// The element at path of a reader, as text.
std::string elementText(Fenn::XMLReader& top, const std::string& path) {
  // The text has the element itself as its root, which is why func can later address it as
  // /FermionAction or /StateInfo.
  Fenn::XMLReader sub(top, path);
  std::ostringstream os;
  sub.print(os);
  return os.str();
}

// Copies an element held as text into the writer.
void copyElement(Fenn::XMLWriter& xml, const std::string& text) {
  std::istringstream is(text);
  Fenn::XMLReader r(is);
  xml << r;
}

} // namespace

void checkRitzParams(const RitzParams_t& p) {
  EigParamCheck::require(p.Neig >= 1, "RitzParams", "Neig", p.Neig, "must be at least 1");
  EigParamCheck::require(p.Ndummy >= 0, "RitzParams", "Ndummy", p.Ndummy, "must not be negative");
  EigParamCheck::require(p.Nrenorm >= 1, "RitzParams", "Nrenorm", p.Nrenorm, "must be at least 1");
  EigParamCheck::require(p.MaxCG >= 0, "RitzParams", "MaxCG", p.MaxCG, "must not be negative");
  // MaxKS = 0 passes for a single eigenvalue and is refused for two or more.
  EigParamCheck::require(p.MaxKS >= 1 || p.Neig == 1, "RitzParams", "MaxKS", p.MaxKS,
                         "must be at least 1");
  EigParamCheck::requireTolerance("RitzParams", "RsdR", p.RsdR);
  EigParamCheck::requireTolerance("RitzParams", "RsdA", p.RsdA);
  EigParamCheck::requireTolerance("RitzParams", "RsdZero", p.RsdZero);
  EigParamCheck::require(std::isfinite(p.GammaFactor), "RitzParams", "GammaFactor", p.GammaFactor,
                         "must be finite");
}

InlineRitzParams::InlineRitzParams() : frequency(0), version(0), ritz_params{} {}

InlineRitzParams::InlineRitzParams(Fenn::XMLReader& xml_in, const std::string& path)
    : frequency(1), version(0), ritz_params{} {
  try {
    Fenn::XMLReader top(xml_in, path);
    if (top.count("Frequency") == 1) {
      Fenn::read(top, "Frequency", frequency);
    }
    Fenn::read(top, "Param/version", version);
    fermact = elementText(top, "Param/FermionAction");
    FennIO::cout << "Read Ferm Act" << fermact << std::endl;
    read(top, "Param/RitzParams", ritz_params);
    checkRitzParams(ritz_params);
    if (top.count("StateInfo") == 1) {
      stateInfo = elementText(top, "StateInfo");
    } else {
      // An empty element keeps the text parseable, since write() and func both put stateInfo
      // through an XMLReader.
      stateInfo = "<StateInfo/>";
    }
    Fenn::XMLReader ids(top, "NamedObject");
    Fenn::read(ids, "gauge_id", named_obj.gauge_id);
    Fenn::read(ids, "eigen_id", named_obj.eigen_id);
    if (top.count("xml_file") != 0) {
      Fenn::read(top, "xml_file", xml_file);
    }
  } catch (const std::string& e) {
    FennIO::cerr << "InlineRitzParams"
                 << ": Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

// func calls this twice, for the Input echo and for the RecordXML attached to the stored
// eigenpairs, so a change of layout affects both.
void InlineRitzParams::write(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  Fenn::write(xml, "Frequency", frequency);
  push(xml, "Param");
  Fenn::write(xml, "version", version);
  copyElement(xml, fermact);
  Tamrik::write(xml, "RitzParams", ritz_params);
  pop(xml);
  copyElement(xml, stateInfo);
  push(xml, "NamedObject");
  Fenn::write(xml, "gauge_id", named_obj.gauge_id);
  Fenn::write(xml, "eigen_id", named_obj.eigen_id);
  pop(xml);
  pop(xml);
}

void InlineRitz::operator()(unsigned long update, Fenn::XMLWriter& xml_out) {
  if (params.xml_file.empty()) {
    func(update, xml_out);
    return;
  }
  MeasXMLFile::runInto(InlineRitzEnv::name, "RitzEigenHw", params.xml_file, update, xml_out,
                       [&](Fenn::XMLWriter& xml) { func(update, xml); });
}

void InlineRitz::func(unsigned long update, Fenn::XMLWriter& xml_out) {
  const std::string& name = InlineRitzEnv::name;
  Fenn::StopWatch swatch;
  swatch.reset();
  swatch.start();

  NamedObjectMap& map = TheNamedObjectMap::Instance();
  const GaugeLinks u = map.getData<GaugeLinks>(params.named_obj.gauge_id);
  Fenn::XMLBufferWriter gauge_xml;
  map.get(params.named_obj.gauge_id).getRecordXML(gauge_xml);
  // Refused before any output or solve; the driver reports it on every node.
  if (map.contains(params.named_obj.eigen_id)) {
    throw std::string("NamedObjectMap::create : duplicate id = ") + params.named_obj.eigen_id +
        "\n";
  }

  push(xml_out, "RitzEigenHw");
  Fenn::write(xml_out, "update_no", update);
  FennIO::cout << name << ": RitzEigenHw" << std::endl;
  proginfo(xml_out);
  params.write(xml_out, "Input");
  Fenn::XMLBufferWriter record_xml;
  params.write(record_xml, "RecordXML");
  Fenn::write(xml_out, "Config_info", gauge_xml);
  push(xml_out, "Output_version");
  Fenn::write(xml_out, "out_version", 1);
  pop(xml_out);
  MesPlq(xml_out, "Observables", u);

  // Created empty before the solve; getData below yields it by reference for RitzCode4DHw to fill.
  // A string thrown by the solve ends the job, so later measurements do not meet the entry half
  // filled.
  map.create<EigenInfo>(params.named_obj.eigen_id);
  Fenn::XMLBufferWriter file_xml;
  push(file_xml, "RitzEigenHw");
  Fenn::write(file_xml, "id", 0);
  pop(file_xml);
  map.get(params.named_obj.eigen_id).setFileXML(file_xml);
  map.get(params.named_obj.eigen_id).setRecordXML(record_xml);

  std::string fermact_name;
  try {
    std::istringstream is(params.fermact);
    Fenn::XMLReader fermacttop(is);
    Fenn::read(fermacttop, "/FermionAction/FermAct", fermact_name);
  } catch (const std::string& e) {
    FennIO::cerr << "Error reading fermact: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
  FennIO::cout << "FermAct = " << fermact_name << std::endl;

  bool success = false;
  try {
    Fenn::StopWatch t1;
    t1.reset();
    FennIO::cout << "Try the various factories" << std::endl;
    std::istringstream is(params.fermact);
    Fenn::XMLReader fermacttop(is);
    Handle<WilsonTypeFermAct<LatticeFermion, GaugeLinks, GaugeLinks>> action(
        TheWilsonTypeFermActFactory::Instance().createObject(fermact_name, fermacttop,
                                                             "/FermionAction"));
    std::istringstream ss(params.stateInfo);
    Fenn::XMLReader state_top(ss);
    Handle<FermState<LatticeFermion, GaugeLinks, GaugeLinks>> state(
        action->createState(u, state_top, "/StateInfo"));
    // Both operators come from one state and so from the same gauge field; RitzCode4DHw relies on
    // MM being the square of H.
    Handle<const LinearOperator<LatticeFermion>> MM(action->lMdagM(state));
    Handle<const LinearOperator<LatticeFermion>> H(action->hermitianLinOp(state));
    t1.start();
    RitzCode4DHw(MM, H, params.ritz_params, xml_out,
                 map.getData<EigenInfo>(params.named_obj.eigen_id));
    t1.stop();
    FennIO::cout << "Eigenvalues/-vectors computed: time= " << t1.getTimeInSeconds() << " secs"
                 << std::endl;
    success = true;
  } catch (const std::string& e) {
    // Strings from the factory, the state, the operators or the solve arrive here alike; success
    // stays false and the job ends below.
    FennIO::cout << name << ": caught exception around quarkprop: " << e << std::endl;
  }
  if (!success) {
    FennIO::cerr << "Error: no fermact found" << std::endl;
    Fenn::Fenn_abort(1);
  }

  swatch.stop();
  FennIO::cout << name << ": total time = " << swatch.getTimeInSeconds() << " secs" << std::endl;
  FennIO::cout << name << ": ran successfully" << std::endl;
  pop(xml_out);
}

namespace {

// Neig and Ndummy against the operator's space and the node's memory,
// before any vector is allocated; every node ends with the same verdict.
void checkRitzSize(const RitzParams_t& p, const Fenn::OrderedSubset& s) {
  const std::string& name = InlineRitzEnv::name;
  // The operator's complex dimension: Nc * Ns per site of its subset.
  double sites = s.numSiteTable();
  // The count is local to the node; the sum makes the dimension, and with it the verdict, the same
  // on every node.
  Fenn::Internal::globalSumDoubles(&sites, 1);
  // With Nc = 3 and Ns = 4, a subset of 256 sites gives 256 * 12 = 3072 dimensions.
  const double dimension = sites * Fenn::Nc * Fenn::Ns;
  const double vectors = static_cast<double>(p.Neig) + static_cast<double>(p.Ndummy);
  // More orthonormal vectors than the space has can never converge.
  if (vectors > dimension) {
    FennIO::cerr << name << ": RitzParams: Neig = " << p.Neig << " with Ndummy = " << p.Ndummy
                 << " asks for more vectors than the dimension " << static_cast<long long>(dimension)
                 << " of the operator's space" << std::endl;
    Fenn::Fenn_abort(1);
  }
  // The Ritz vectors, the stored eigenvectors and the packed off-diagonal
  // of the Jacobi step.
  const double fermion_bytes = static_cast<double>(Fenn::Layout::sitesOnNode()) * sizeof(Fenn::FermionSite);
  // For Neig = 10 and Ndummy = 2 this is 12 + 10 = 22 fermion fields and 12 * 11 / 2 = 66 complex
  // numbers. Fields are counted over the node's full lattice, not over the subset.
  const double need = (vectors + p.Neig) * fermion_bytes + vectors * (vectors - 1) / 2 * sizeof(Fenn::Complex);
  const double have = Fenn::nodeMemoryBytes();
  // A memory size of 0 or less turns the test off for this node.
  int short_of_memory = have > 0 && need > have ? 1 : 0;
  // One node short of memory must stop them all. The sum is collective, so it may not be moved
  // under a condition on local data.
  Fenn::Internal::globalSumInts(&short_of_memory, 1);
  if (short_of_memory > 0) {
    const double gib = 1024.0 * 1024.0 * 1024.0;
    char sizes[128];
    std::snprintf(sizes, sizeof(sizes), "%.1f GiB on each node; this node has %.1f GiB", need / gib, have / gib);
    FennIO::cerr << name << ": RitzParams: Neig = " << p.Neig << " with Ndummy = " << p.Ndummy << " needs " << sizes
                 << " of memory" << std::endl;
    Fenn::Fenn_abort(1);
  }
  // The off-diagonal is one array with an int index.
  if (vectors * (vectors - 1) / 2 > static_cast<double>(std::numeric_limits<int>::max())) {
    // With a 32-bit int, 65536 vectors give 2147450880 pairs and pass, while 65537 give 2147516416
    // and are refused.
    FennIO::cerr << name << ": RitzParams: Neig = " << p.Neig << " with Ndummy = " << p.Ndummy
                 << " gives more vector pairs than one array holds" << std::endl;
    Fenn::Fenn_abort(1);
  }
}

} // namespace

// MM must be the square of H on the same subset: the solves run on MM, while the signs and the
// deciding residuals come from H. xml_out receives the intermediate results along the way; eigen
// is written last, replacing what it held.
void RitzCode4DHw(const Handle<const LinearOperator<LatticeFermion>>& MM,
                  const Handle<const LinearOperator<LatticeFermion>>& H, const RitzParams_t& p,
                  Fenn::XMLWriter& xml_out, EigenInfo& eigen) {
  const int N = p.Neig;
  const int D = p.Ndummy;
  const Fenn::OrderedSubset& s = MM->subset();
  checkRitzSize(p, s);

  multi1d<Real> lambda(N + D);
  multi1d<Real> check_norm(N);
  multi1d<LatticeFermion> psi(N + D);
  for (int i = 0; i < N + D; ++i) {
    // Zeroing first matters because gaussian is given the subset s alone, and the stored
    // eigenvectors have to vanish outside it.
    psi[i] = Fenn::zero;
    Fenn::gaussian(psi[i], s);
    lambda[i] = 1.0;
  }

  int n_cg_tot = 0, n_KS = 0, n_jacob_tot = 0;
  Fenn::XMLBufferWriter eig_spec_xml;
  // N eigenpairs are wanted; the D further vectors take part in the solve but are neither checked
  // nor stored below.
  EigSpecRitzKS(*MM, lambda, psi, N, D, p.Nrenorm, p.MinKSIter, p.MaxKSIter, p.MaxKS,
                Real(p.GammaFactor), p.MaxCG, Real(p.RsdR), Real(p.RsdA), Real(p.RsdZero),
                p.ProjApsiP, n_cg_tot, n_KS, n_jacob_tot, eig_spec_xml);
  xml_out << eig_spec_xml;
  Fenn::write(xml_out, "lambda_Msq", lambda);

  LatticeFermion r;
  for (int i = 0; i < N; ++i) {
    (*MM)(r, psi[i], PLUS);
    // The remainder vanishes on the subset for an exact eigenpair of MM, so its norm measures the
    // error of the solve before the step to H.
    r[s] -= lambda[i] * psi[i];
    check_norm[i] = Fenn::sqrt(Fenn::norm2(r, s));
  }
  Fenn::write(xml_out, "check_norm", check_norm);
  for (int i = 0; i < N; ++i) {
    check_norm[i] = check_norm[i] / Real(std::fabs(dbl(lambda[i])));
  }
  Fenn::write(xml_out, "check_norm_rel", check_norm);

  multi1d<bool> valid_eig(N);
  int n_valid = 0, n_jacob = 0;
  // Replaces the eigenvalues of MM by those of H in place: 0.04 becomes 0.2 or -0.2. valid_eig
  // marks the pairs that passed the match and n_valid counts them.
  fixMMev2Mev(*H, lambda, psi, N, Real(p.RsdR), Real(p.RsdA), Real(p.RsdZero), valid_eig, n_valid,
              n_jacob);

  // The residuals of H decide with the square match: a pair that fails
  // either is marked invalid and is not stored.
  const double h_tol_rel = std::sqrt(p.RsdR);
  multi1d<Real> check_rel(N);
  for (int i = 0; i < N; ++i) {
    const double l = dbl(lambda[i]);
    (*H)(r, psi[i], PLUS);
    // An eigenvalue below RsdZero in magnitude counts as zero, and the residual is then the norm
    // of H psi itself.
    if (std::fabs(l) >= p.RsdZero) {
      r[s] -= lambda[i] * psi[i];
    }
    const double c = std::sqrt(dbl(Fenn::norm2(r, s)));
    check_norm[i] = c;
    check_rel[i] = c / std::fabs(l);
    // The negated <= makes a NaN residual fail as well. With RsdR = 1e-8, RsdA = 1e-6 and l = -0.2
    // the limit is 2e-5 + 1e-6 = 2.1e-5.
    if (valid_eig[i] && !(c <= h_tol_rel * std::fabs(l) + p.RsdA)) {
      valid_eig[i] = false;
      --n_valid;
    }
  }
  push(xml_out, "eigFix");
  Fenn::write(xml_out, "lambda_Hw", lambda);
  Fenn::write(xml_out, "n_valid", n_valid);
  Fenn::write(xml_out, "valid_eig", valid_eig);
  for (int i = 0; i < N; ++i) {
    FennIO::cout << "lambda_lo[" << i << "] = " << dbl(lambda[i]) << "  "
                 << "check_norm[" << i << "] = " << dbl(check_norm[i]) << std::endl;
  }
  // check_norm has been refilled: these are residuals of H, unlike the element of the same name
  // written earlier for MM.
  Fenn::write(xml_out, "check_norm", check_norm);
  for (int i = 0; i < N; ++i) {
    FennIO::cout << "check_norm_rel[" << i << "] = " << dbl(check_rel[i]) << std::endl;
  }
  FennIO::cout << std::flush;
  Fenn::write(xml_out, "check_norm_rel", check_rel);
  pop(xml_out);

  // The largest eigenvalue: the lowest of -MM.
  multi1d<Real> lambda_hi(1);
  multi1d<LatticeFermion> psi_hi(1);
  psi_hi[0] = Fenn::zero;
  Fenn::gaussian(psi_hi[0], s);
  psi_hi[0][s] = Real(1.0 / std::sqrt(dbl(Fenn::norm2(psi_hi[0], s)))) * psi_hi[0];
  const lopscl<LatticeFermion, Real> minus_MM(MM, Real(-1.0));
  const Real hi_rsd(1.0e-4);
  int n_cg_hi = 0;
  Fenn::XMLBufferWriter hi_xml;
  push(hi_xml, "LambdaHighRitz");
  EigSpecRitzCG(minus_MM, lambda_hi, psi_hi, 1, p.Nrenorm, p.MinKSIter, p.MaxCG, hi_rsd, hi_rsd,
                Real(p.RsdZero), p.ProjApsiP, n_cg_hi, hi_xml);
  FennIO::cout << "Got Here" << std::endl << std::flush;
  // lambda_hi belongs to -MM and is a squared magnitude with its sign turned, so -36 gives 6 for
  // H.
  const double largest = std::sqrt(std::fabs(dbl(lambda_hi[0])));
  FennIO::cout << "|| lambda_hi || = " << largest << " hi_Rsd_r = " << dbl(hi_rsd) << std::endl;
  pop(hi_xml);
  xml_out << hi_xml;
  push(xml_out, "Highest");
  Fenn::write(xml_out, "lambda_hi", Real(largest));
  pop(xml_out);

  // Counted from valid_eig itself, so the array sizes match the copy loop below. With no valid
  // pair both arrays end empty while largest is still set.
  int stored = 0;
  for (int i = 0; i < N; ++i)
    stored += valid_eig[i] ? 1 : 0;
  eigen.evals.resize(stored);
  eigen.evecs.resize(stored);
  eigen.largest = largest;
  // k counts stored pairs while i runs over the candidates: if pairs 0 and 2 of three are valid,
  // they go to places 0 and 1 with their order kept.
  for (int i = 0, k = 0; i < N; ++i) {
    if (valid_eig[i]) {
      eigen.evals[k] = lambda[i];
      eigen.evecs[k] = psi[i];
      ++k;
    }
  }
}

} // namespace Tamrik
