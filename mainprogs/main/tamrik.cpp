// The program: reads one XML input, lays out the lattice, seeds the
// generator, starts the gauge field, writes the preamble of the XML output,
// creates every listed inline measurement and runs each once, then closes
// the output. Every error ends the whole job with status 1 after a message on
// the error stream; success ends it with status 0.

#include <exception>
#include <filesystem>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "fenn/broadcast.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/lattice.h"
#include "fenn/layout.h"
#include "fenn/random.h"
#include "fenn/stopwatch.h"
#include "fenn/xml.h"
#include "init/gauge_startup.h"
#include "init/handle.h"
#include "init/named_obj.h"
#include "init/tamrik_init.h"
#include "meas/glue/mesplq.h"
#include "meas/inline/abs_inline_measurement.h"
#include "meas/inline/inline_aggregate.h"
#include "meas/inline/inline_factory.h"
#include "meas/inline/io/default_gauge_field.h"
#include "util/info/proginfo.h"

using namespace Fenn;

// The input's Param group.
struct Params_t {
  multi1d<int> nrow;
  std::string measurements_xml;
};

// The whole input.
struct Inline_input_t {
  Params_t param;
  Tamrik::Cfg_t cfg;
  Seed seed;
};

void read(XMLReader& xml, const std::string& path, Params_t& p) {
  XMLReader paramtop(xml, path);
  read(paramtop, "nrow", p.nrow);
  // The layout indexes four extents: anything else would be read past.
  bool good = p.nrow.size() == Nd;
  for (int m = 0; good && m < p.nrow.size(); ++m) {
    good = p.nrow[m] > 0;
  }
  if (!good) {
    std::ostringstream m;
    m << "nrow must hold " << Nd << " positive integers, found " << p.nrow.size() << " value(s):";
    for (int i = 0; i < p.nrow.size(); ++i) {
      m << " " << p.nrow[i];
    }
    throw m.str();
  }

  XMLReader measurements_xml(paramtop, "InlineMeasurements");
  std::ostringstream inline_os;
  measurements_xml.print(inline_os);
  p.measurements_xml = inline_os.str();

  FennIO::cout << "InlineMeasurements are: " << std::endl;
  FennIO::cout << p.measurements_xml << std::endl;
}

namespace {

// The seed 11 as its four limbs.
void setSeedFromInt(Seed& seed, int v) {
  auto& limbs = seed.elem().elem();
  limbs.elem(0).elem() = v & 4095;
  limbs.elem(1).elem() = (v >> 12) & 4095;
  limbs.elem(2).elem() = (v >> 24) & 4095;
  limbs.elem(3).elem() = 0;
}

} // namespace

void read(XMLReader& xml, const std::string& path, Inline_input_t& p) {
  try {
    XMLReader inputtop(xml, path);
    read(inputtop, "Param", p.param);
    read(inputtop, "Cfg", p.cfg);
    if (inputtop.count("RNG") > 0) {
      // At least four limbs; those after the fourth are not used.
      read(inputtop, "RNG", p.seed);
    } else {
      setSeedFromInt(p.seed, 11);
    }
  } catch (const std::string& e) {
    FennIO::cerr << "Error reading XML : " << e << std::endl;
    Fenn_abort(1);
  }
}

bool linkageHack() {
  return Tamrik::InlineAggregateEnv::registerAll();
}

