#pragma once
// GROUP_BARYON: a baryon operator of three quark terms. Each quark is brought
// from the program's chiral basis to the Dirac basis (adj(DiracToDRMat())),
// displaced covariantly along its own path and smeared (MINUS: displaced,
// then source-smeared; PLUS: sink-smeared, then displaced); one spin
// component of each is contracted with the colour epsilon. The links are
// smeared once, when the operator is made, with the record's link smearing.
//
// Operators made by the factory carry no quark terms (the XML holds none):
// evaluating one ends the job with a message. Operator sets with their terms
// and coefficients come from a definition text file (ReadTextInput), which
// is checked as untrusted input: any bad count, index, number or a short
// file ends the job with a message naming the file, the line and the fault.
//
// Collective: making an operator (link smearing, smearing checks), every
// evaluation, the diluted source and ReadTextInput (the primary node reads
// the file and broadcasts it). Registration, serialize, DilSwap and
// DilSwapInv are local.

#include <map>
#include <string>

#include "fenn/lattice.h"
#include "fenn/multi.h"
#include "fenn/named_types.h"
#include "fenn/xml.h"
#include "init/gauge_startup.h"
#include "io/source_header_io.h"
#include "io/xml_group_reader.h"
#include "meas/hadron/baryon_operator.h"

namespace Tamrik::GroupBaryonOperatorEnv {

// "GROUP_BARYON": the factory key and the prefix of this operator's messages.
extern const std::string name;

// Registers the link smearings, the quark source and sink smearings and then
// GROUP_BARYON in TheBaryonOperatorFactory, once; the AND of the four.
bool registerAll();

struct Params {
  // One dilution set of the Z(N) noise sources.
  struct dilution_t {
    dilution_t();

    int N;
    Fenn::multi1d<int> spatial_mask_size;
    Fenn::multi1d<Fenn::multi1d<int>> spatial_mask;
    Fenn::multi1d<int> color_mask;
    Fenn::multi1d<int> spin_mask;
    int j_decay;
    int t_source;
    Fenn::Seed ran_seed;
  };

  struct Qprop_t {
    struct Solutions_t {
      Fenn::multi1d<std::string> Soln_file_names;
    };
    Fenn::multi1d<Solutions_t> Quarks;
  };

  struct gaugestuff_t {
    gaugestuff_t();

    Cfg_t Cfg;
    Fenn::multi1d<Fenn::LatticeColorMatrix> u;
    GroupXML_t LinkSmearing;
  };

  Params();
  // Version 2 of Param (with Cfg beside it); any other version ends the job.
  // j_decay is 3 and three default dilution sets are made.
  Params(Fenn::XMLReader& xml, const std::string& path);
  // A summary (version 1, nrow, InputFileName, mom2_max, j_decay), not the
  // constructor's input form.
  void writeXML(Fenn::XMLWriter& xml, const std::string& path) const;

  PropSourceSmear_t SourceSmearing;
  PropSinkSmear_t SinkSmearing;
  std::string Baryon_type;
  std::string Name;
  int j_decay;
  std::string InputFileName;
  Fenn::multi1d<std::string> op_names;
  Fenn::multi1d<int> LattSize;
  int coeff_rows;
  int mom2_max;
  int num_elem_ops;
  int num_qqq_ops;
  int num_orderings;
  int num_aux_rows;
  Fenn::multi1d<Fenn::multi1d<int>> orderings;
  Fenn::multi1d<Fenn::multi1d<int>> aux_rows;
  Fenn::multi1d<Fenn::multi1d<int>> soln_counts;
  Qprop_t Qprops;
  gaugestuff_t gauge;
  Fenn::multi1d<dilution_t> DilutionScheme;
  int spin_color_dim;
};

// Qprops, Cfg and the DilutionScheme list; nothing else changes.
void read(Fenn::XMLReader& xml, const std::string& path, Params& p);
void read(Fenn::XMLReader& xml, const std::string& path, Params::Qprop_t& q);
void read(Fenn::XMLReader& xml, const std::string& path, Params::Qprop_t::Solutions_t& s);
// The four masks, t_source and ran_seed are required; N (default 4) and
// j_decay (default 3) are read when present. N, j_decay and t_source are
// checked (t_source against the lattice).
void read(Fenn::XMLReader& xml, const std::string& path, Params::dilution_t& d);
void write(Fenn::XMLWriter& xml, const std::string& path, const Params& p);

// The coefficient record of an elemental operator.
struct BaryonOperator_t {
  struct BaryonOperatorInsertion_t {
    struct BaryonOperatorIndex_t {
      // L arrays of R x C values.
      Fenn::multi1d<Fenn::multi2d<Fenn::Complex>> values;
    };
    // [i][j][k]: the dilution indices of quarks 0, 1, 2.
    Fenn::multi3d<BaryonOperatorIndex_t> grid;
  };

  // The header (N, 0), (n_1, n_2), (n_0, L), (R, C), then every value of
  // every insertion, cell, array, row and column. Needs at least one
  // insertion whose cell [0][0][0] holds an array; cells of another shape
  // end the job.
  Fenn::multi1d<Fenn::Complex> serialize() const;

