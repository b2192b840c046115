/*
 * Saves and reloads low eigenpairs, one record file per pair, and turns the parameter records that
 * describe them to and from XML. writeEigen puts the same header document in each file; readEigen
 * takes it from file 0, learns there how many pairs the set holds, and fetches each pair through
 * readEigenPair. Both sides get their names from eigenFileName. reportAndExit waits at a barrier,
 * so the paths that end in it must be reached by every node. readEigenVosk works apart from this,
 * with one XML file of eigenvalues and a fermion file per vector.
 */
#include "io/eigen_io.h"

#include <sorv.h>

#include <cstdio>
#include <sstream>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/xml_scalars.h"
#include "fenn/xmlarray.h"
#include "io/vosk_qprop_io.h"

namespace Tamrik {

namespace {

// An element's own text, tags included.
std::string printed(Fenn::XMLReader& parent, const std::string& path) {
  Fenn::XMLReader sub(parent, path);
  std::ostringstream os;
  sub.print(os);
  return os.str();
}

// Used when a header has no StateInfo, so that state_info still holds a document with the root
// that the writer of TamrikWilsonRitz_t looks up.
std::string emptyStateInfo() {
  Fenn::XMLBufferWriter b;
  push(b, "StateInfo");
  pop(b);
  return b.str();
}

// The primary node's report, then the fatal exit of every node. The report
// goes out as one write, and the barrier holds the others' lines back until
// it has, so that no line breaks into it.
[[noreturn]] void reportAndExit(const std::string& report, const char* exit_text) {
  FennIO::cerr << report + "\n" << std::flush;
  Sorv_barrier();
  // The text goes in as an argument, so a percent sign in it is not taken as a format.
  Fenn::Fenn_error_exit("%s", exit_text);
}

[[noreturn]] void caught(const char* what, const std::string& e, const char* exit_text) {
  reportAndExit(what + e, exit_text);
}

} // namespace

void read(Fenn::XMLReader& xml, const std::string& path, EigenIO_t& io) {
  try {
    Fenn::XMLReader top(xml, path);
    Fenn::read(top, "eigen_file_stem", io.eigen_file_stem);
    read(top, "eigen_volfmt", io.eigen_volfmt);
    if (top.count("eigen_filefmt") == 1) {
      read(top, "eigen_filefmt", io.eigen_filefmt);
    } else {
      io.eigen_filefmt = EVEC_TYPE_TELVAR;
    }
  } catch (const std::string& e) {
    // The enum reads report and end the job themselves in readEnum; what arrives here is a string
    // thrown by the other reader calls.
    caught("Caught exception ", e, "Exiting\n");
  }
}

void write(Fenn::XMLWriter& xml, const std::string& path, const EigenIO_t& io) {
  push(xml, path);
  write(xml, "eigen_filefmt", io.eigen_filefmt);
  write(xml, "eigen_file_stem", io.eigen_file_stem);
  write(xml, "eigen_volfmt", io.eigen_volfmt);
  pop(xml);
}

// Elements are found by name, so their order in the XML is free. RitzParams_t has no default
// values, so a failed read ends the job rather than leaving a field unset.
void read(Fenn::XMLReader& xml, const std::string& path, RitzParams_t& p) {
  try {
    Fenn::XMLReader top(xml, path);
    Fenn::read(top, "Neig", p.Neig);
    Fenn::read(top, "RsdR", p.RsdR);
    Fenn::read(top, "RsdA", p.RsdA);
    Fenn::read(top, "RsdZero", p.RsdZero);
    Fenn::read(top, "ProjApsiP", p.ProjApsiP);
    Fenn::read(top, "Ndummy", p.Ndummy);
    Fenn::read(top, "GammaFactor", p.GammaFactor);
    Fenn::read(top, "MaxKS", p.MaxKS);
    Fenn::read(top, "MaxCG", p.MaxCG);
    Fenn::read(top, "MinKSIter", p.MinKSIter);
    Fenn::read(top, "MaxKSIter", p.MaxKSIter);
    Fenn::read(top, "Nrenorm", p.Nrenorm);
  } catch (const std::string& e) {
    caught("Caught Exception ", e, "Exiting\n");
  }
}

void write(Fenn::XMLWriter& xml, const std::string& path, const RitzParams_t& p) {
  push(xml, path);
  write(xml, "Neig", p.Neig);
  write(xml, "RsdR", p.RsdR);
  write(xml, "RsdA", p.RsdA);
  write(xml, "RsdZero", p.RsdZero);
  write(xml, "ProjApsiP", p.ProjApsiP);
  write(xml, "Ndummy", p.Ndummy);
  write(xml, "GammaFactor", p.GammaFactor);
  write(xml, "MaxKS", p.MaxKS);
  write(xml, "MaxCG", p.MaxCG);
  write(xml, "MinKSIter", p.MinKSIter);
  write(xml, "MaxKSIter", p.MaxKSIter);
  write(xml, "Nrenorm", p.Nrenorm);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, TamrikWilsonRitz_t& h) {
  try {
    Fenn::XMLReader top(xml, path);
    Fenn::read(top, "Param/version", h.version);
    // The action is kept as XML text and not decoded, so this code needs no knowledge of the kinds
    // of action.
    h.fermact = printed(top, "Param/FermionAction");
    Fenn::read(top, "Param/nrow", h.nrow);
    // Exactly four limbs; any other count is an error of the reader.
    Fenn::read(top, "Param/rng", h.seed);
    read(top, "RitzParams", h.ritz_params);
    read(top, "Cfg", h.cfg);
    read(top, "Eigen", h.eigen_io);
    h.state_info = top.count("StateInfo") == 1 ? printed(top, "StateInfo") : emptyStateInfo();
  } catch (const std::string& e) {
    caught("Caught exception ", e, "Exiting \n");
  }
}

void write(Fenn::XMLWriter& xml, const std::string& path, const TamrikWilsonRitz_t& h) {
  std::string state;
  try {
    std::istringstream is(h.state_info);
    Fenn::XMLReader doc(is);
    // Parsing the string and printing only its root element drops anything around it, such as an
    // XML prolog, which could not stand in the middle of the output document.
    state = printed(doc, "/StateInfo");
  } catch (const std::string& e) {
    // This does not go through caught, because the XML writers are not collective and a node
    // calling alone would wait at the barrier.
    FennIO::cerr << "Caught exception : " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
  push(xml, path);
  push(xml, "Param");
  write(xml, "version", h.version);
  // The string goes in as markup with its own tags, so it must be one well-formed FermionAction
  // element for the read of Param/FermionAction to find it again.
  xml.writeXML(h.fermact);
  write(xml, "nrow", h.nrow);
  write(xml, "rng", h.seed);
  pop(xml);
  write(xml, "RitzParams", h.ritz_params);
  write(xml, "Cfg", h.cfg);
  xml.writeXML(state);
  write(xml, "Eigen", h.eigen_io);
  pop(xml);
}

// Pair 7 of stem "ev" is "ev_007" and pair 1234 is "ev_1234": the width is a minimum, so large
// indices are not cut. The buffer holds any 32-bit int.
std::string eigenFileName(const std::string& stem, int k) {
  char num[16];
  std::snprintf(num, sizeof(num), "%03d", k);
  return stem + "_" + num;
}

void writeEigen(const TamrikWilsonRitz_t& header, Fenn::multi1d<Fenn::Real>& eigenvalues,
                Fenn::multi1d<Fenn::LatticeFermion>& eigenvectors, Fenn::Real& lambda_hi,
                Fenn::Fenn_serialparallel_t serpar) {
  // Both checks stand before the first file is opened, so a refused call truncates nothing.
  if (header.eigen_io.eigen_filefmt != EVEC_TYPE_TELVAR) {
    FennIO::cerr << "Writing Eigenvectors only supported in Telvar format" << std::endl;
    Fenn::Fenn_abort(1);
  }
  const int neig = header.ritz_params.Neig;
  // The lists may be longer than Neig: with Neig 8 and ten pairs given, the first eight are
  // written. A Neig of 0 passes and writes no file.
  if (neig < 0 || neig > eigenvalues.size() || neig > eigenvectors.size()) {
    FennIO::cerr << "writeEigen: Neig = " << neig << " but " << eigenvalues.size()
                 << " eigenvalues and " << eigenvectors.size() << " eigenvectors were given"
                 << std::endl;
    Fenn::Fenn_abort(1);
  }

  // Built once and given to each file. InputParams carries the Neig of the whole set, say 8, which
  // readEigen relies on, while Neig_file is 1 because a file holds one pair.
  Fenn::XMLBufferWriter file_xml;
  push(file_xml, "WilsonRitzEigen");
  write(file_xml, "InputParams", header);
  write(file_xml, "lambda_hi", lambda_hi);
  write(file_xml, "Neig_file", 1);
  pop(file_xml);

  for (int k = 0; k < neig; ++k) {
    const std::string name = eigenFileName(header.eigen_io.eigen_file_stem, k);
    Fenn::XMLBufferWriter eval_xml;
    push(eval_xml, "record_eval");
    write(eval_xml, "eval_num", k);
    pop(eval_xml);
    Fenn::XMLBufferWriter evec_xml;
    push(evec_xml, "record_evec");
    write(evec_xml, "evec_num", k);
    pop(evec_xml);

    FennIO::cout << "Opening eigenvector file: " << name << std::endl;
    // An existing file of this name is overwritten. Files of an earlier, longer set keep their
    // higher numbers, but readEigen stops at the Neig found in file 0.
    Fenn::FennFileWriter out(file_xml, name, header.eigen_io.eigen_volfmt, serpar,
                             Fenn::FENN_TRUNCATE);
    // The eigenvalue is stored as an array of length one, and readEigenPair reads it in that
    // shape, so the two must change together.
    Fenn::multi1d<Fenn::Real> value(1);
    value[0] = eigenvalues[k];
    write(out, eval_xml, value);
    write(out, evec_xml, eigenvectors[k]);
    close(out);
  }
}

void readEigenPair(Fenn::Real& eigenvalue, int& index, Fenn::LatticeFermion& eigenvector,
                   const std::string& file, Fenn::Fenn_serialparallel_t serpar,
                   Fenn::XMLReader& file_xml) {
  FennIO::cout << "Attempting to read from " << file << std::endl;
  // Opening fills file_xml with the header document. The records then follow in the order
  // writeEigen wrote them, eigenvalue first.
  Fenn::FennFileReader in(file_xml, file, serpar);
  Fenn::XMLReader eval_xml;
  Fenn::multi1d<Fenn::Real> value(1);
  read(in, eval_xml, value);
  eigenvalue = value[0];
  Fenn::XMLReader evec_xml;
  read(in, evec_xml, eigenvector);

  int eval_num = -1;
  int evec_num = -1;
  try {
    Fenn::read(eval_xml, "/record_eval/eval_num", eval_num);
  } catch (const std::string& e) {
    caught("Caught exception reading eval_num ", e, "Exiting\n");
  }
  try {
    Fenn::read(evec_xml, "/record_evec/evec_num", evec_num);
  } catch (const std::string& e) {
    caught("Caught exception reading evec_num ", e, "Exiting\n");
  }
  if (eval_num != evec_num) {
    Fenn::Fenn_error_exit("Eval num and evec_num are different\n");
  }
  index = eval_num;
  close(in);
}

void readEigen(TamrikWilsonRitz_t& header, Fenn::multi1d<Fenn::Real>& eigenvalues,
               Fenn::multi1d<Fenn::LatticeFermion>& eigenvectors, Fenn::Real& lambda_hi,
               const std::string& stem, int wanted, Fenn::Fenn_serialparallel_t serpar) {
  // The size of the set is unknown until file 0 is read, so count starts at wanted and may drop
  // inside the loop, which tests it on each pass.
  int count = wanted;
  for (int i = 0; i < wanted && i < count; ++i) {
    Fenn::XMLReader file_xml;
    Fenn::Real value;
    Fenn::LatticeFermion vector;
    int index = -1;
    readEigenPair(value, index, vector, eigenFileName(stem, i), serpar, file_xml);

    // The header is the same in each file of a set, so it is taken from the first one only.
    if (i == 0) {
      try {
        read(file_xml, "/WilsonRitzEigen/InputParams", header);
      } catch (const std::string& e) {
        caught("Caught Exception reading header: ", e, "Exiting\n");
      }
      try {
        Fenn::read(file_xml, "/WilsonRitzEigen/lambda_hi", lambda_hi);
      } catch (const std::string& e) {
        caught("Caught Exception reading lambda_hi: ", e, "Exiting\n");
      }
      const int neig = header.ritz_params.Neig;
      if (neig < 0) {
        reportAndExit("readEigen: the set " + stem + " says Neig = " + std::to_string(neig),
                      "Exiting\n");
      }
      // With 10 wanted and a Neig of 4, count becomes 4 and files 0 to 3 are read. With 2 wanted
      // and a Neig of 8, the header's Neig is lowered to 2 so that it agrees with the lists
      // returned.
      if (neig < wanted) {
        FennIO::cout << "Requested " << wanted << " eigenpairs but only " << neig
                     << " were computed. Will only read " << neig << " pairs" << std::endl;
        count = neig;
      } else {
        header.ritz_params.Neig = wanted;
      }
      eigenvalues.resize(count);
      eigenvectors.resize(count);
      // The lists now have no elements, so the pair just read must not be stored.
      if (count == 0) {
        break;
      }
    }

    // The index inside the file must match the one in its name, so a renamed or misplaced file is
    // refused instead of putting a pair in the wrong slot.
    if (index != i) {
      reportAndExit("Error: index and eig_index dont match lo = " + std::to_string(i) +
                        " eig_index = " + std::to_string(index),
                    "Exiting\n");
    }
    eigenvalues[i] = value;
    eigenvectors[i] = vector;
  }
}

void readEigenVosk(Fenn::multi1d<Fenn::Real>& eigenvalues,
                   Fenn::multi1d<Fenn::LatticeFermion>& eigenvectors, Fenn::Real& lambda_hi,
                   int expected, const std::string& root) {
  const std::string name = root + ".xml";
  FennIO::cout << "Attempting to open " << name << std::endl;
  try {
    Fenn::XMLReader xml(name);
    Fenn::XMLReader top(xml, "/Eigenvalues");
    Fenn::read(top, "lambda_lo", eigenvalues);
    Fenn::read(top, "lambda_hi", lambda_hi);
  } catch (const std::string& e) {
    FennIO::cerr << "Caught exception : " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
  // The read sized the list from lambda_lo, so this tests the count in the file. Too many values
  // are refused as well as too few, unlike readEigen, which accepts part of a set.
  if (eigenvalues.size() != expected) {
    FennIO::cerr << "Mismatch in no of low eigenvalues. Neig = " << expected << "but read "
                 << eigenvalues.size() << std::endl;
    Fenn::Fenn_abort(1);
  }
  eigenvectors.resize(eigenvalues.size());
  for (int i = 0; i < eigenvalues.size(); ++i) {
    // The vector names build on root without the ".xml": root "ev" gives "ev.xml" for the values
    // and "ev_000" for the first vector.
    const std::string file = eigenFileName(root, i);
    FennIO::cout << "Attempting to open " << file << std::endl;
    try {
      readVoskFerm(eigenvectors[i], file);
    } catch (const std::string& e) {
      FennIO::cerr << "Caught exception " << e << std::endl;
      Fenn::Fenn_abort(1);
    }
  }
}

} // namespace Tamrik