namespace {

// The files this run will write (the output and every measurement's own
// xml_file) must differ from each other and from the input, or one would
// overwrite another. Checked on the primary node before anything is opened;
// the verdict (empty when all differ) is shared so that every node ends
// alike.
std::string clashingOutputNames(const std::string& input, const std::string& output,
                                const std::string& measurements_xml) {
  struct Named {
    std::string what;
    std::string file;
  };
  std::vector<Named> files;
  files.push_back({"the input file", input});
  files.push_back({"the output file", output});

  std::istringstream is(measurements_xml);
  XMLReader list(is);
  const int n = list.count("/InlineMeasurements/elem");
  for (int i = 1; i <= n; ++i) {
    const std::string elem = "/InlineMeasurements/elem[" + std::to_string(i) + "]";
    if (list.count(elem + "/xml_file") != 1) {
      continue;
    }
    std::string file;
    read(list, elem + "/xml_file", file);
    if (!file.empty()) {
      files.push_back({"the xml_file of measurement " + std::to_string(i), file});
    }
  }

  std::string verdict;
  if (Layout::primaryNode()) {
    namespace fs = std::filesystem;
    auto sameFile = [](const std::string& a, const std::string& b) {
      std::error_code ec;
      // Devices such as /dev/null take any number of writers.
      const fs::file_status st = fs::status(a, ec);
      if (!ec && fs::exists(st) && !fs::is_regular_file(st)) {
        return false;
      }
      if (fs::equivalent(a, b, ec) && !ec) {
        return true;
      }
      const fs::path pa = fs::weakly_canonical(fs::absolute(a, ec), ec);
      std::error_code ec2;
      const fs::path pb = fs::weakly_canonical(fs::absolute(b, ec2), ec2);
      return !ec && !ec2 && pa == pb;
    };
    for (std::size_t j = 1; j < files.size() && verdict.empty(); ++j) {
      for (std::size_t k = 0; k < j; ++k) {
        if (sameFile(files[j].file, files[k].file)) {
          verdict = files[j].what + " (" + files[j].file + ") is the same file as " +
                    files[k].what + " (" + files[k].file + ")";
          break;
        }
      }
    }
  }
  Internal::broadcast_str(verdict);
  return verdict;
}

// Called in a handler: reports the exception being handled on the error
// stream and ends the job. `caught` comes before the text of a text
// exception, `generic` stands for one of no known kind; a bad cast has a line
// of its own where it means a wrong kind of object, followed by `castWhere`
// (the measurement that ran) and the id of the entry when the map names it.
[[noreturn]] void abortOnException(const char* caught, const char* generic, bool castError,
                                   bool parseIsGeneric = false, const std::string& castWhere = "") {
  try {
    throw;
  } catch (const std::bad_cast& e) {
    if (castError) {
      FennIO::cerr << "TAMRIK: caught cast error" << castWhere;
      if (const auto* entry = dynamic_cast<const Tamrik::NamedObjectCastError*>(&e)) {
        FennIO::cerr << ": " << entry->what();
      }
      FennIO::cerr << std::endl;
    } else {
      FennIO::cerr << "TAMRIK: Caught standard library exception: " << e.what() << std::endl;
    }
  } catch (const std::string& e) {
    FennIO::cerr << caught << e << std::endl;
    // A text that is no XML at all is the reader's failure of no known kind.
    if (parseIsGeneric && e == XMLXPathReader::parse_failure) {
      FennIO::cerr << generic << std::endl;
    }
  } catch (const char* e) {
    FennIO::cerr << caught << e << std::endl;
  } catch (const std::exception& e) {
    FennIO::cerr << "TAMRIK: Caught standard library exception: " << e.what() << std::endl;
  } catch (...) {
    FennIO::cerr << generic << std::endl;
  }
  Fenn_abort(1);
}

} // namespace

