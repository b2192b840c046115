#pragma once
// What SEQSOURCE and SEQPROP_TEST share: the job-ending error line, the
// written list of ids, the forward propagators taken from the named-object
// map with their headers, and the time-slice norms of propagators
// (collective).

#include "fenn/builders.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/reduce.h"
#include "fenn/xml.h"
#include "fenn/xml_scalars.h"
#include "init/named_obj.h"
#include "io/record_xml_io.h"
#include "util/ft/sftmom.h"

#include <functional>
#include <string>
#include <typeinfo>

namespace Tamrik::SeqMeasCommon {

// Every node detects these errors alike; the primary node prints the line.
[[noreturn]] inline void fail(const std::string& text) {
  FennIO::cerr << text << std::endl;
  Fenn::Fenn_abort(1);
}

// A tag with one "elem" per id.
inline void writeIds(Fenn::XMLWriter& xml, const std::string& path, const Fenn::multi1d<std::string>& ids) {
  push(xml, path);
  for (int i = 0; i < ids.size(); ++i) {
    write(xml, "elem", ids[i]);
  }
  pop(xml);
}

// Per time slice of the projection, the global sum of the local norm.
inline Fenn::multi1d<Fenn::Real> sliceNorms(const Fenn::LatticePropagator& q, const SftMom& phases) {
  const auto sums = Fenn::sumMulti(Fenn::localNorm2(q), phases.sliceSet());
  Fenn::multi1d<Fenn::Real> corr(sums.size());
  for (int t = 0; t < sums.size(); ++t) {
    corr[t] = sums[t].elem().elem().elem().elem();
  }
  return corr;
}

// The propagators stored under ids, each in an "elem" of the group
// Forward_prop_infos, where header reads its record (and writes what it
// shows of it). No ids end the job after "<who>: sanity error: ", a wrong
// type after "<who>: caught dynamic cast error", a map or header error
// after "<who><map_error><reason>".
inline void forwardProps(
    const std::string& who, const Fenn::multi1d<std::string>& ids, const std::string& map_error,
    Fenn::XMLWriter& xml_out,
    const std::function<void(const std::string&, ForwardProp_t&, Fenn::XMLWriter&)>& header,
    Fenn::multi1d<Fenn::LatticePropagator>& props, Fenn::multi1d<ForwardProp_t>& headers) {
  const int nprops = ids.size();
  if (nprops == 0) {
    fail(who + ": sanity error: ");
  }
  props.resize(nprops);
  headers.resize(nprops);
  NamedObjectMap& map = TheNamedObjectMap::Instance();
  push(xml_out, "Forward_prop_infos");
  for (int i = 0; i < nprops; ++i) {
    push(xml_out, "elem");
    try {
      props[i] = map.getData<Fenn::LatticePropagator>(ids[i]);
      header(ids[i], headers[i], xml_out);
    } catch (const std::bad_cast&) {
      fail(who + ": caught dynamic cast error");
    } catch (const std::string& e) {
      fail(who + map_error + e);
    }
    pop(xml_out);
  }
  pop(xml_out);
}

// The group Forward_prop_correlators: per propagator an "elem" with its
// forward_prop_corr (see sliceNorms).
inline void writeForwardCorrelators(Fenn::XMLWriter& xml_out, const Fenn::multi1d<Fenn::LatticePropagator>& props,
                                    const SftMom& phases) {
  push(xml_out, "Forward_prop_correlators");
  for (int i = 0; i < props.size(); ++i) {
    push(xml_out, "elem");
    write(xml_out, "forward_prop_corr", sliceNorms(props[i], phases));
    pop(xml_out);
  }
  pop(xml_out);
}

} // namespace Tamrik::SeqMeasCommon
