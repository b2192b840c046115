// One fatal run of the named-object I/O measurements per case name
// (argv[1]); each must end the job with status 1 after its message, and a
// write that fails must leave its object in the map (nothing erased, no
// success line).

#include <iostream>
#include <map>
#include <string>

#include "fenn/fennfile.h"
#include "fenn/layout.h"
#include "init/tamrik_init.h"
#include "meas/inline/eig/eigeninfo.h"
#include "named_io_support.h"
#include "physics_fixture.h"

using namespace namedio_test;

// Sets up a small lattice, fills the named-object map with one object of each kind the cases use,
// looks up argv[1] in a table of measurement lists and runs the list found. Setup comes first
// because the lists refer to objects only by id. The exit status tells the outcomes apart: 1 comes
// from the measurement frame's handlers, 2 means the case name is unknown, and 0 means the list
// ran through.
int main(int argc, char** argv) {
  Tamrik::initialize(&argc, &argv);
  // On the smallest lattice a record file fits the stream's buffer; the
  // record layer checks the close of every record, so the full device is
  // seen at the file header's record, before any data.
  const bool small = argc > 1 && std::string(argv[1]) == "full_device_at_close";
  Fenn::multi1d<int> nrow(4);
  // With extent 2 the lattice has 2*2*2*2 = 16 sites, against 256 with extent 4, so a fermion
  // record shrinks by a factor of 16.
  for (int mu = 0; mu < 4; ++mu)
    nrow[mu] = small ? 2 : 4;
  // The size must be set before create(), and both must come before the first lattice field is
  // declared, since a field's storage depends on the layout.
  Fenn::Layout::setLattSize(nrow);
  Fenn::Layout::create();

  Fenn::LatticePropagator prop;
  physics_test::randomField(prop, 1);
  // This record XML holds neither a Mass nor a Kappa, and vosk_no_kappa depends on that. A record
  // from propagatorRecord would give the writer its hopping parameter.
  store("p", prop, "<rec/>");
  Fenn::LatticeFermion ferm;
  physics_test::randomField(ferm, 2);
  store("f", ferm, "<rec/>");
  Fenn::multi1d<Fenn::LatticeColorMatrix> u;
  physics_test::randomGauge(u, 3);
  store("u", u, "<rec/>");

  // Eigen information with one vector too few, and files whose first record
  // gives a count the file cannot hold (or none).
  Tamrik::EigenInfo eig;
  // Two values against the single vector below make the mismatch that eig_count_mismatch writes;
  // the scalar assignment fills both values.
  eig.evals.resize(2);
  eig.evals = 0.5;
  eig.evecs.resize(1);
  eig.evecs[0] = ferm;
  store("eig", eig, "<rec/>");
  const std::string bad_count = argc > 1 ? argv[1] : "";
  // rfind with position 0 matches only at the start of the name, so this holds for the eig_n_vec_
  // cases but not for eig_count_mismatch, nor for the empty string used when no argument is given.
  if (bad_count.rfind("eig_n_vec", 0) == 0) {
    Fenn::XMLBufferWriter file_xml;
    push(file_xml, "file");
    pop(file_xml);
    Fenn::FennFileWriter to(file_xml, "eig_bad.lime", Fenn::SINGLEFILE, Fenn::FENN_SERIAL);
    Fenn::XMLBufferWriter count_xml;
    push(count_xml, "NumElem");
    // The missing case leaves NumElem as an empty group; the negative case writes -1, and the huge
    // case 1000000, though only two records follow.
    if (bad_count != "eig_n_vec_missing") {
      write(count_xml, "n_vec", bad_count == "eig_n_vec_negative" ? -1 : 1000000);
    }
    pop(count_xml);
    Fenn::multi1d<Fenn::Real> one(1);
    one = 1.0;
    write(to, count_xml, one);
    write(to, count_xml, one);
    // The file has to be closed here because the same process reads it back later, when the case's
    // list runs.
    close(to);
  }
  // Truncation is switched on with t_start alone. The vosk_trunc_ cases also give t_end and
  // j_decay, so those get past the missing keys and fail on the values.
  const std::string vosk_u = elem("VOSK_WRITE_NAMED_OBJECT", "u", "Multi1dLatticeColorMatrix",
                                  fileName("u.vosk") + "<trunc>true</trunc><t_start>2</t_start>");
  const std::map<std::string, std::string> cases = {
      {"unknown_type", harlWrite("p", "LatticeStaggeredFermion", "x.lime")},
      {"read_unknown_type", harlRead("q", "LatticeStaggeredPropagator", "x.lime")},
      {"missing_dir", harlWrite("p", "LatticePropagator", "no_such_dir/p.lime", "SINGLEFILE",
                                "HARL_WRITE_ERASE_NAMED_OBJECT")},
      {"full_device", harlWrite("p", "LatticePropagator", "/dev/full", "SINGLEFILE",
                                "HARL_WRITE_ERASE_NAMED_OBJECT")},
      {"full_device_at_close", harlWrite("f", "LatticeFermion", "/dev/full", "SINGLEFILE",
                                         "HARL_WRITE_ERASE_NAMED_OBJECT")},
      {"missing_dir_multifile", harlWrite("f", "LatticeFermion", "no_such_dir/f.lime", "MULTIFILE",
                                          "HARL_WRITE_ERASE_NAMED_OBJECT")},
      {"vosk_full_device",
       elem("VOSK_WRITE_NAMED_OBJECT", "u", "Multi1dLatticeColorMatrix", fileName("/dev/full"))},
      {"nersc_full_device", elem("NERSC_WRITE_NAMED_OBJECT", "u", "", fileName("/dev/full"))},
      {"xml_full_device",
       elem("XML_WRITE_NAMED_OBJECT", "f", "LatticeFermion", fileName("/dev/full"))},
      {"xml_missing_dir",
       elem("XML_WRITE_NAMED_OBJECT", "f", "LatticeFermion", fileName("no_such_dir/f.xml"))},
      {"nersc_not_su3", elem("GAUSSIAN_INIT_NAMED_OBJECT", "g", "Multi1dLatticeColorMatrix") +
                            elem("NERSC_WRITE_NAMED_OBJECT", "g", "", fileName("g.nersc"))},
      {"vosk_no_kappa",
       elem("VOSK_WRITE_NAMED_OBJECT", "p", "LatticePropagator", fileName("p.vosk"))},
      {"vosk_missing_trunc_key", vosk_u},
      {"vosk_trunc_empty", elem("VOSK_WRITE_NAMED_OBJECT", "u", "Multi1dLatticeColorMatrix",
                                fileName("u.vosk") + "<trunc>true</trunc><t_start>1</t_start>"
                                                     "<t_end>1</t_end><j_decay>3</j_decay>")},
      {"vosk_trunc_direction", elem("VOSK_WRITE_NAMED_OBJECT", "u", "Multi1dLatticeColorMatrix",
                                    fileName("u.vosk") + "<trunc>true</trunc><t_start>0</t_start>"
                                                         "<t_end>1</t_end><j_decay>4</j_decay>")},
      {"erase_twice", elem("ERASE_NAMED_OBJECT", "p", "") + elem("ERASE_NAMED_OBJECT", "p", "")},
      {"use_after_erase", harlWrite("p", "LatticePropagator", "p.lime", "SINGLEFILE",
                                    "HARL_WRITE_ERASE_NAMED_OBJECT") +
                              harlWrite("p", "LatticePropagator", "p.lime")},
      {"cast", harlWrite("f", "LatticePropagator", "f.lime")},
      {"nersc_cast", elem("NERSC_WRITE_NAMED_OBJECT", "p", "", fileName("p.nersc"))},
      {"duplicate_read", harlWrite("p", "LatticePropagator", "p.lime") +
                             harlRead("p", "LatticePropagator", "p.lime")},
      {"missing_volfmt",
       elem("HARL_WRITE_NAMED_OBJECT", "p", "LatticePropagator", fileName("p.lime"))},
      {"eig_count_mismatch", harlWrite("eig", "EigenInfo", "eig.lime")},
      {"eig_n_vec_huge", harlRead("e2", "EigenInfo", "eig_bad.lime")},
      {"eig_n_vec_negative", harlRead("e2", "EigenInfo", "eig_bad.lime")},
      {"eig_n_vec_missing", harlRead("e2", "EigenInfo", "eig_bad.lime")},
      {"gaussian_duplicate", elem("GAUSSIAN_INIT_NAMED_OBJECT", "p", "LatticePropagator")},
      {"gaussian_unknown_type", elem("GAUSSIAN_INIT_NAMED_OBJECT", "n", "LatticeFermion")},
  };
  // Without an argument the lookup uses the empty string, which is no key of the table, so the run
  // ends with status 2.
  const auto found = cases.find(argc > 1 ? argv[1] : "");
  if (found == cases.end()) {
    std::cerr << "unknown case" << std::endl;
    return 2;
  }
  // In lists of two elements, such as erase_twice or duplicate_read, the first is meant to succeed
  // and set up the state on which the second fails.
  runMeasurements(found->second);
  Tamrik::finalize();
  // Reaching here is the failure the tests look for.
  return 0;
}
