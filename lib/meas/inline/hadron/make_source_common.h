#pragma once
// What MAKE_SOURCE and MAKE_SOURCE_FERM share: the source's time-slice norm
// along direction 3 and the making of the source from its group. Both are
// collective.

#include <sstream>
#include <string>
#include <typeinfo>

#include "fenn/builders.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/random.h"
#include "fenn/reduce.h"
#include "fenn/stopwatch.h"
#include "fenn/xml.h"
#include "fenn/xml_scalars.h"
#include "init/handle.h"
#include "init/named_obj.h"
#include "io/xml_group_reader.h"
#include "meas/glue/mesplq.h"
#include "meas/inline/hadron/prop_meas_common.h"
#include "meas/inline/hadron/slice_norms.h"
#include "meas/sources/source_construction.h"
#include "util/ft/sftmom.h"
#include "util/info/proginfo.h"

namespace Tamrik::MakeSourceCommon {

// "Source_correlator" holding "source_corr": per slice of direction 3 the
// global sum of the source's local norm.
template <class T> void writeSourceCorrelator(Fenn::XMLWriter& xml_out, const T& source) {
  writeSliceNormGroup(xml_out, "Source_correlator", "source_corr", source);
}

// who followed by what on the error stream, then the job ends with status 1.
[[noreturn]] inline void fail(const std::string& who, const std::string& what) {
  FennIO::cerr << who << what << std::endl;
  Fenn::Fenn_abort(1);
}

// The source the group names, built on u; any error ends the job after
// "<who>: Caught Exception creating source: ".
template <class T>
T makeSource(const std::string& who, const GroupXML_t& source,
             const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  T quark_source;
  try {
    std::istringstream xml_s(source.xml);
    Fenn::XMLReader sourcetop(xml_s);
    FennIO::cout << "Source = " << source.id << std::endl;
    Handle<QuarkSourceConstruction<T>> sourceConstruction(
        QuarkSourceConstructionFactory<T>::Instance().createObject(source.id, sourcetop,
                                                                   source.path));
    quark_source = (*sourceConstruction)(u);
  } catch (const std::string& e) {
    FennIO::cerr << who << ": Caught Exception creating source: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
  return quark_source;
}

// The names a run works with, and the words that differ between the two
// measurements.
struct Run {
  const std::string& name;
  const std::string& gauge_id;
  const std::string& source_id;
  const GroupXML_t& source;
  // Follows the key when the gauge field cannot be taken from the map.
  const char* gauge_error;
};

// The work step of both measurements: the gauge field and its record from
// the map, the seed, the output block "make_source" (update_no,
// ProgramInfo, RNG, Input by writeInput, Config_info, Observables,
// Source_correlator; "block" names it), the source built and stored under
// source_id with the record XML that writeRecord(record, seed, gauge record)
// writes. Every
// failure ends the job with status 1; nothing is stored before the source
// is complete.
template <class T, class WriteInput, class WriteRecord>
void work(const Run& run, unsigned long update_no, Fenn::XMLWriter& xml_out,
          WriteInput&& writeInput, WriteRecord&& writeRecord, const char* block = "make_source") {
  Fenn::StopWatch snoop;
  snoop.reset();
  snoop.start();

  NamedObjectMap& map = TheNamedObjectMap::Instance();
  Fenn::XMLBufferWriter gauge_xml;
  const Fenn::multi1d<Fenn::LatticeColorMatrix>& u =
      PropMeas::gaugeFromMap(run.name, run.gauge_id, gauge_xml, run.gauge_error);

  // The state the source is drawn from, so that a noise source can be made
  // again.
  Fenn::Seed ran_seed;
  Fenn::RNG::savern(ran_seed);

  push(xml_out, block);
  write(xml_out, "update_no", update_no);
  FennIO::cout << run.name << ": propagator source constructor" << std::endl;
  proginfo(xml_out);
  write(xml_out, "RNG", ran_seed);
  writeInput(xml_out);
  write(xml_out, "Config_info", gauge_xml);
  MesPlq(xml_out, "Observables", u);

  const T quark_source = makeSource<T>(run.name, run.source, u);
  writeSourceCorrelator(xml_out, quark_source);

  try {
    FennIO::cout << "Attempt to update source" << std::endl;
    Fenn::XMLBufferWriter file_xml;
    push(file_xml, "make_source");
    write(file_xml, "id", int(0));
    pop(file_xml);
    Fenn::XMLBufferWriter record_xml;
    writeRecord(record_xml, ran_seed, gauge_xml);

    map.create<T>(run.source_id);
    map.getData<T>(run.source_id) = quark_source;
    map.get(run.source_id).setFileXML(file_xml);
    map.get(run.source_id).setRecordXML(record_xml);
    FennIO::cout << "Source successfully update" << std::endl;
  } catch (const std::bad_cast&) {
    FennIO::cerr << run.name << ": dynamic cast error" << std::endl;
    Fenn::Fenn_abort(1);
  } catch (const std::string& e) {
    FennIO::cerr << run.name << ": error message: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }

  pop(xml_out);

  snoop.stop();
  FennIO::cout << run.name << ": total time = " << snoop.getTimeInSeconds() << " secs" << std::endl;
  FennIO::cout << run.name << ": ran successfully" << std::endl;
}

} // namespace Tamrik::MakeSourceCommon
