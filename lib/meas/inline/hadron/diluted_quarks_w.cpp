/*
 * Reads the solution files of each quark, rebuilds the noise pieces those solutions belong to and
 * proves that they add up to one complete noise; it also holds the opening and closing steps
 * shared by the measurements that use such quarks. openRun starts the clock, fetches the links,
 * writes the head and calls readDilutedQuarks, which reads first and checks second, since the
 * check works from the headers just read. Run carries the timer, link record and quarks from
 * openRun to closeRun, which must come last because it closes the XML element left open.
 */
#include "meas/inline/hadron/diluted_quarks_w.h"

#include <sstream>

#include "fenn/console.h"
#include "fenn/fennfile.h"
#include "fenn/init.h"
#include "fenn/random.h"
#include "fenn/reduce.h"
#include "fenn/stopwatch.h"
#include "io/record_xml_io.h"
#include "meas/inline/hadron/stoch_operator_w.h"
#include "meas/sources/dilutezn_source_const.h"
#include "meas/sources/source_fillers.h"

namespace Tamrik {

namespace {

// The noreturn mark lets the code after a failed test rely on the tested condition, and std::endl
// flushes the reason before the abort.
[[noreturn]] void refuse(const std::string& text) {
  FennIO::cerr << text << std::endl;
  Fenn::Fenn_abort(1);
}

// Fills soln and both headers for each dilution, keeping the order of the file list. The source
// member stays unset here; checkSaturation builds it from source_header.
void readSolutions(const Fenn::multi1d<Fenn::multi1d<std::string>>& soln_files,
                   Fenn::multi1d<QuarkSourceSolutions_t>& quarks) {
  Fenn::StopWatch watch;
  watch.reset();
  watch.start();
  FennIO::cout << "num_quarks= " << soln_files.size() << std::endl;
  quarks.resize(soln_files.size());
  try {
    FennIO::cout << "quarks.size= " << quarks.size() << std::endl;
    for (int i = 0; i < quarks.size(); ++i) {
      FennIO::cout << "Attempt to read solutions for source number=" << i << std::endl;
      // Without a dilution there is no noise to rebuild or check.
      if (soln_files[i].size() == 0) {
        refuse("quark source=" + std::to_string(i) + " has no solution files");
      }
      quarks[i].dilutions.resize(soln_files[i].size());
      FennIO::cout << "dilutions.size= " << quarks[i].dilutions.size() << std::endl;
      for (int j = 0; j < quarks[i].dilutions.size(); ++j) {
        auto& d = quarks[i].dilutions[j];
        FennIO::cout << "reading file= " << soln_files[i][j] << std::endl;
        Fenn::XMLReader file_xml, record_xml;
        readFermion(file_xml, record_xml, d.soln, soln_files[i][j], Fenn::FENN_SERIAL);
        read(record_xml, "/Propagator/PropSource", d.source_header);
        read(record_xml, "/Propagator/ForwardProp", d.prop_header);
      }
    }
  } catch (const std::string& e) {
    // Errors thrown as strings end the job here, so the caller never sees a partly filled list.
    refuse("Error extracting headers: " + e);
  }
  watch.stop();
  FennIO::cout << "Sources and solutions successfully read: time= " << watch.getTimeInSeconds() << " secs"
               << std::endl;
}

// Subtracts each rebuilt piece from the full noise and demands that nothing remains. With noise
// (1, -1) and pieces (1, 0) and (0, -1), the remainder goes (0, -1), then (0, 0). A piece listed
// twice would leave (-1, 0) on its component, so duplicates are refused as well as gaps.
void checkSaturation(const std::string& who, Fenn::XMLWriter& xml, Fenn::multi1d<QuarkSourceSolutions_t>& quarks) {
  namespace Z = DiluteZNQuarkSourceConstEnv;
  Fenn::StopWatch watch;
  watch.reset();
  watch.start();
  Fenn::push(xml, "Norms");
  try {
    for (int i = 0; i < quarks.size(); ++i) {
      Fenn::LatticeFermion quark_noise;
      int N = 0;
      for (int j = 0; j < quarks[i].dilutions.size(); ++j) {
        auto& d = quarks[i].dilutions[j];
        // The header keeps the source parameters as XML text, so they are parsed again here and
        // read at the path stored beside them.
        std::istringstream is(d.source_header.source.xml);
        Fenn::XMLReader srctop(is);
        if (d.source_header.source.id != Z::name) {
          refuse("Expected source_type = " + Z::name);
        }
        FennIO::cout << "Quark num= " << i << "  dilution num= " << j << std::endl;
        const Z::Params params(srctop, d.source_header.source.path);
        // The first dilution supplies the reference seed and N. The generator must be set to that
        // seed before zN_src draws, or the noise would not be the one the pieces were cut from.
        if (j == 0) {
          quarks[i].j_decay = params.j_decay;
          quarks[i].seed = params.ran_seed;
          N = params.N;
          // The same refusal the piece itself would give, before the fill.
          if (N < 1) refuse(Z::name + ": N = " + std::to_string(N) + " must be at least 1");
          Fenn::RNG::setrn(quarks[i].seed);
          zN_src(quark_noise, N);
        }
        if (!sameSeed(params.ran_seed, quarks[i].seed)) {
          refuse("quark source=" + std::to_string(i) + "  dilution=" + std::to_string(j) + " seed does not match");
        }
        if (params.N != N) {
          refuse("quark source=" + std::to_string(i) + "  dilution=" + std::to_string(j) + " N does not match");
        }
        // Kept as well as subtracted, so the caller receives each source next to its solution.
        d.source = Z::dilutedSource(params);
        quark_noise -= d.source;
      }
      // Exact: each piece is a copy of the noise on its own components.
      const Fenn::Real norm = Fenn::norm2(quark_noise);
      // Each elem() peels one layer of the nested lattice scalar type, leaving a plain number to
      // compare.
      const double dcnt = norm.elem().elem().elem().elem();
      // No tolerance is applied, and a NaN also compares unequal to zero and is refused.
      if (dcnt != 0.0) {
        std::ostringstream os;
        os.precision(15);
        os << "Noise not saturated by all potential solutions: dcnt=" << dcnt;
        refuse(os.str());
      }
    }
  } catch (const std::string& e) {
    refuse(who + ": Caught Exception creating source: " + e);
  }
  Fenn::pop(xml);
  watch.stop();
  FennIO::cout << "Sources saturated: time= " << watch.getTimeInSeconds() << " secs" << std::endl;
}

} // namespace

void readDilutedQuarks(const std::string& who, Fenn::XMLWriter& xml,
                       const Fenn::multi1d<Fenn::multi1d<std::string>>& soln_files,
                       Fenn::multi1d<QuarkSourceSolutions_t>& quarks) {
  // Saved before any work because checkSaturation reseeds the global generator for each quark;
  // restoring comes last for the same reason.
  Fenn::Seed saved;
  Fenn::RNG::savern(saved);
  readSolutions(soln_files, quarks);
  checkSaturation(who, xml, quarks);
  Fenn::RNG::setrn(saved);
}

} // namespace Tamrik

