/*
 * Builds a three-quark operator from a parameter record and a set of links, makes it available
 * through the baryon factory, and evaluates it. Construction copies the parameters, smears a
 * private copy of the links and stores the spin rotation. The quark terms must be filled in
 * separately before evaluation, as ReadTextInput does. Evaluation passes through quarkManip, which
 * checks the terms, rotates copies of the quarks, and displaces and smears them in the order isign
 * selects; operator() then contracts one spin component of each. A separate path turns a dilution
 * set into a noise source without using the links or terms.
 */
#include "meas/hadron/group_baryon_operator_w.h"

#include "fenn/components.h"
#include "fenn/console.h"
#include "fenn/contract.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/xml_scalars.h"
#include "init/handle.h"
#include "meas/sinks/sink_smearing_aggregate.h"
#include "meas/smear/displace.h"
#include "meas/smear/link_smearing_aggregate.h"
#include "meas/sources/dilutezn_source_const.h"
#include "meas/sources/quark_source_sink.h"
#include "meas/sources/source_params.h"
#include "meas/sources/source_smearing_aggregate.h"
#include "util/ferm/diractodr.h"

#include <sstream>

namespace Tamrik::GroupBaryonOperatorEnv {

const std::string name = "GROUP_BARYON";

namespace {

constexpr int Nd = 4;
constexpr int Ns = 4;

// Set by the first registerAll call, so that later calls return at once and do not register the
// same keys again.
bool registered = false;

// Ends the job for an operator that cannot be evaluated. Nothing is printed between name and text,
// so the callers' texts start with their own colon.
[[noreturn]] void refuse(const std::string& text) {
  FennIO::cerr << name << text << std::endl;
  Fenn::Fenn_abort(1);
}

// A smearing of the group, or none when the record names none.
Handle<QuarkSourceSink<Fenn::LatticeFermion>> makeSmearing(const GroupXML_t& g,
                                                           const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  // An empty id gives an empty handle, not an identity smearing. The evaluation methods therefore
  // compare operator->() with nullptr before they apply the result.
  if (g.id.empty()) {
    return Handle<QuarkSourceSink<Fenn::LatticeFermion>>();
  }
  // The group carries its XML as text, so it is parsed again here and g.path locates the record
  // inside that fragment. The stream is declared before the reader and so outlives it.
  std::istringstream is(g.xml);
  Fenn::XMLReader top(is);
  return Handle<QuarkSourceSink<Fenn::LatticeFermion>>(
      TheFermSourceSmearingFactory::Instance().createObject(g.id, top, g.path, u));
}

// The links the operator works with: u, smeared by the record's link
// smearing when it names one.
void smearedLinks(Fenn::multi1d<Fenn::LatticeColorMatrix>& out, const Params& p,
                  const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  // The links are copied first because smearLinks works in place on out; the caller's u stays
  // unsmeared. With no link smearing named, the plain copy is the result.
  out.resize(u.size());
  for (int mu = 0; mu < u.size(); ++mu) {
    out[mu] = u[mu];
  }
  if (p.gauge.LinkSmearing.id.empty()) {
    return;
  }
  FennIO::cout << "Link smearing type = " << p.gauge.LinkSmearing.id << std::endl;
  SourceParams::smearLinks(out, p.gauge.LinkSmearing);
}

} // namespace

// ---- parameters --------------------------------------------------------------

Params::dilution_t::dilution_t() : N(4), j_decay(3), t_source(0) { ran_seed = 0; }

Params::gaugestuff_t::gaugestuff_t() : Cfg{} {}

// Plain integers get defined values here because the XML constructor delegates to this one and
// reads only some of them. The counts of operators, orderings and rows stay 0 until ReadTextInput
// sets them.
Params::Params()
    : j_decay(3), coeff_rows(1), mom2_max(0), num_elem_ops(0), num_qqq_ops(0), num_orderings(0), num_aux_rows(0),
      spin_color_dim(12) {}

Params::Params(Fenn::XMLReader& xml, const std::string& path) : Params() {
  Fenn::XMLReader paramtop(xml, path);
  j_decay = 3;
  int version = 0;
  Fenn::read(paramtop, "Param/Name", Name);
  Fenn::read(paramtop, "Param/version", version);
  FennIO::cout << Name << " Version " << version << std::endl;
  // The version is tested before the remaining fields are read, so a record of another layout is
  // refused by its version and not by some missing field.
  if (version != 2) {
    FennIO::cerr << Name << ": parameter version " << version << " unsupported." << std::endl;
    Fenn::Fenn_abort(1);
  }
  Fenn::read(paramtop, "Param/LattSize", LattSize);
  Fenn::read(paramtop, "Param/Baryon_type", Baryon_type);
  read(paramtop, "Param/SourceSmearing", SourceSmearing);
  read(paramtop, "Param/SinkSmearing", SinkSmearing);
  gauge.LinkSmearing = readXMLGroup(paramtop, "Param/LinkSmearing", "LinkSmearingType");
  Fenn::read(paramtop, "Param/InputFileName", InputFileName);
  FennIO::cout << "Main input file is " << InputFileName << std::endl;
  // The XML supplies no links, so four zero fields stand here. ReadTextInput smears gauge.u into
  // its operators, so the real links must be assigned before that call; the factory path takes its
  // links as a separate argument instead.
  gauge.u.resize(Nd);
  for (int mu = 0; mu < Nd; ++mu) {
    gauge.u[mu] = Fenn::zero;
  }
  read(paramtop, "Cfg", gauge.Cfg);
  DilutionScheme.resize(3);
}

void Params::writeXML(Fenn::XMLWriter& xml, const std::string& path) const {
  push(xml, path);
  write(xml, "version", 1);
  write(xml, "nrow", LattSize);
  write(xml, "InputFileName", InputFileName);
  write(xml, "mom2_max", mom2_max);
  write(xml, "j_decay", j_decay);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, Params& p) {
  Fenn::XMLReader top(xml, path);
  read(top, "Qprops", p.Qprops);
  read(top, "Cfg", p.gauge.Cfg);
  Fenn::read(top, "DilutionScheme", p.DilutionScheme);
}

void read(Fenn::XMLReader& xml, const std::string& path, Params::Qprop_t& q) {
  Fenn::XMLReader top(xml, path);
  Fenn::read(top, "Quarks", q.Quarks);
}

void read(Fenn::XMLReader& xml, const std::string& path, Params::Qprop_t::Solutions_t& s) {
  Fenn::XMLReader top(xml, path);
  Fenn::read(top, "Soln_file_names", s.Soln_file_names);
}

void read(Fenn::XMLReader& xml, const std::string& path, Params::dilution_t& d) {
  Fenn::XMLReader top(xml, path);
  Fenn::read(top, "spatial_mask_size", d.spatial_mask_size);
  Fenn::read(top, "spatial_mask", d.spatial_mask);
  Fenn::read(top, "spin_mask", d.spin_mask);
  Fenn::read(top, "color_mask", d.color_mask);
  // A noise source needs its kind, its slice and its seed: a set that left
  // them as they happened to be would give a source nobody asked for.
  if (top.count("N") == 1) {
    Fenn::read(top, "N", d.N);
  }
  if (top.count("j_decay") == 1) {
    Fenn::read(top, "j_decay", d.j_decay);
  }
  Fenn::read(top, "t_source", d.t_source);
  Fenn::read(top, "ran_seed", d.ran_seed);
  // The range faults are thrown as std::string, the type the handlers in this file catch; a
  // handler for std::exception would not see them.
  if (d.N < 1) {
    throw name + ": dilution N = " + std::to_string(d.N) + " must be at least 1";
  }
  // This test must precede the next one, because j_decay is used as an index into the lattice
  // extents. With extents 16 16 16 48, j_decay = 3 allows t_source 0..47 and j_decay = 0 allows
  // 0..15.
  if (d.j_decay < 0 || d.j_decay >= Nd) {
    throw name + ": dilution j_decay = " + std::to_string(d.j_decay) + " is outside 0..3";
  }
  const int lt = Fenn::Layout::lattSize()[d.j_decay];
  if (d.t_source < 0 || d.t_source >= lt) {
    throw name + ": dilution t_source = " + std::to_string(d.t_source) + " is outside the lattice (0.." +
        std::to_string(lt - 1) + ")";
  }
}

void write(Fenn::XMLWriter& xml, const std::string& path, const Params& p) { p.writeXML(xml, path); }

// ---- the operator ------------------------------------------------------------

GroupBaryonQQQ::GroupBaryonQQQ() : name(GroupBaryonOperatorEnv::name), num_terms(0) {}

// Leaves quarks empty, so the operator can be evaluated only after three terms have been set;
// until then checkQuarks ends the job.
GroupBaryonQQQ::GroupBaryonQQQ(const Params& p, const Fenn::multi1d<Fenn::LatticeColorMatrix>& links)
    : name(GroupBaryonOperatorEnv::name), num_terms(0), params(p) {
  spinRotation = Fenn::adj(DiracToDRMat());
  try {
    smearedLinks(u, params, links);
    FennIO::cout << "Source quark smearing type = " << params.SourceSmearing.source.id << std::endl;
    // The returned handle is dropped on purpose: building the smearing once shows a bad record now
    // and not at the first evaluation. It comes after smearedLinks because the factory is given
    // the smeared links in u.
    makeSmearing(params.SourceSmearing.source, u);
    FennIO::cout << "Sink quark smearing type = " << params.SinkSmearing.sink.id << std::endl;
    makeSmearing(params.SinkSmearing.sink, u);
  } catch (const std::string& e) {
    FennIO::cerr << name << ": Caught Exception smearing: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

// Smears into a local array, so params and u are replaced only after the smearing has succeeded.
// The quark smearings are not built here; evaluation builds the one it needs.
void GroupBaryonQQQ::init(const Params& p, const Fenn::multi1d<Fenn::LatticeColorMatrix>& links) {
  Fenn::multi1d<Fenn::LatticeColorMatrix> smeared;
  try {
    smearedLinks(smeared, p, links);
  } catch (const std::string& e) {
    FennIO::cerr << name << ": Caught Exception smearing: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
  initSmeared(p, smeared);
}

// Stores the links as given. Passing unsmeared links of a record that names a link smearing would
// leave params and u inconsistent, since nothing later smears them.
void GroupBaryonQQQ::initSmeared(const Params& p, const Fenn::multi1d<Fenn::LatticeColorMatrix>& smeared) {
  params = p;
  u.resize(smeared.size());
  for (int mu = 0; mu < smeared.size(); ++mu) {
    u[mu] = smeared[mu];
  }
  spinRotation = Fenn::adj(DiracToDRMat());
}

void GroupBaryonQQQ::checkQuarks() const {
  // The XML of the factory path holds no quark terms; without three of them
  // there is nothing to contract.
  if (quarks.size() != 3) {
    refuse(": the operator has " + std::to_string(quarks.size()) +
           " quark terms, 3 are needed (the XML parameters hold none: build the operators from a definition "
           "file)");
  }
  // The size test above makes quarks[0..2] valid here. The spin later selects a component in
  // peekSpin and disp_dir a link field, so both are bounded before any field is worked on.
  for (int i = 0; i < 3; ++i) {
    const QuarkSpec_t& q = quarks[i];
    if (q.spin < 0 || q.spin >= Ns) {
      refuse(": quark " + std::to_string(i) + " has spin " + std::to_string(q.spin) + ", outside 0..3");
    }
    if (q.disp_dir < 0 || q.disp_dir >= Nd) {
      refuse(": quark " + std::to_string(i) + " has displacement direction " + std::to_string(q.disp_dir) +
             ", outside 0..3");
    }
  }
  if (u.size() != Nd) {
    refuse(": the operator holds " + std::to_string(u.size()) + " link fields, 4 are needed");
  }
}

// Writes the rotated quarks to new fields, so the in-place smearing and displacement that follow
// never touch the caller's quarks.
void GroupBaryonQQQ::rotate(Fenn::multi1d<Fenn::LatticeFermion>& r, const Fenn::LatticeFermion& q1,
                            const Fenn::LatticeFermion& q2, const Fenn::LatticeFermion& q3) const {
  r.resize(3);
  r[0] = spinRotation * q1;
  r[1] = spinRotation * q2;
  r[2] = spinRotation * q3;
}

void GroupBaryonQQQ::quarkManip(QuarkMaps& dq, const Fenn::LatticeFermion& q1, const Fenn::LatticeFermion& q2,
                                const Fenn::LatticeFermion& q3, PlusMinus isign) const {
  if (isign != PLUS && isign != MINUS) {
    refuse(": illegal isign");
  }
  // Has to come before either branch: displaceQuarks indexes three terms and uses their directions
  // without tests of its own, so code that calls the branch methods directly must have valid terms
  // already.
  checkQuarks();
  if (isign == MINUS) {
    displaceSmearQuarks(dq, q1, q2, q3, isign);
  } else {
    smearDisplaceQuarks(dq, q1, q2, q3, isign);
  }
}

void GroupBaryonQQQ::displaceSmearQuarks(QuarkMaps& dq, const Fenn::LatticeFermion& q1,
                                         const Fenn::LatticeFermion& q2, const Fenn::LatticeFermion& q3,
                                         PlusMinus isign) const {
  Fenn::multi1d<Fenn::LatticeFermion> r;
  rotate(r, q1, q2, q3);
  displaceQuarks(dq, r, isign);
  // Built anew at each call from the stored record and the links in u; nothing is cached between
  // evaluations.
  const Handle<QuarkSourceSink<Fenn::LatticeFermion>> smearing = makeSmearing(params.SourceSmearing.source, u);
  if (smearing.operator->() == nullptr) {
    return;
  }
  // Smears the stored fields in place under their codes, so operator() finds the finished quarks
  // with the same lookup whether or not a smearing is named.
  for (int i = 0; i < dq.size(); ++i) {
    for (auto& entry : dq[i]) {
      (*smearing)(entry.second);
    }
  }
}

void GroupBaryonQQQ::smearDisplaceQuarks(QuarkMaps& dq, const Fenn::LatticeFermion& q1,
                                         const Fenn::LatticeFermion& q2, const Fenn::LatticeFermion& q3,
                                         PlusMinus isign) const {
  Fenn::multi1d<Fenn::LatticeFermion> r;
  rotate(r, q1, q2, q3);
  // The sink smearing the record names is applied, before the displacement.
  const Handle<QuarkSourceSink<Fenn::LatticeFermion>> smearing = makeSmearing(params.SinkSmearing.sink, u);
  if (smearing.operator->() != nullptr) {
    for (int i = 0; i < r.size(); ++i) {
      (*smearing)(r[i]);
    }
  }
  displaceQuarks(dq, r, isign);
}

// The unnamed isign has no effect here, because the sense of the displacement is already in the
// sign of disp_len. Each quark has its own map, so two quarks with equal codes still keep separate
// fields.
void GroupBaryonQQQ::displaceQuarks(QuarkMaps& dq, const Fenn::multi1d<Fenn::LatticeFermion>& q,
                                    PlusMinus) const {
  dq.resize(3);
  for (int i = 0; i < 3; ++i) {
    const QuarkSpec_t& t = quarks[i];
    // A field is made only when the code has no entry yet, so callers should pass an empty dq, as
    // operator() does; otherwise an old field could be taken for the new quark.
    if (dq[i].find(t.disp_code) == dq[i].end()) {
      // Works on a copy because displacement changes its argument and q is the caller's.
      Fenn::LatticeFermion f = q[i];
      displacement(u, f, t.disp_len, t.disp_dir);
      dq[i].emplace(t.disp_code, f);
    }
  }
}

Fenn::multi1d<Fenn::LatticeComplex> GroupBaryonQQQ::operator()(const Fenn::LatticeFermion& q1,
                                                               const Fenn::LatticeFermion& q2,
                                                               const Fenn::LatticeFermion& q3,
                                                               PlusMinus isign) const {
  QuarkMaps dq;
  quarkManip(dq, q1, q2, q3, isign);
  // at() finds its entry because displaceQuarks stored a field under each of these three codes.
  // The references stay valid since dq is not changed again.
  const Fenn::LatticeFermion& f0 = dq[0].at(quarks[0].disp_code);
  const Fenn::LatticeFermion& f1 = dq[1].at(quarks[1].disp_code);
  const Fenn::LatticeFermion& f2 = dq[2].at(quarks[2].disp_code);
  const Fenn::LatticeColorVector c0 = Fenn::peekSpin(f0, quarks[0].spin);
  const Fenn::LatticeColorVector c1 = Fenn::peekSpin(f1, quarks[1].spin);
  const Fenn::LatticeColorVector c2 = Fenn::peekSpin(f2, quarks[2].spin);
  // The result is the bare contraction in a one-element array. The coefficients and the elemental
  // operators of the terms do not enter here; whoever combines the operators must apply them.
  Fenn::multi1d<Fenn::LatticeComplex> d(1);
  d[0] = Fenn::colorContract(c0, c1, c2);
  return d;
}

Fenn::LatticeComplex GroupBaryonQQQ::operator()(const Fenn::LatticeFermion& q1, const Fenn::LatticeFermion& q2,
                                                const Fenn::LatticeFermion& q3, int, PlusMinus isign) const {
  const Fenn::multi1d<Fenn::LatticeComplex> d = (*this)(q1, q2, q3, isign);
  return d[0];
}

// Copies the set field by field into the noise source's own parameter type. It is checked again
// before use, since a set filled in by hand has not passed through the XML reader's range tests.
Fenn::LatticeFermion GroupBaryonQQQ::operator()(const Params::dilution_t& d) const {
  DiluteZNQuarkSourceConstEnv::Params z;
  z.ran_seed = d.ran_seed;
  z.N = d.N;
  z.spatial_mask_size = d.spatial_mask_size;
  z.spatial_mask = d.spatial_mask;
  z.color_mask = d.color_mask;
  z.spin_mask = d.spin_mask;
  z.j_decay = d.j_decay;
  z.t_source = d.t_source;
  DiluteZNQuarkSourceConstEnv::check(z, name);
  return DiluteZNQuarkSourceConstEnv::dilutedSource(z);
}

BaryonOperator<Fenn::LatticeFermion>* groupBaryon(Fenn::XMLReader& xml, const std::string& path,
                                                  const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  // A local record is enough, because the operator keeps its own copy of the parameters.
  const Params p(xml, path);
  return new GroupBaryonQQQ(p, u);
}

bool registerAll() {
  if (registered) {
    return true;
  }
  bool success = LinkSmearingEnv::registerAll();
  // The call stands to the left of && so that it runs even when an earlier registration failed;
  // the other way round, one failure would skip the rest.
  success = QuarkSourceSmearingEnv::registerAll() && success;
  success = QuarkSinkSmearingEnv::registerAll() && success;
  success = TheBaryonOperatorFactory::Instance().registerObject(name, groupBaryon) && success;
  registered = true;
  return success;
}

} // namespace Tamrik::GroupBaryonOperatorEnv
