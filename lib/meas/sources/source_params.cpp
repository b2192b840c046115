/*
 * Turns the displacement and link-smearing parts of a parameter record into XML groups, checks
 * source positions against the lattice, and builds point-source propagators column by column. A
 * version 1 displacement is rewritten as the group that later versions carry, and an absent group
 * becomes a null group, so what follows can create its object from a group in each case. The
 * checks print the reason before they end the job, and belong ahead of any use of the position.
 */
#include "meas/sources/source_params.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "meas/smear/link_smearing.h"
#include "meas/smear/link_smearing_aggregate.h"
#include "meas/smear/quark_displacement_aggregate.h"
#include "meas/smear/simple_quark_displacement.h"
#include "meas/sources/source_fillers.h"
#include "util/ferm/transf.h"

namespace Tamrik::SourceParams {

namespace {
constexpr int Nd = 4;
constexpr int Nc = 3;
constexpr int Ns = 4;
} // namespace

void unsupportedVersion(int version) {
  FennIO::cerr << "Params"
               << ": parameter version " << version << " unsupported." << std::endl;
  Fenn::Fenn_abort(1);
}

int readVersion(Fenn::XMLReader& paramtop, int lo, int hi) {
  int version = 0;
  Fenn::read(paramtop, "version", version);
  if (version < lo || version > hi) {
    unsupportedVersion(version);
  }
  return version;
}

GroupXML_t readDisplacement(Fenn::XMLReader& paramtop, int version) {
  if (version != 1) {
    if (paramtop.count("Displacement") != 0) {
      return readXMLGroup(paramtop, "Displacement", "DisplacementType");
    }
    return QuarkDisplacementEnv::nullXMLGroup();
  }
  int disp_length = 0;
  int disp_dir = 0;
  if (paramtop.count("disp_length") != 0) {
    Fenn::read(paramtop, "disp_length", disp_length);
  }
  if (paramtop.count("disp_dir") != 0) {
    Fenn::read(paramtop, "disp_dir", disp_dir);
  }
  GroupXML_t g;
  g.id = SimpleQuarkDisplacementEnv::name;
  // The group is written as text under the root Displacement because makeDisplacement opens it at
  // that path. The type stands both in g.id, which is the factory key, and in the XML itself.
  Fenn::XMLBufferWriter out;
  push(out, "Displacement");
  write(out, "DisplacementType", g.id);
  write(out, "disp_length", disp_length);
  write(out, "disp_dir", disp_dir);
  pop(out);
  g.xml = out.printCurrentContext();
  return g;
}

GroupXML_t readLinkSmearing(Fenn::XMLReader& paramtop) {
  if (paramtop.count("LinkSmearing") != 0) {
    return readXMLGroup(paramtop, "LinkSmearing", "LinkSmearingType");
  }
  return LinkSmearingEnv::nullXMLGroup();
}

void smearLinks(Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const GroupXML_t& link_smearing) {
  // The id picks the class and the text supplies its parameters; the null group goes through the
  // same lookup as a real one.
  std::istringstream is(link_smearing.xml);
  Fenn::XMLReader top(is);
  Handle<LinkSmearing> smearing(
      TheLinkSmearingFactory::Instance().createObject(link_smearing.id, top, "/LinkSmearing"));
  (*smearing)(u);
}

void checkSourcePoint(const std::string& who, const Fenn::multi1d<int>& t_srce) {
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  // The length is tested first because the loop below reads t_srce[0] to t_srce[3].
  if (t_srce.size() != Nd) {
    FennIO::cerr << who << ": t_srce has " << t_srce.size() << " coordinates, expected " << Nd
                 << std::endl;
    Fenn::Fenn_abort(1);
  }
  for (int mu = 0; mu < Nd; ++mu) {
    // The upper end is exclusive: with an extent of 8, coordinate 7 passes and 8 ends the job.
    if (t_srce[mu] < 0 || t_srce[mu] >= L[mu]) {
      FennIO::cerr << who << ": t_srce[" << mu << "] = " << t_srce[mu]
                   << " is outside the lattice (0.." << L[mu] - 1 << ")" << std::endl;
      Fenn::Fenn_abort(1);
    }
  }
}

void checkTimeSlice(const std::string& who, int j_decay, int t_source) {
  // This has to come before the extent is looked up, since j_decay is the subscript used for it.
  if (j_decay < 0 || j_decay >= Nd) {
    FennIO::cerr << who << ": j_decay = " << j_decay << " is outside 0.." << Nd - 1 << std::endl;
    Fenn::Fenn_abort(1);
  }
  const int L = Fenn::Layout::lattSize()[j_decay];
  if (t_source < 0 || t_source >= L) {
    FennIO::cerr << who << ": t_source = " << t_source << " is outside the lattice (0.." << L - 1
                 << " in direction " << j_decay << ")" << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void pointFill(Fenn::LatticePropagator& src, const Fenn::multi1d<int>& t_srce) {
  for (int c = 0; c < Nc; ++c) {
    FennIO::cout << "color = " << c << std::endl;
    // srcfil touches a single site, so the vector must be zero beforehand for the rest of the
    // source to vanish.
    Fenn::LatticeColorVector src_color_vec = Fenn::zero;
    srcfil(src_color_vec, t_srce, c);
    for (int s = 0; s < Ns; ++s) {
      FennIO::cout << "spin = " << s << std::endl;
      // A fresh zero fermion for each spin keeps the entry of the previous spin out of this column
      // of src.
      Fenn::LatticeFermion chi = Fenn::zero;
      CvToFerm(src_color_vec, chi, s);
      FermToProp(chi, src, c, s);
    }
  }
}

void pointFill(Fenn::LatticeStaggeredPropagator& src, const Fenn::multi1d<int>& t_srce) {
  for (int c = 0; c < Nc; ++c) {
    FennIO::cout << "color = " << c << std::endl;
    Fenn::LatticeColorVector src_color_vec = Fenn::zero;
    srcfil(src_color_vec, t_srce, c);
    // There is no spin index here, so three columns, one per colour, make up the whole propagator.
    Fenn::LatticeStaggeredFermion chi = Fenn::zero;
    CvToFerm(src_color_vec, chi);
    FermToProp(chi, src, c);
  }
}

} // namespace Tamrik::SourceParams
