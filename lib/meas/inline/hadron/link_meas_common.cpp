/*
 * Supplies the common steps of measurements that compute building blocks from propagators and
 * gauge links: checking parameters, fetching fields from the named-object map, naming output files
 * and reporting to a text file and XML. The parameter and pattern checks throw std::string, while
 * the steps that fetch data end the run through fail. openBlock leaves an XML group open that
 * closeRun closes, so the two belong together around the others. gaugeBlock returns the links
 * after the fermion state has been applied, and forwardBlock fills the forward propagator with its
 * headers.
 */
#include "meas/inline/hadron/link_meas_common.h"

#include "fenn/console.h" // before named_obj.h, which uses it
#include "init/named_obj.h"

#include "actions/ferm/fermstates/fermstates_w.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/reduce.h"
#include "meas/glue/mesplq.h"
#include "meas/hadron/BuildingBlocks_w.h"
#include "meas/inline/inline_factory.h"
#include "util/ft/sftmom.h"
#include "util/info/proginfo.h"
#include "fenn/xml_scalars.h"
#include "init/handle.h"

#include <exception>
#include <sstream>
#include <typeinfo>
#include <vector>

namespace Tamrik::LinkMeas {

// checkedDecay and flavorList would hand back an invalid value if this returned, so they depend on
// the abort ending the run.
void fail(const std::string& text) {
  FennIO::cerr << text << std::endl;
  Fenn::Fenn_abort(1);
}

GroupXML_t nullFermState() {
  return CreateFermStateEnv::nullXMLGroup();
}

// The group is optional: without a "FermState" tag the null group is used, the same one
// nullFermState gives. When present, its "Name" entry becomes the id that later selects the
// factory product.
GroupXML_t readFermState(Fenn::XMLReader& paramtop) {
  if (paramtop.count("FermState") != 0) {
    return readXMLGroup(paramtop, "FermState", "Name");
  }
  return CreateFermStateEnv::nullXMLGroup();
}

int readNonNegative(Fenn::XMLReader& paramtop, const std::string& key) {
  int v = 0;
  Fenn::read(paramtop, key, v);
  if (v < 0) {
    // The sum is a std::string, so handlers for const std::string& catch it; throwing a bare
    // literal would pass them by.
    throw key + " = " + std::to_string(v) + " is negative";
  }
  return v;
}

int readLinksMax(Fenn::XMLReader& paramtop) {
  const int v = readNonNegative(paramtop, "links_max");
  // 65535 is still accepted and 65536 is refused; negative values have already thrown in
  // readNonNegative.
  if (v > 65535) {
    throw std::string("links_max = ") + std::to_string(v) + " does not fit 16 bits";
  }
  return v;
}

// Copies the stored gauge field, builds the fermion state the group describes on that copy, and
// returns the state's links. The stored object is not replaced. gauge_xml receives the record XML
// of the stored field, not a description of the modified links.
Gauge stateLinks(const std::string& name, const std::string& gauge_id, const GroupXML_t& group,
                 Fenn::XMLBufferWriter& gauge_xml, bool print_cfs, bool catch_generic) {
  NamedObjectMap& map = TheNamedObjectMap::Instance();
  // Declared outside body because the handles to the state die when body ends, while the links
  // must survive for the return.
  Gauge u;
  auto body = [&] {
    u = map.getData<Gauge>(gauge_id);
    map.get(gauge_id).getRecordXML(gauge_xml);
    if (print_cfs) {
      FennIO::cout << "cfs=XX" << group.xml << "XX" << std::endl;
    }
    std::istringstream is(group.xml);
    Fenn::XMLReader statetop(is);
    Handle<CreateFermStateW> cfs(TheCreateFermStateFactory::Instance().createObject(group.id, statetop, group.path));
    Handle<FermState<Fenn::LatticeFermion, GaugeLinks, GaugeLinks>> state((*cfs)(u));
    u = state->getLinks();
  };
  try {
    // With catch_generic set, the inner try passes bad_cast and strings on to the outer handlers,
    // which have their own messages, and stops the run on anything else. Without it, other
    // exception types leave this function.
    if (catch_generic) {
      try {
        body();
      } catch (const std::bad_cast&) {
        throw;
      } catch (const std::string&) {
        throw;
      } catch (...) {
        fail(name + ": caught generic exception ");
      }
    } else {
      body();
    }
  } catch (const std::bad_cast&) {
    fail(name + ": caught dynamic cast error");
  } catch (const std::string& e) {
    fail(name + ": map call failed: " + e);
  }
  return u;
}

// Fills the fields of out one after another. A bad cast or a thrown string ends the run, so in
// those cases no caller goes on with a half-filled result.
void forwardProp(const std::string& name, const std::string& id, Forward& out) {
  NamedObjectMap& map = TheNamedObjectMap::Instance();
  try {
    out.F = map.getData<Fenn::LatticePropagator>(id);
    map.get(id).getFileXML(out.file_xml);
    map.get(id).getRecordXML(out.record_xml);
    // The record is fetched a second time into a local reader, from which the two headers are
    // parsed; out.record_xml is kept for the echo in forwardBlock.
    Fenn::XMLReader record;
    map.get(id).getRecordXML(record);
    Tamrik::read(record, "/Propagator/ForwardProp", out.prop_header);
    Tamrik::read(record, "/Propagator/PropSource", out.source_header);
  } catch (const std::bad_cast&) {
    fail(name + ": caught dynamic cast error");
  } catch (const std::string& e) {
    fail(name + ": forward prop: error message: " + e);
  }
}

void storedProp(const std::string& name, const StoredNames& names, const std::string& id, Fenn::TextWriter& txt,
                Fenn::XMLWriter& xml_out, const std::function<void(Fenn::XMLReader&)>& header,
                const std::function<void(Fenn::XMLWriter&)>& extra, Fenn::LatticePropagator& P) {
  NamedObjectMap& map = TheNamedObjectMap::Instance();
  // Direction 3 is time, so the subsets of this object are the time slices; it is used for nothing
  // but the norm check.
  const SftMom check_phases(0, true, 3);
  try {
    P = map.getData<Fenn::LatticePropagator>(id);
    Fenn::XMLReader file_xml, record_xml;
    map.get(id).getFileXML(file_xml);
    map.get(id).getRecordXML(record_xml);
    // The caller's header parser runs before any output, so a string it throws ends the run
    // without a half-written XML group.
    header(record_xml);
    const Fenn::multi1d<Fenn::Real> check = Fenn::sumMulti(Fenn::localNorm2(P), check_phases.sliceSet());
    // The text report shows the norm of slice 0 alone; the XML below gets the values of all
    // slices.
    txt << names.label << " check = " << static_cast<double>(check[0].elem().elem().elem().elem()) << "\n";
    txt.flush();
    push(xml_out, names.tag);
    write(xml_out, names.prefix + "Id", id);
    // The caller's own elements land between the id and the XML echoes. The other tags are built
    // from the prefix: "Seq" would give SeqId, SeqXML, SeqRecordXML and SeqCheck.
    extra(xml_out);
    write(xml_out, names.prefix + "XML", file_xml);
    write(xml_out, names.prefix + "RecordXML", record_xml);
    write(xml_out, names.prefix + "Check", check);
    pop(xml_out);
  } catch (const std::bad_cast&) {
    fail(name + ": caught dynamic cast error");
  } catch (const std::string& e) {
    fail(name + ": " + names.what + ": error message: " + e);
  }
}

// The code is the position in the table, so U is 0, S is 2 and T is 5; reordering the table would
// change the codes. The match is exact: "u" or an empty tag gives -1, which flavorList turns into
// an abort.
int flavorCode(const std::string& tag) {
  static const char* const tags[] = {"U", "D", "S", "C", "B", "T"};
  for (int i = 0; i < 6; ++i) {
    if (tag == tags[i]) {
      return i;
    }
  }
  return -1;
}


namespace {

// Positions of the six placeholders, or fewer when the pattern is short of
// them.
std::vector<std::size_t> placeholders(const std::string& pattern, bool& in_order) {
  std::vector<std::size_t> at;
  in_order = true;
  // Stopping one short keeps pattern[i + 1] in range, and writing i + 1 on the left avoids the
  // unsigned wrap that size() - 1 would have for an empty pattern.
  for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
    // A percent sign followed by another character is plain text. "%%" is no escape: in "%%c" the
    // second sign still starts a placeholder.
    if (pattern[i] != '%') continue;
    const char k = pattern[i + 1];
    if (k != 'c' && k != 'd') continue;
    // An even number found so far calls for %c, an odd one for %d. "%c%d%c%d%c%d" yields positions
    // 0, 2, 4, 6, 8, 10; a pattern starting with %d clears in_order at once. A seventh placeholder
    // is still recorded, but clears the flag too.
    const char want = (at.size() % 2 == 0) ? 'c' : 'd';
    if (k != want || at.size() >= 6) in_order = false;
    at.push_back(i);
    ++i;
  }
  return at;
}

} // namespace