  Fenn::multi1d<Fenn::multi1d<int>> perms;
  int mom2_max = 0;
  int j_decay = 3;
  Fenn::multi1d<BaryonOperatorInsertion_t> insertions;
};

// An elemental operator; the definition reader fills op only.
struct GroupBaryonOp {
  BaryonOperator_t op;
  std::string name;
  Params params;
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
};

// One quark term.
struct QuarkSpec_t {
  int disp_code = 0;  // 0 none, +k forward / -k backward along direction k-1
  int spin = 0;       // spin component taken into the contraction, 0..3
  int disp_dir = 0;   // direction of the displacement
  int disp_len = 0;   // signed number of links
  int disp_index = 0; // 0, k for +k, 3+k for -k
};

class GroupBaryonQQQ : public BaryonOperator<Fenn::LatticeFermion> {
public:
  using QuarkMaps = Fenn::multi1d<std::map<int, Fenn::LatticeFermion>>;

  // No parameters, links or terms yet; init completes it.
  GroupBaryonQQQ();
  // Copies p and u, smears the copied links with p's link smearing and
  // checks that both quark smearings can be built; a failure ends the job.
  GroupBaryonQQQ(const Params& p, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u);

  // Parameters and links as the constructor takes them (links smeared when
  // the record names a link smearing); the quark terms are left as they are.
  void init(const Params& p, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u);
  // As init, with links already smeared by p's link smearing (operator sets
  // that share one smearing).
  void initSmeared(const Params& p, const Fenn::multi1d<Fenn::LatticeColorMatrix>& smeared_u);

  // One field: the epsilon contraction of the three prepared quarks.
  Fenn::multi1d<Fenn::LatticeComplex> operator()(const Fenn::LatticeFermion& q1, const Fenn::LatticeFermion& q2,
                                                 const Fenn::LatticeFermion& q3, PlusMinus isign) const override;
  // The same field; the component is not used.
  Fenn::LatticeComplex operator()(const Fenn::LatticeFermion& q1, const Fenn::LatticeFermion& q2,
                                  const Fenn::LatticeFermion& q3, int component, PlusMinus isign) const override;

  // The diluted Z(N) noise source of one dilution set; the generator's state
  // is the same after the call as before.
  Fenn::LatticeFermion operator()(const Params::dilution_t& d) const;

  // MINUS: displaceSmearQuarks, PLUS: smearDisplaceQuarks.
  void quarkManip(QuarkMaps& dq, const Fenn::LatticeFermion& q1, const Fenn::LatticeFermion& q2,
                  const Fenn::LatticeFermion& q3, PlusMinus isign) const;
  void displaceSmearQuarks(QuarkMaps& dq, const Fenn::LatticeFermion& q1, const Fenn::LatticeFermion& q2,
                           const Fenn::LatticeFermion& q3, PlusMinus isign) const;
  void smearDisplaceQuarks(QuarkMaps& dq, const Fenn::LatticeFermion& q1, const Fenn::LatticeFermion& q2,
                           const Fenn::LatticeFermion& q3, PlusMinus isign) const;
  // Each quark i displaced along its own term, stored under its code.
  void displaceQuarks(QuarkMaps& dq, const Fenn::multi1d<Fenn::LatticeFermion>& q, PlusMinus isign) const;

  std::string name;
  Fenn::multi1d<QuarkSpec_t> quarks;
  int num_terms;
  Fenn::multi1d<Fenn::Complex> coeffs;
  Fenn::multi1d<int> op_index;
  Fenn::multi1d<GroupBaryonOp*> op_ptrs; // not owned
  Params params;
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  Fenn::SpinMatrix spinRotation;

private:
  void checkQuarks() const;
  void rotate(Fenn::multi1d<Fenn::LatticeFermion>& r, const Fenn::LatticeFermion& q1,
              const Fenn::LatticeFermion& q2, const Fenn::LatticeFermion& q3) const;
};

// The creator: Params(xml, path) and a new operator on u, owned by the caller.
BaryonOperator<Fenn::LatticeFermion>* groupBaryon(Fenn::XMLReader& xml, const std::string& path,
                                                  const Fenn::multi1d<Fenn::LatticeColorMatrix>& u);

// Reads the definition file p.InputFileName into p, the elemental operators
// ops_a and ops_b and the three-quark operators qqq_a and qqq_b (whose
// op_ptrs point into ops_a and ops_b: keep those alive and unresized).
// p.LattSize must hold four entries and p.gauge.u the links to use.
void ReadTextInput(Params& p, Fenn::multi1d<GroupBaryonOp>& ops_a, Fenn::multi1d<GroupBaryonOp>& ops_b,
                   Fenn::multi1d<GroupBaryonQQQ>& qqq_a, Fenn::multi1d<GroupBaryonQQQ>& qqq_b);

// Entry i (0..2) of (a, b, c) reordered by the quark ordering type (0..5);
// DilSwapInv undoes DilSwap. Anything else ends the job.
int DilSwap(int type, int a, int b, int c, int i);
int DilSwapInv(int type, int a, int b, int c, int i);

} // namespace Tamrik::GroupBaryonOperatorEnv
