// One refused record per case name (argv[1]); each must end the job with
// status 1 after its message. The test registration checks both.

#include <sstream>
#include <string>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/xml.h"
#include "init/tamrik_init.h"
#include "io/prop_solve_io.h"
#include "io/record_xml_io.h"
#include "io/source_header_io.h"

namespace {

// Each case name selects one document or one file write that should stop the process inside the
// library. main starts the library, run picks the case, and readDoc parses its document as record
// type R at the root element /P. The way the process ends tells the outcomes apart: main returns 0
// if nothing stopped it, and the driver aborts with 2 for a bad command line or case name and with
// 3 for a std::string that escaped the reader.
template <class R> void readDoc(const std::string& doc) {
  std::istringstream is(doc);
  Fenn::XMLReader xml(is);
  R r;
  Tamrik::read(xml, "/P", r);
}

// A complete action and inverter with no boundary inside, so the boundary cases get as far as the
// element they are about.
const std::string action = "<FermionAction><FermAct>WILSON</FermAct><Mass>0</Mass></FermionAction>"
                           "<InvertParam><invType>CG_INVERTER</invType></InvertParam>";

// Version 5 is flat: the source kind sits beside j_decay, and t_source holds all four coordinates.
// extra goes in last, for the parameter group of a smeared source.
std::string v5source(const std::string& type, const std::string& wave, const std::string& extra) {
  return "<P><version>5</version><source_type>" + type + "</source_type><wave_state>" + wave +
         "</wave_state><j_decay>3</j_decay><t_source>0 0 0 1</t_source>" + extra + "</P>";
}

// Version 6 moves the source into a group with its own version. body supplies only the elements
// that place the source.
std::string v6source(const std::string& body) {
  return "<P><version>6</version><Source><version>1</version><SourceType>POINT_SOURCE</"
         "SourceType>" +
         body + "</Source></P>";
}

void run(const std::string& c) {
  if (c == "prop_version") {
    // The version is the only element, so the refusal has to come from it.
    readDoc<Tamrik::TamrikProp_t>("<P><version>3</version></P>");
  } else if (c == "prop_boundary") {
    readDoc<Tamrik::TamrikProp_t>(
        "<P><version>8</version>" + action +
        "<nonRelProp>false</nonRelProp><obsvP>true</obsvP><boundary>1 1 1 1</boundary></P>");
  } else if (c == "multiprop_version") {
    // The single-mass record accepts version 10 (see records_test.cpp); this one must not.
    readDoc<Tamrik::TamrikMultiProp_t>("<P><version>10</version></P>");
  } else if (c == "multiprop_boundary") {
    readDoc<Tamrik::TamrikMultiProp_t>(
        "<P><version>7</version><MultiMasses>0.1</MultiMasses>" + action +
        "<nonRelProp>false</nonRelProp><boundary>1 1 1 1</boundary></P>");
  } else if (c == "source_version") {
    readDoc<Tamrik::PropSourceConst_t>("<P><version>7</version></P>");
  } else if (c == "source_tsrce_size") {
    // Three coordinates give indices 0 to 2, so direction 3 has no entry to take the slice from.
    readDoc<Tamrik::PropSourceConst_t>(v6source("<j_decay>3</j_decay><t_srce>0 0 0</t_srce>"));
  } else if (c == "source_neither") {
    // With neither t_source nor t_srce, a point source has no slice.
    readDoc<Tamrik::PropSourceConst_t>(v6source("<j_decay>3</j_decay>"));
  } else if (c == "source_tsrce_decay") {
    // Directions run from 0 to 3, so 4 is the first one past the end; the four coordinates
    // themselves are well formed.
    readDoc<Tamrik::PropSourceConst_t>(v6source("<j_decay>4</j_decay><t_srce>0 0 0 0</t_srce>"));
  } else if (c == "source_tsource_decay") {
    // Here the slice is given directly and no coordinate is looked up, so the direction needs its
    // own range check.
    readDoc<Tamrik::PropSourceConst_t>(v6source("<j_decay>7</j_decay><t_source>0</t_source>"));
  } else if (c == "source_v5_wave") {
    readDoc<Tamrik::PropSourceConst_t>(v5source("POINT_SOURCE", "P_WAVE", ""));
  } else if (c == "source_v5_laplace") {
    // The shell source accepted in records_test.cpp has laplace_power 0; this one has 1.
    readDoc<Tamrik::PropSourceConst_t>(
        v5source("SHELL_SOURCE", "S_WAVE",
                 "<ShellSource><SourceSmearingParam><wvf_kind>GAUGE_INV_GAUSSIAN</"
                 "wvf_kind><wvf_param>2</wvf_param>"
                 "<wvfIntPar>3</wvfIntPar></SourceSmearingParam><laplace_power>1</laplace_power></"
                 "ShellSource>"));
  } else if (c == "source_v5_type") {
    // This kind is accepted as a version 6 group but has no version 5 form.
    readDoc<Tamrik::PropSourceConst_t>(v5source("MOMENTUM_VOLUME_SOURCE", "S_WAVE", ""));
  } else if (c == "source_missing_group") {
    readDoc<Tamrik::PropSourceConst_t>("<P><version>6</version></P>");
  } else if (c == "smear_version") {
    readDoc<Tamrik::PropSourceSmear_t>("<P><version>5</version></P>");
  } else if (c == "sink_version") {
    readDoc<Tamrik::PropSinkSmear_t>("<P><version>6</version></P>");
  } else if (c == "sink_decay") {
    readDoc<Tamrik::PropSinkSmear_t>(
        "<P><version>5</version><Sink><version>1</version><SinkType>POINT_SINK"
        "</SinkType><j_decay>7</j_decay></Sink></P>");
  } else if (c == "sink_v4_decay") {
    // The lower end of the direction range, where sink_decay tests the upper.
    readDoc<Tamrik::PropSinkSmear_t>(
        "<P><version>4</version><sink_type>POINT_SINK</sink_type><wave_state>S_WAVE</wave_state>"
        "<j_decay>-1</j_decay></P>");
  } else if (c == "sink_v4_type") {
    readDoc<Tamrik::PropSinkSmear_t>(
        "<P><version>4</version><sink_type>ODD_SINK</sink_type><wave_state>S_WAVE</wave_state>"
        "<j_decay>3</j_decay></P>");
  } else if (c == "seqsource_version") {
    readDoc<Tamrik::SeqSource_t>("<P><version>3</version></P>");
  } else if (c == "qqq_version") {
    readDoc<Tamrik::QQQBarcomp_t>("<P><version>3</version></P>");
  } else if (c == "qqq_count") {
    // The group is present but empty, while the record holds three propagators.
    readDoc<Tamrik::QQQBarcomp_t>(
        "<P><version>2</version><Dirac_basis>true</Dirac_basis><ForwardProps>"
        "</ForwardProps></P>");
  } else if (c == "qqbar_count") {
    readDoc<Tamrik::QQbarMescomp_t>(
        "<P><Dirac_basis>true</Dirac_basis><ForwardProps></ForwardProps></P>");
  } else if (c == "write_qprop") {
    // The lattice must exist before psi is declared below. Assigning 4 sets all four extents,
    // giving a 4x4x4x4 lattice.
    Fenn::multi1d<int> nrow(4);
    nrow = 4;
    Fenn::Layout::setLattSize(nrow);
    Fenn::Layout::create();
    Fenn::XMLBufferWriter file_xml;
    push(file_xml, "f");
    pop(file_xml);
    Fenn::LatticeFermion psi = Fenn::zero;
    Fenn::XMLBufferWriter record_xml;
    push(record_xml, "r");
    pop(record_xml);
    // The directory does not exist, so the file cannot be opened.
    Tamrik::writeFermion(file_xml, record_xml, psi, "/nonexistent-dir/x.lime", Fenn::SINGLEFILE,
                         Fenn::FENN_SERIAL);
  } else {
    FennIO::cerr << "records_fatal: unknown case " << c << std::endl;
    Fenn::Fenn_abort(2);
  }
}

} // namespace

int main(int argc, char** argv) {
  // Comes before the argument check because the error paths already use the library's console and
  // abort.
  Tamrik::initialize(&argc, &argv);
  if (argc < 2) {
    FennIO::cerr << "usage: records_fatal <case>" << std::endl;
    Fenn::Fenn_abort(2);
  }
  try {
    run(argv[1]);
  } catch (const std::string& e) {
    FennIO::cerr << "records_fatal: uncaught: " << e << std::endl;
    Fenn::Fenn_abort(3);
  }
  // Reaching here means the record was accepted.
  Tamrik::finalize();
  // Status 0 makes the case fail, since the registration expects 1.
  return 0;
}