void checkFileNamePattern(const std::string& pattern) {
  bool in_order = false;
  const std::vector<std::size_t> at = placeholders(pattern, in_order);
  // Both tests are needed: a pattern with just "%c%d" is in order but too short.
  if (!in_order || at.size() != 6) {
    throw "BBFileNamePattern = " + pattern +
          " must hold the placeholders %c %d %c %d %c %d (sign and size of three momentum components), in this "
          "order, and no other %c or %d";
  }
}

// Replaces the placeholders by hand, without printf, so other percent signs in the pattern are
// copied as they are. mom must have at least three components.
std::string fileName(const std::string& pattern, const Fenn::multi1d<int>& mom) {
  checkFileNamePattern(pattern);
  // The last component comes first. Pattern "q%c%d_%c%d_%c%d" with momentum (1, 0, -2) gives
  // "q-2_+0_+1".
  const int order[3] = {mom[2], mom[1], mom[0]};
  std::string out;
  int n = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 'c' || pattern[i + 1] == 'd')) {
      // Two placeholders share one component, so n = 0..5 maps to 0, 0, 1, 1, 2, 2. The pattern
      // check above guarantees that n never goes past 5 here.
      const int q = order[n / 2];
      if (pattern[i + 1] == 'c') {
        // Zero counts as positive and is written "+0".
        out += q >= 0 ? '+' : '-';
      } else {
        out += std::to_string(q >= 0 ? q : -q);
      }
      ++n;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

void writeObservables(Fenn::TextWriter& txt, Fenn::XMLWriter& xml_out, const Gauge& u) {
  Fenn::Real w_plaq, s_plaq, t_plaq, link;
  MesPlq(u, w_plaq, s_plaq, t_plaq, link);
  // The chain of elem() calls strips the nested lattice types down to the plain number, so text
  // and XML get ordinary doubles.
  const double w = w_plaq.elem().elem().elem().elem();
  const double s = s_plaq.elem().elem().elem().elem();
  const double t = t_plaq.elem().elem().elem().elem();
  const double l = link.elem().elem().elem().elem();
  txt << "basic gauge field observables" << "\n";
  txt << "average plaquette            = " << w << "\n";
  txt << "average space-like plaquette = " << s << "\n";
  txt << "average time-like plaquette  = " << t << "\n";
  txt << "average link trace           = " << l << "\n";
  push(xml_out, "Observables");
  write(xml_out, "ave_plaq", w);
  write(xml_out, "ave_spacelike_plaq", s);
  write(xml_out, "ave_timelike_plaq", t);
  write(xml_out, "ave_link_trace", l);
  pop(xml_out);
}

void finishReport(Fenn::TextWriter& txt, const std::string& name, const std::string& path) {
  txt << "\n" << "FINISHED" << "\n" << "\n";
  // Output is buffered, so a write error may show only after the flush. Closing can fail as well,
  // hence the second test; either failure ends the run instead of leaving a truncated report
  // unnoticed.
  txt.flush();
  if (txt.fail()) {
    Fenn::Fenn_error_exit("%s: writing report file %s failed", name.c_str(), path.c_str());
  }
  txt.close();
  if (txt.fail()) {
    Fenn::Fenn_error_exit("%s: closing report file %s failed", name.c_str(), path.c_str());
  }
}


bool registerWithStates(bool& registered, const std::string& name,
                        AbsInlineMeasurement* (*creator)(Fenn::XMLReader&, const std::string&)) {
  // The fermion-state registration goes along because stateLinks looks up its state in that
  // factory by id.
  return registerInlineMeasurement(registered, name, creator, {CreateFermStateEnv::registerAll});
}

void openBlock(Fenn::XMLWriter& xml_out, const std::string& tag, unsigned long update_no, const std::string& title) {
  // This group stays open on return; the pop at the start of closeRun matches it, so code in
  // between must balance its own pushes.
  push(xml_out, tag);
  write(xml_out, "update_no", update_no);
  const Fenn::multi1d<int>& size = Fenn::Layout::lattSize();
  FennIO::cout << " " << title << std::endl;
  // The first extent is printed outside the loop so that " x " stands only between numbers, as in
  // "16 x 16 x 16 x 32".
  FennIO::cout << "     volume: " << size[0];
  for (int mu = 1; mu < size.size(); ++mu) {
    FennIO::cout << " x " << size[mu];
  }
  FennIO::cout << std::endl;
}

void writeProgramInfo(Fenn::XMLWriter& xml_out, int out_version) {
  proginfo(xml_out);
  push(xml_out, "Output_version");
  write(xml_out, "out_version", out_version);
  pop(xml_out);
}

void reportHead(Fenn::TextWriter& txt, const std::string& forward_id) {
  const Fenn::multi1d<int>& size = Fenn::Layout::lattSize();
  txt << "\n";
  // The four fixed indices require a four-dimensional lattice with time as the last direction.
  reportLine(txt, "NX", size[0]);
  reportLine(txt, "NY", size[1]);
  reportLine(txt, "NZ", size[2]);
  reportLine(txt, "NT", size[3]);
  reportLine(txt, "Forward Propagator", forward_id);
  txt << "\n";
}

void reportIds(Fenn::TextWriter& txt) {
  txt.flush();
  CVSBuildingBlocks(txt);
  txt << "CVSBuildingBlocks_hh = " << buildingBlocksId << "\n";
  txt << "\n";
}

void forwardBlock(const std::string& name, Fenn::TextWriter& txt, Fenn::XMLWriter& xml_out, const std::string& id,
                  Forward& fwd) {
  FennIO::cout << "Attempt to parse forward propagator" << std::endl;
  txt << "parsing forward propagator " << id << " ... " << "\n";
  // Flushed before the fetch, so that the report shows which propagator was being read if
  // forwardProp ends the run.
  txt.flush();
  forwardProp(name, id, fwd);
  const SftMom check_phases(0, true, 3);
  // Sums the squared norm over each time slice. The report line takes slice 0 only, while
  // FrwdPropCheck holds the whole array.
  const Fenn::multi1d<Fenn::Real> check = Fenn::sumMulti(Fenn::localNorm2(fwd.F), check_phases.sliceSet());
  txt << "forward propagator check = " << static_cast<double>(check[0].elem().elem().elem().elem()) << "\n";
  txt.flush();
  push(xml_out, "ForwardProp");
  write(xml_out, "FrwdPropId", id);
  write(xml_out, "FrwdPropXML", fwd.file_xml);
  write(xml_out, "FrwdPropRecordXML", fwd.record_xml);
  write(xml_out, "FrwdPropCheck", check);
  pop(xml_out);
  FennIO::cout << "Forward propagator successfully parsed" << std::endl;
  txt << "finished parsing forward propagator " << id << "\n";
  txt.flush();
}

void reportSettings(Fenn::TextWriter& txt, Fenn::XMLWriter& xml_out, int links_max, int mom2_max, bool canonical,
                    bool time_reverse, std::optional<bool> translate, const std::string& out_file) {
  reportLine(txt, "Maximum Number of Links", links_max);
  reportLine(txt, "Maximum Spatial Momentum Squared", mom2_max);
  reportLine(txt, "Filename Canonicalization", canonical);
  reportLine(txt, "Time reverse building blocks", time_reverse);
  // This tests whether a value is present, not whether it is true: a contained false is still
  // reported, and only an empty optional drops the line.
  if (translate) {
    reportLine(txt, "Translate building blocks", *translate);
  }
  reportLine(txt, "Text Output File Name", out_file);
  txt << "\n";
  reportIds(txt);
  writeProgramInfo(xml_out, 2);
}

Gauge gaugeBlock(const std::string& name, Fenn::TextWriter& txt, Fenn::XMLWriter& xml_out, const std::string& gauge_id,
                 const GroupXML_t& cfs, bool print_cfs, bool catch_generic,
                 const std::function<void(Fenn::XMLWriter&)>& echo) {
  txt << "Attempt to initialize the gauge field" << "\n";
  txt.flush();
  Fenn::XMLBufferWriter gauge_xml;
  // The links are fetched before echo runs, so a failure here leaves neither the parameter echo
  // nor Config_info in the XML.
  Gauge u = stateLinks(name, gauge_id, cfs, gauge_xml, print_cfs, catch_generic);
  echo(xml_out);
  write(xml_out, "Config_info", gauge_xml);
  // The plaquettes are measured on the links of the fermion state, so they can differ from those
  // of the stored field that Config_info describes.
  writeObservables(txt, xml_out, u);
  return u;
}

// Hands the value back unchanged when it is valid, so the check can wrap the expression where the
// direction is used.
int checkedDecay(const std::string& name, const std::string& what, int j_decay) {
  if (j_decay < 0 || j_decay >= Fenn::Nd) {
    fail(name + ": the " + what + "'s j_decay = " + std::to_string(j_decay) + " is outside 0..3");
  }
  return j_decay;
}

// Wraps one gamma index in a list of length one; 0 and 15 are the outermost values accepted.
Fenn::multi1d<int> gammaList(const std::string& who, int gamma) {
  if (gamma < 0 || gamma > 15) {
    FennIO::cerr << who << ": Gamma insertion out of bounds: " << gamma << std::endl;
    Fenn::Fenn_abort(1);
  }
  Fenn::multi1d<int> gammas(1);
  gammas[0] = gamma;
  return gammas;
}

Fenn::multi1d<int> flavorList(const std::string& name, const std::string& tag) {
  Fenn::multi1d<int> flavors(1);
  flavors[0] = flavorCode(tag);
  if (flavors[0] < 0) {
    fail(name + ": invalid flavor tag = " + tag + ", should be one of U,D,S,C,T,B");
  }
  return flavors;
}

// The table has a single row, and column m belongs to momentum m in the numbering of phases.
// fileName checks the pattern on each call, so a bad one throws at the first momentum.
Fenn::multi2d<std::string> blockFileNames(const std::string& pattern, const SftMom& phases) {
  const int nmom = phases.numMomenta();
  Fenn::multi2d<std::string> names(1, nmom);
  for (int m = 0; m < nmom; ++m) {
    names(0, m) = fileName(pattern, phases.momentum(m));
  }
  return names;
}

void timedKernel(Fenn::TextWriter& txt, const std::string& done, const std::string& sep,
                 const std::function<void()>& kernel) {
  Fenn::StopWatch watch;
  watch.reset();
  txt << "calculating building blocks" << "\n";
  txt.flush();
  FennIO::cout << "calculating building blocks" << std::endl;
  // The clock covers the kernel alone, not the report output around it. An exception from the
  // kernel passes through, and the done line is then not written.
  watch.start();
  kernel();
  watch.stop();
  txt << done << "\n";
  txt.flush();
  FennIO::cout << done << sep << watch.getTimeInSeconds() << " secs" << std::endl;
}

void closeRun(Fenn::TextWriter& txt, Fenn::XMLWriter& xml_out, const std::string& name, const std::string& path,
              Fenn::StopWatch& swatch) {
  pop(xml_out);
  // The report is finished before success is announced, because finishReport ends the run when
  // writing or closing fails. swatch must have been started by the caller.
  finishReport(txt, name, path);
  swatch.stop();
  FennIO::cout << name << ": total time = " << swatch.getTimeInSeconds() << " secs" << std::endl;
  FennIO::cout << name << ": ran successfully" << std::endl;
}

} // namespace Tamrik::LinkMeas
