#pragma once
// Eigenvector file sets: low eigenpairs of a hermitian Wilson-type operator
// kept between runs, one record file per pair ("<stem>_000", "<stem>_001",
// ..., at least three digits), each with the same file XML describing how
// the pairs were computed (TamrikWilsonRitz_t), a record holding the
// eigenvalue and a record holding the eigenvector; and the older set of an
// XML file of eigenvalues ("<root>.xml") with one older-format fermion file
// per eigenvector ("<root>_000", ...).
//
// The parameter records: EigenIO_t (where a set lies and in which format),
// RitzParams_t (the eigen-solver's parameters) and TamrikWilsonRitz_t.
//
// Collective: every function except the XML writers (every node calls them
// with the same arguments; XML documents and files live on the primary
// node). Every failure ends the job with a message.

#include <string>

#include "fenn/fennfile.h"
#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "init/gauge_startup.h"
#include "io/enum_types.h"

namespace Tamrik {

struct EigenIO_t {
  EigenVecType eigen_filefmt = EVEC_TYPE_TELVAR;
  std::string eigen_file_stem;
  Fenn::Fenn_volfmt_t eigen_volfmt = Fenn::SINGLEFILE;
};

struct RitzParams_t {
  int Neig;
  double RsdR;
  double RsdA;
  double RsdZero;
  bool ProjApsiP;
  int Ndummy;
  double GammaFactor;
  int MaxKS;
  int MinKSIter;
  int MaxKSIter;
  int MaxCG;
  int Nrenorm;
};

struct TamrikWilsonRitz_t {
  int version;
  std::string fermact;    // the "FermionAction" element, tags included
  std::string state_info; // the "StateInfo" element, tags included
  Fenn::multi1d<int> nrow;
  Fenn::Seed seed;
  RitzParams_t ritz_params;
  Cfg_t cfg;
  EigenIO_t eigen_io;
};

// "eigen_filefmt" is optional (TELVAR unless given exactly once).
void read(Fenn::XMLReader& xml, const std::string& path, EigenIO_t& io);
void write(Fenn::XMLWriter& xml, const std::string& path, const EigenIO_t& io);
void read(Fenn::XMLReader& xml, const std::string& path, RitzParams_t& p);
void write(Fenn::XMLWriter& xml, const std::string& path, const RitzParams_t& p);
// Without a "StateInfo" element the header reads with an empty one.
void read(Fenn::XMLReader& xml, const std::string& path, TamrikWilsonRitz_t& h);
// state_info must hold a document whose root is "StateInfo".
void write(Fenn::XMLWriter& xml, const std::string& path, const TamrikWilsonRitz_t& h);

// The name of pair k of a set: stem, "_", k with at least three digits.
std::string eigenFileName(const std::string& stem, int k);

// The first ritz_params.Neig pairs, one TELVAR file each.
void writeEigen(const TamrikWilsonRitz_t& header, Fenn::multi1d<Fenn::Real>& eigenvalues,
                Fenn::multi1d<Fenn::LatticeFermion>& eigenvectors, Fenn::Real& lambda_hi,
                Fenn::Fenn_serialparallel_t serpar);

// One pair file: its eigenvalue, the index both records carry (they must
// agree), its eigenvector and its file XML.
void readEigenPair(Fenn::Real& eigenvalue, int& index, Fenn::LatticeFermion& eigenvector,
                   const std::string& file, Fenn::Fenn_serialparallel_t serpar,
                   Fenn::XMLReader& file_xml);

// Up to wanted pairs of the set (fewer when the set holds fewer); the lists
// are resized to the number read, and header.ritz_params.Neig says it.
void readEigen(TamrikWilsonRitz_t& header, Fenn::multi1d<Fenn::Real>& eigenvalues,
               Fenn::multi1d<Fenn::LatticeFermion>& eigenvectors, Fenn::Real& lambda_hi,
               const std::string& stem, int wanted, Fenn::Fenn_serialparallel_t serpar);

// The older set: exactly expected eigenvalues in "<root>.xml".
void readEigenVosk(Fenn::multi1d<Fenn::Real>& eigenvalues,
                   Fenn::multi1d<Fenn::LatticeFermion>& eigenvectors, Fenn::Real& lambda_hi,
                   int expected, const std::string& root);

} // namespace Tamrik