#include "meas/glue/mesplq.h"
#include "meas/inline/hadron/prop_meas_common.h"
#include "util/info/proginfo.h"

namespace Tamrik::StochMeas {

// Returns with tag still open, so that the measurement's results land inside it until closeBlock
// pops it.
void openBlock(Fenn::XMLWriter& xml, const std::string& tag, const std::string& who, const std::string& line,
               unsigned long update_no, const Fenn::XMLBufferWriter& gauge_xml,
               const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
               const std::function<void(Fenn::XMLWriter&)>& writeInput) {
  Fenn::push(xml, tag);
  Fenn::write(xml, "update_no", update_no);
  FennIO::cout << who << line << std::endl;
  proginfo(xml);
  writeInput(xml);
  Fenn::write(xml, "Config_info", gauge_xml);
  Fenn::push(xml, "Output_version");
  Fenn::write(xml, "out_version", 1);
  Fenn::pop(xml);
  MesPlq(xml, "Observables", u);
}

void closeBlock(Fenn::XMLWriter& xml, const std::string& who, Fenn::StopWatch& watch) {
  Fenn::pop(xml);
  watch.stop();
  FennIO::cout << who << ": total time = " << watch.getTimeInSeconds() << " secs" << std::endl;
  FennIO::cout << who << ": ran successfully" << std::endl;
}

void openRun(Run& run, Fenn::XMLWriter& xml, const std::string& tag, const std::string& who,
             const std::string& line, unsigned long update_no, const std::string& gauge_id,
             const std::function<void(Fenn::XMLWriter&)>& writeInput,
             const Fenn::multi1d<Fenn::multi1d<std::string>>& soln_files, int n) {
  run.total.reset();
  run.total.start();
  // This call comes before openBlock because gauge_xml, filled here, is written there as
  // Config_info. The pointer refers to the links held elsewhere; Run does not own them.
  run.u = &PropMeas::gaugeFromMap(who, gauge_id, run.gauge_xml);
  openBlock(xml, tag, who, line, update_no, run.gauge_xml, *run.u, writeInput);
  readDilutedQuarks(who, xml, soln_files, run.quarks);
  // One quark is made per entry of soln_files, so this really tests the length of that list.
  if (run.quarks.size() != n) {
    refuse("expecting " + std::to_string(n) + " quarks but have num quarks= " + std::to_string(run.quarks.size()));
  }
}

// The step timer covers both building the XML and the writeFile call. A null operator_xml simply
// leaves that part out of the group.
void closeRun(Run& run, Fenn::XMLWriter& xml, const std::string& who, const std::string& file_tag,
              const std::string* operator_xml, const std::function<void(Fenn::XMLBufferWriter&)>& writeFile) {
  Fenn::StopWatch step;
  step.reset();
  step.start();
  Fenn::XMLBufferWriter file_xml;
  Fenn::push(file_xml, file_tag);
  if (operator_xml != nullptr) {
    file_xml.writeXML(*operator_xml);
  }
  Fenn::write(file_xml, "Config_info", run.gauge_xml);
  Fenn::pop(file_xml);
  writeFile(file_xml);
  step.stop();
  FennIO::cout << "Operators written: time= " << step.getTimeInSeconds() << " secs" << std::endl;
  closeBlock(xml, who, run.total);
}

int readMom2Max(Fenn::XMLReader& xml, const std::string& path) {
  int mom2_max = 0;
  Fenn::read(xml, path, mom2_max);
  // Thrown rather than refused directly, so a caller can catch the string and add its own context.
  // A value of 0 passes, while -1 gives "mom2_max = -1 is negative".
  if (mom2_max < 0) throw std::string("mom2_max = " + std::to_string(mom2_max) + " is negative");
  return mom2_max;
}

} // namespace Tamrik::StochMeas