int main(int argc, char** argv) {
  try {
    Tamrik::initialize(&argc, &argv);

    FennIO::cout << "Linkage = " << linkageHack() << std::endl;

    StopWatch snoop;
    snoop.reset();
    snoop.start();

    XMLReader xml_in;
    Inline_input_t input;
    try {
      xml_in.open(Tamrik::getXMLInputFileName());
      read(xml_in, "/tamrik", input);
      const std::string clash =
          clashingOutputNames(Tamrik::getXMLInputFileName(), Tamrik::getXMLOutputFileName(),
                              input.param.measurements_xml);
      if (!clash.empty()) {
        FennIO::cerr << "TAMRIK: refusing to overwrite a file: " << clash << std::endl;
        Fenn_abort(1);
      }
    } catch (...) {
      abortOnException("TAMRIK: Caught Exception reading XML: ", "TAMRIK: caught generic exception reading XML",
                       false, true);
    }

    XMLFileWriter& xml_out = Tamrik::getXMLOutputInstance();
    push(xml_out, "tamrik");

    write(xml_out, "Input", xml_in);

    Layout::setLattSize(input.param.nrow);
    Layout::create();

    Tamrik::proginfo(xml_out);

    RNG::setrn(input.seed);
    write(xml_out, "RNG", input.seed);

    StopWatch swatch;
    swatch.reset();
    multi1d<LatticeColorMatrix> u(Nd);
    XMLReader gauge_file_xml;
    XMLReader gauge_xml;

    FennIO::cout << "Attempt to read gauge field" << std::endl;
    swatch.start();
    Tamrik::gaugeStartup(gauge_file_xml, gauge_xml, u, input.cfg);
    swatch.stop();
    FennIO::cout << "Gauge field successfully read: time= " << swatch.getTimeInSeconds() << " secs"
                 << std::endl;

    XMLBufferWriter config_xml;
    config_xml << gauge_xml;
    write(xml_out, "Config_info", gauge_xml);

    Tamrik::MesPlq(xml_out, "Observables", u);

    // The measurement running, for the report of a failed cast: its place
    // in the list and its name.
    std::string running;
    try {
      std::istringstream xml_s(input.param.measurements_xml);
      XMLReader inlinetop(xml_s);

      multi1d<Tamrik::Handle<Tamrik::AbsInlineMeasurement>> the_meas;
      read(inlinetop, "/InlineMeasurements", the_meas);
      FennIO::cout << "There are " << the_meas.size() << " measurements " << std::endl;
      std::vector<std::string> names(static_cast<std::size_t>(the_meas.size()));
      for (int m = 0; m < the_meas.size(); ++m) {
        read(inlinetop, "/InlineMeasurements/elem[" + std::to_string(m + 1) + "]/Name",
             names[static_cast<std::size_t>(m)]);
      }

      Tamrik::InlineDefaultGaugeField::reset();
      Tamrik::InlineDefaultGaugeField::set(u, config_xml);

      push(xml_out, "InlineObservables");
      FennIO::cout << "Doing " << the_meas.size() << " measurements" << std::endl;
      swatch.start();
      const unsigned long update_no = 0;
      for (int m = 0; m < the_meas.size(); ++m) {
        running = " in measurement " + std::to_string(m + 1) + " (" +
                  names[static_cast<std::size_t>(m)] + ")";
        push(xml_out, "elem");
        (*the_meas[m])(update_no, xml_out);
        pop(xml_out);
      }
      running.clear();
      swatch.stop();
      FennIO::cout << "TAMRIK measurements: time= " << swatch.getTimeInSeconds() << " secs"
                   << std::endl;
      pop(xml_out);

      Tamrik::InlineDefaultGaugeField::reset();
      the_meas.resize(0);
    } catch (...) {
      abortOnException("TAMRIK: Caught Exception: ",
                       "TAMRIK: caught generic exception during measurement", true, false, running);
    }

    pop(xml_out);

    // A full disk shows only when the buffered text is flushed: success is
    // not claimed until the output has been written and closed.
    if (!Tamrik::closeXMLOutput()) {
      FennIO::cerr << "TAMRIK: failed to write the XML output file "
                   << Tamrik::getXMLOutputFileName() << std::endl;
      Fenn_abort(1);
    }

    snoop.stop();
    FennIO::cout << "TAMRIK: total time = " << snoop.getTimeInSeconds() << " secs" << std::endl;
    FennIO::cout << "TAMRIK: ran successfully" << std::endl;

    Tamrik::finalize();
  } catch (...) {
    abortOnException("TAMRIK: Caught Exception: ", "TAMRIK: caught generic exception", true);
  }
  return 0;
}
