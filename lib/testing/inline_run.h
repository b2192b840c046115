// What the tests of inline measurements share: a gauge field (given, or
// random and perhaps gauge transformed) stored under an id with stand-in
// file and record XML, one measurement element run
// through the factory, and a writer's text on every node. Running and the
// text are collective.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "fenn/broadcast.h"
#include "fenn/lattice.h"
#include "fenn/xml.h"
#include "init/handle.h"
#include "init/named_obj.h"
#include "meas/inline/inline_factory.h"
#include "physics_fixture.h"

namespace inline_run {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

// The unit field: every link the identity.
inline Gauge unitGauge() {
  Gauge u(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu)
    u[mu] = 1.0;
  return u;
}

// u stored under id, unless id is stored already.
inline void storeGauge(const std::string& id, const Gauge& u) {
  auto& map = Tamrik::TheNamedObjectMap::Instance();
  if (map.contains(id))
    return;
  map.create<Gauge>(id);
  map.getData<Gauge>(id) = u;
  Fenn::XMLBufferWriter file, record;
  push(file, "gauge");
  write(file, "id", 0);
  pop(file);
  push(record, "Made");
  write(record, "by", "test");
  pop(record);
  map.get(id).setFileXML(file);
  map.get(id).setRecordXML(record);
}

// A random gauge field of seed under id, or its gauge transform by
// transform_seed when that is not 0; unless id is stored already.
inline void storeGauge(std::uint64_t seed, const std::string& id = "g", std::uint64_t transform_seed = 0) {
  if (Tamrik::TheNamedObjectMap::Instance().contains(id))
    return;
  Gauge u;
  physics_test::randomGauge(u, seed);
  if (transform_seed != 0) {
    const Gauge plain = u;
    physics_test::transformLinks(u, plain, transform_seed);
  }
  storeGauge(id, u);
}

// The text a writer holds (on the primary node), on every node.
inline std::string textOf(const Fenn::XMLBufferWriter& w) {
  std::string s = w.str();
  Fenn::Internal::broadcast_str(s);
  return s;
}

// Runs one measurement element "/elem"; its output, in a group "out", as
// text on every node.
inline std::string run(const std::string& element) {
  std::istringstream is(element);
  Fenn::XMLReader xml(is);
  Tamrik::Handle<Tamrik::AbsInlineMeasurement> m;
  Tamrik::read(xml, "/elem", m);
  Fenn::XMLBufferWriter out;
  push(out, "out");
  (*m)(0, out);
  pop(out);
  return textOf(out);
}

} // namespace inline_run
