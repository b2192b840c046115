/*
 * Keeps one gauge field and its two XML texts in the named-object map, with initP recording
 * whether the slot is filled. The order is set, then get as often as needed, then reset before the
 * next set. Map work runs inside guarded, which turns a bad cast or a thrown string into an abort.
 */
#include "meas/inline/io/default_gauge_field.h"

#include <typeinfo>

#include "fenn/console.h"
#include "fenn/init.h"
#include "init/named_obj.h"

namespace Tamrik::InlineDefaultGaugeField {

namespace {

using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;

const std::string private_id = "default_gauge_field";
// Separate from the map: ERASE_NAMED_OBJECT can remove the entry by its id while this stays true.
bool initP = false;

// The shared handler of the three operations.
template <class F> void guarded(const char* who, F&& body) {
  try {
    body();
  } catch (const std::bad_cast&) {
    FennIO::cerr << who << ": cast error" << std::endl;
    Fenn::Fenn_abort(1);
  } catch (const std::string& e) {
    FennIO::cerr << who << ": error message: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

} // namespace

std::string getId() {
  return private_id;
}

void set(const Gauge& u, Fenn::XMLBufferWriter& record_xml) {
  if (initP) {
    FennIO::cerr << "set"
                 << ": gauge field already initialized" << std::endl;
    Fenn::Fenn_abort(1);
  }
  guarded("set", [&] {
    Fenn::XMLBufferWriter file_xml;
    push(file_xml, "gauge");
    write(file_xml, "id", 0);
    pop(file_xml);

    Fenn::XMLBufferWriter rec_xml;
    rec_xml << record_xml;

    NamedObjectMap& map = TheNamedObjectMap::Instance();
    map.create<Gauge>(private_id);
    map.getData<Gauge>(private_id) = u;
    map.get(private_id).setFileXML(file_xml);
    map.get(private_id).setRecordXML(rec_xml);
  });
  // Reached only once the entry, its data and both XML texts are in place.
  initP = true;
}

void get(Gauge& u, Fenn::XMLBufferWriter& file_xml, Fenn::XMLBufferWriter& record_xml) {
  if (!initP) {
    FennIO::cerr << "get"
                 << ": gauge field not initialized" << std::endl;
    Fenn::Fenn_abort(1);
  }
  guarded("get", [&] {
    NamedObjectMap& map = TheNamedObjectMap::Instance();
    u = map.getData<Gauge>(private_id);
    map.get(private_id).getFileXML(file_xml);
    map.get(private_id).getRecordXML(record_xml);
  });
}

void reset() {
  // The entry may already be gone, and erasing a missing id would end the job, so contains is
  // asked first.
  if (initP && TheNamedObjectMap::Instance().contains(private_id)) {
    guarded("reset", [&] { TheNamedObjectMap::Instance().erase(private_id); });
  }
  initP = false;
}

} // namespace Tamrik::InlineDefaultGaugeField
