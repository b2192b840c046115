/*
 * Reads the headers of stored propagators back from the named-object map, checks them, and writes
 * the XML blocks that pair measurements have in common. readSinkProp comes first: checkPair,
 * sourcePosition and the pair writers use the containers it fills and index with values it has
 * checked. The propagators themselves stay in the map and are fetched by id when their norms are
 * summed. runFrame surrounds a measurement body with the opening and closing of its XML element
 * and passes it the stored gauge field. A failed check goes through refuse, which prints one line
 * and aborts the job.
 */
#include "meas/inline/hadron/spectrum_props_w.h"

#include "fenn/console.h"
#include "fenn/dims.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/reduce.h"
#include "fenn/stopwatch.h"
#include "fenn/xmlarray.h"
#include "init/named_obj.h"
#include "io/prop_solve_io.h"
#include "meas/glue/mesplq.h"
#include "meas/inline/inline_factory.h"
#include "util/info/proginfo.h"

#include <sstream>
#include <typeinfo>

namespace Tamrik::SpectrumProps {

namespace {

// The displacement type at path, or "NONE" (the no-displacement key) when
// the record holds none.
std::string displacementType(Fenn::XMLReader& record, const std::string& path) {
  // The displacement is optional, so its path is counted first. Reading an absent path would
  // throw, and readSinkProp would turn that into the end of the job.
  std::string type = "NONE";
  if (record.count(path) != 0) {
    Fenn::read(record, path, type);
  }
  return type;
}

// Being noreturn lets kindOf and storedGauge end in a call to this without returning a value.
[[noreturn]] void refuse(const std::string& line) {
  FennIO::cerr << line << std::endl;
  Fenn::Fenn_abort(1);
}

// The kind of a source or sink key: "<PREFIX>_<SUFFIX>" for the three
// supported prefixes.
std::string kindOf(const std::string& type, const std::string& suffix, const char* what) {
  // The suffix keeps sources and sinks apart: with suffix "SOURCE", "SHELL_SOURCE" gives "Shell",
  // while "SHELL_SINK" matches no branch and ends the job.
  if (type == "POINT_" + suffix) {
    return "Point";
  }
  if (type == "SHELL_" + suffix) {
    return "Shell";
  }
  if (type == "WALL_" + suffix) {
    return "Wall";
  }
  refuse(std::string("Unsupported ") + what + " type = " + type);
}

} // namespace

void readSinkProp(SinkPropContainer_t& s, const std::string& id, const std::string& name) {
  try {
    // The result is dropped because the call serves as a check: a missing entry or one of another
    // type throws here, before s is changed. storedProp later repeats the lookup without handlers
    // of its own.
    TheNamedObjectMap::Instance().getData<Fenn::LatticePropagator>(id);
    s.quark_propagator_id = id;
    Fenn::XMLReader file_xml, record_xml;
    TheNamedObjectMap::Instance().get(id).getFileXML(file_xml);
    TheNamedObjectMap::Instance().get(id).getRecordXML(record_xml);
    read(record_xml, "/SinkSmear", s.prop_header);
    Fenn::read(record_xml, "/SinkSmear/PropSource/Source/SourceType", s.source_type);
    s.source_disp_type = displacementType(record_xml, "/SinkSmear/PropSource/Source/Displacement/DisplacementType");
    Fenn::read(record_xml, "/SinkSmear/PropSink/Sink/SinkType", s.sink_type);
    s.sink_disp_type = displacementType(record_xml, "/SinkSmear/PropSink/Sink/Displacement/DisplacementType");
  } catch (const std::bad_cast&) {
    refuse(name + ": caught dynamic cast error");
  } catch (const std::string& e) {
    refuse(name + ": error message: " + e);
  }

  FennIO::cout << "Try action and mass" << std::endl;
  // The four elem() calls unwrap the nested scalar type down to the plain number that Mass holds.
  s.Mass = getMass(s.prop_header.prop_header.fermact).elem().elem().elem().elem();
  s.bc = getFermActBoundary(s.prop_header.prop_header.fermact);
  FennIO::cout << "FermAct = " << s.prop_header.prop_header.fermact.id << std::endl;
  FennIO::cout << "Mass = " << s.Mass << std::endl;

  // The work steps index the boundary by the decay direction and rotate
  // the time axis by the source slice.
  const PropSourceConst_t& src = s.prop_header.source_header;
  // This test has to precede the lookup of L below, which uses j_decay as an index. With Nd = 4,
  // direction 3 passes and 4 is refused.
  if (src.j_decay < 0 || src.j_decay >= Fenn::Nd) {
    refuse(name + ": propagator " + id + ": j_decay = " + std::to_string(src.j_decay) +
           " is not a lattice direction (0.." + std::to_string(Fenn::Nd - 1) + ")");
  }
  // checkPair reads the boundary at j_decay, so a shorter array would be indexed past its end.
  if (s.bc.size() != Fenn::Nd) {
    refuse(name + ": propagator " + id + ": the fermion action's boundary has " + std::to_string(s.bc.size()) +
           " entries, " + std::to_string(Fenn::Nd) + " are needed");
  }
  // L is the extent along the decay direction. For L = 32 a source slice of 31 passes and 32 is
  // refused.
  const int L = Fenn::Layout::lattSize()[src.j_decay];
  if (src.t_source < 0 || src.t_source >= L) {
    refuse(name + ": propagator " + id + ": t_source = " + std::to_string(src.t_source) +
           " is outside the lattice (0.." + std::to_string(L - 1) + ")");
  }
}

// The source group is kept as XML text, so it is parsed again here to find out whether it names a
// position. The fallback indexes with j_decay and therefore needs a container that readSinkProp
// has checked.
Fenn::multi1d<int> sourcePosition(const SinkPropContainer_t& s) {
  const PropSourceConst_t& src = s.prop_header.source_header;
  std::istringstream is(src.source.xml);
  Fenn::XMLReader group(is);
  if (group.count(src.source.path + "/t_srce") != 0) {
    return src.getTSrce();
  }
  Fenn::multi1d<int> origin(Fenn::Nd);
  // Assigning a scalar fills the whole array, so only the decay direction is left to set. With Nd
  // = 4, j_decay = 3 and t_source = 5 the result is (0, 0, 0, 5).
  origin = 0;
  origin[src.j_decay] = src.t_source;
  return origin;
}

void readAllSinks(AllSinkProps_t& s, const std::string& first_id, const std::string& second_id,
                  const std::string& name) {
  FennIO::cout << "Attempt to parse forward propagator = " << first_id << std::endl;
  readSinkProp(s.sink_prop_1, first_id, name);
  FennIO::cout << "Forward propagator successfully parsed" << std::endl;
  FennIO::cout << "Attempt to parse forward propagator = " << second_id << std::endl;
  readSinkProp(s.sink_prop_2, second_id, name);
  FennIO::cout << "Forward propagator successfully parsed" << std::endl;
}

// The reference points into the map's own object, so the entry must stay in the map for as long as
// the caller uses it. Exceptions of the lookup pass to the caller.
const Fenn::LatticePropagator& storedProp(const std::string& id) {
  return TheNamedObjectMap::Instance().getData<Fenn::LatticePropagator>(id);
}

const Fenn::multi1d<Fenn::LatticeColorMatrix>& storedGauge(const std::string& gauge_id, const std::string& name,
                                                           Fenn::XMLBufferWriter& record_xml) {
  try {
    const auto& u = TheNamedObjectMap::Instance().getData<Fenn::multi1d<Fenn::LatticeColorMatrix>>(gauge_id);
    TheNamedObjectMap::Instance().get(gauge_id).getRecordXML(record_xml);
    // An entry can have the right type and still the wrong length. With Nd = 4, an array of three
    // matrices is refused here, before a caller loops over directions.
    if (u.size() != Fenn::Nd) {
      refuse(name + ": gauge field " + gauge_id + " has " + std::to_string(u.size()) + " directions, " +
             std::to_string(Fenn::Nd) + " are needed");
    }
    return u;
  } catch (const std::bad_cast&) {
    refuse(name + ": caught dynamic cast error");
  } catch (const std::string& e) {
    refuse(name + ": map call failed: " + e);
  }
}

// Both containers must come from readSinkProp. The decay directions are compared first, because
// the boundary test then uses the reference's direction as the index into both arrays.
void checkPair(const SinkPropContainer_t& ref, const SinkPropContainer_t& other, bool same_bc, bool same_kinds) {
  const PropSourceConst_t& a = ref.prop_header.source_header;
  const PropSourceConst_t& b = other.prop_header.source_header;
  if (b.j_decay != a.j_decay) {
    refuse("Error!! j_decay must be the same for all propagators ");
  }
  // Only the phase along the decay direction counts. For j_decay = 3, boundaries (1, 1, 1, -1) and
  // (-1, 1, 1, -1) agree, while (1, 1, 1, -1) and (1, 1, 1, 1) are refused.
  if (same_bc && other.bc[a.j_decay] != ref.bc[a.j_decay]) {
    refuse("Error!! bc must be the same for all propagators ");
  }
  if (b.t_source != a.t_source) {
    refuse("Error!! t_source must be the same for all propagators ");
  }
  // The full type strings are compared; displacement types are not part of this test.
  if (same_kinds && other.source_type != ref.source_type) {
    refuse("Error!! source_type must be the same in a pair ");
  }
  if (same_kinds && other.sink_type != ref.sink_type) {
    refuse("Error!! sink_type must be the same in a pair ");
  }
}

std::string sourceKind(const std::string& source_type) { return kindOf(source_type, "SOURCE", "source"); }

std::string sinkKind(const std::string& sink_type) { return kindOf(sink_type, "SINK", "sink"); }

void runFrame(const std::string& name, const std::string& tag, const std::string& banner, int out_version,
              const std::string& gauge_id, unsigned long update_no, Fenn::XMLWriter& xml_out,
              const std::function<void()>& after_banner,
              const std::function<void(Fenn::XMLWriter&)>& write_input,
              const std::function<void(const Fenn::multi1d<Fenn::LatticeColorMatrix>&)>& body) {
  Fenn::StopWatch swatch;
  swatch.reset();
  swatch.start();

  Fenn::XMLBufferWriter gauge_record;
  // The field is fetched before the element is opened, so a refused one ends the job with nothing
  // written to xml_out.
  const Fenn::multi1d<Fenn::LatticeColorMatrix>& u = storedGauge(gauge_id, name, gauge_record);

  push(xml_out, tag);
  write(xml_out, "update_no", update_no);

  FennIO::cout << " " << banner << std::endl << std::endl;
  FennIO::cout << "     Gauge group: SU(" << 3 << ")" << std::endl;
  const Fenn::multi1d<int>& n = Fenn::Layout::lattSize();
  FennIO::cout << "     volume: " << n[0];
  // The first extent is already printed, so the loop starts at 1 and puts the separator before
  // each further one, as in "16 x 16 x 16 x 32".
  for (int mu = 1; mu < n.size(); ++mu) {
    FennIO::cout << " x " << n[mu];
  }
  FennIO::cout << std::endl;
  // Calling an empty std::function throws, hence the test. write_input and body are called without
  // one and must be set.
  if (after_banner) {
    after_banner();
  }

  proginfo(xml_out);
  // The callback must close each element it opens, or the blocks that follow would land inside its
  // last one. The same holds for body, since the pop after it has to close tag.
  write_input(xml_out);
  write(xml_out, "Config_info", gauge_record);
  push(xml_out, "Output_version");
  write(xml_out, "out_version", out_version);
  pop(xml_out);
  MesPlq(xml_out, "Observables", u);

  body(u);

  pop(xml_out);
  swatch.stop();
  FennIO::cout << name << ": total time = " << swatch.getTimeInSeconds() << " secs" << std::endl;
  FennIO::cout << name << ": ran successfully" << std::endl;
}

void writeSliceNorms(Fenn::XMLWriter& xml, const std::string& tag, const Fenn::LatticePropagator& q,
                     const SftMom& phases) {
  // localNorm2 reduces each site to one number and sumMulti adds these up per subset, giving one
  // entry per time slice.
  const Fenn::multi1d<Fenn::Real> s = Fenn::sumMulti(Fenn::localNorm2(q), phases.sliceSet());
  Fenn::multi1d<double> norms(s.size());
  for (int t = 0; t < s.size(); ++t) {
    norms[t] = s[t].elem().elem().elem().elem();
  }
  write(xml, tag, norms);
}

void writePairHeaders(Fenn::XMLWriter& xml, const AllSinkProps_t& s) {
  write(xml, "First_forward_prop", s.sink_prop_1.prop_header);
  write(xml, "Second_forward_prop", s.sink_prop_2.prop_header);
}

// phases must be built for the pair's decay direction, since its slice set decides which sites are
// added together.
void writePairNorms(Fenn::XMLWriter& xml, const AllSinkProps_t& s, const SftMom& phases) {
  writeSliceNorms(xml, "forward_prop_corr_1", storedProp(s.sink_prop_1.quark_propagator_id), phases);
  writeSliceNorms(xml, "forward_prop_corr_2", storedProp(s.sink_prop_2.quark_propagator_id), phases);
}

void writePairTypes(Fenn::XMLWriter& xml, const AllSinkProps_t& s) {
  const SinkPropContainer_t& a = s.sink_prop_1;
  const SinkPropContainer_t& b = s.sink_prop_2;
  FennIO::cout << "Source_type_1 = " << a.source_type << std::endl;
  FennIO::cout << "Sink_type_1 = " << a.sink_type << std::endl;
  FennIO::cout << "Source_type_2 = " << b.source_type << std::endl;
  FennIO::cout << "Sink_type_2 = " << b.sink_type << std::endl;
  write(xml, "source_type_1", a.source_type);
  write(xml, "source_disp_type_1", a.source_disp_type);
  write(xml, "sink_type_1", a.sink_type);
  write(xml, "sink_disp_type_1", a.sink_disp_type);
  write(xml, "source_type_2", b.source_type);
  write(xml, "source_disp_type_2", b.source_disp_type);
  write(xml, "sink_type_2", b.sink_type);
  write(xml, "sink_disp_type_2", b.sink_disp_type);
}

// The pair should have passed checkPair before this, because "t0" and the returned kinds are taken
// from the first propagator alone and stand for both.
std::pair<std::string, std::string> writePairBookkeeping(Fenn::XMLWriter& xml, const AllSinkProps_t& s,
                                                         const SftMom& phases) {
  write(xml, "Mass_1", s.sink_prop_1.Mass);
  write(xml, "Mass_2", s.sink_prop_2.Mass);
  write(xml, "t0", s.sink_prop_1.prop_header.source_header.t_source);

  push(xml, "Forward_prop_headers");
  writePairHeaders(xml, s);
  pop(xml);

  push(xml, "Forward_prop_correlator");
  writePairNorms(xml, s, phases);
  pop(xml);

  push(xml, "SourceSinkType");
  writePairTypes(xml, s);
  pop(xml);

  // The kinds are worked out after the blocks above are written, so an unsupported type ends the
  // job only at this point.
  const std::string source_kind = sourceKind(s.sink_prop_1.source_type);
  const std::string sink_kind = sinkKind(s.sink_prop_1.sink_type);
  FennIO::cout << "Source type = " << source_kind << std::endl;
  FennIO::cout << "Sink type = " << sink_kind << std::endl;
  return {source_kind, sink_kind};
}

} // namespace Tamrik::SpectrumProps
