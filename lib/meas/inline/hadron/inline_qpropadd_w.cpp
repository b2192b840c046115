/*
 * Adds two stored propagators, each with a real weight, and stores the result as a new named
 * object. The parameter constructor reads the weights and the three ids; operator() copies both
 * inputs out of the map, forms the sum in a local field, tests it, builds the record and only then
 * creates the entry. Because of that order, a missing input or a sum that is not finite leaves
 * nothing new in the map.
 */
#include "meas/inline/hadron/inline_qpropadd_w.h"

#include <sstream>
#include <typeinfo>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/xml_scalars.h"
#include "init/named_obj.h"
#include "meas/inline/hadron/inline_shell.h"
#include "meas/inline/hadron/prop_meas_common.h"
#include "meas/inline/inline_factory.h"

namespace Tamrik::InlineQpropAddEnv {

const std::string name = "QPROPADD";

namespace {
bool registered = false;
}

bool registerAll() {
  return registerInlineMeasurement(registered, name, createInlineMeasurement<InlineMeas, Params>);
}

// The braces follow the member order of NamedObject_t, so a change of that order has to be made
// here too.
Params::Params() : run_frequency(0), named_obj{0.0, "", 0.0, "", ""} {}

Params::Params(Fenn::XMLReader& xml_in, const std::string& path) {
  try {
    Fenn::XMLReader paramtop(xml_in, path);
    run_frequency = InlineShell::readFrequency(paramtop);
    Fenn::XMLReader objtop(paramtop, "NamedObject");
    Fenn::read(objtop, "factorA", named_obj.factorA);
    Fenn::read(objtop, "propA", named_obj.propA);
    Fenn::read(objtop, "factorB", named_obj.factorB);
    Fenn::read(objtop, "propB", named_obj.propB);
    Fenn::read(objtop, "propApB", named_obj.propApB);
  } catch (const std::string& e) {
    FennIO::cerr << "Params"
                 << ": Caught Exception reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void Params::writeXML(Fenn::XMLWriter& xml_out, const std::string& path) const {
  push(xml_out, path);
  push(xml_out, "NamedObject");
  write(xml_out, "factorA", named_obj.factorA);
  write(xml_out, "propA", named_obj.propA);
  write(xml_out, "factorB", named_obj.factorB);
  write(xml_out, "propB", named_obj.propB);
  write(xml_out, "propApB", named_obj.propApB);
  // The first pop closes NamedObject, the second the element named by path.
  pop(xml_out);
  pop(xml_out);
}

void InlineMeas::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  NamedObjectMap& map = TheNamedObjectMap::Instance();
  push(xml_out, "qpropadd");
  write(xml_out, "update_no", update_no);
  FennIO::cout << "QPROPADD: propagator transformation utility" << std::endl;
  params.writeXML(xml_out, "Input");

  Fenn::XMLBufferWriter file_xml, record_xml;
  // Three full lattice fields are held here at once, on top of the entries in the map. The stored
  // inputs are only read.
  Fenn::LatticePropagator propA, propB, propApB;
  FennIO::cout << "Snarf the props from a named buffer" << std::endl;
  PropMeas::guarded(name, ": caught dynamic cast error", ": error extracting source_header: ", [&] {
    propA = map.getData<Fenn::LatticePropagator>(params.named_obj.propA);
    map.get(params.named_obj.propA).getFileXML(file_xml);
    map.get(params.named_obj.propA).getRecordXML(record_xml);
    propB = map.getData<Fenn::LatticePropagator>(params.named_obj.propB);
  });

  // The double weights become Fenn::Real first, so they take on that type's precision. The sum is
  // formed component by component: with factorA = 0.5 and factorB = -0.5, values 3 in propA and 1
  // in propB give 1.5 - 0.5 = 1.
  propApB = Fenn::Real(params.named_obj.factorA) * propA + Fenn::Real(params.named_obj.factorB) * propB;
  // Factors that overflow the sum would store and pass on an infinite or
  // undefined propagator.
  if (!PropMeas::allFinite(propApB)) {
    FennIO::cerr << name
                 << ": factorA * propA + factorB * propB holds values that are not finite numbers "
                    "(factorA = "
                 << params.named_obj.factorA << ", factorB = " << params.named_obj.factorB << ")"
                 << std::endl;
    Fenn::Fenn_abort(1);
  }

  // The result carries propA's headers; the record says that it is a sum,
  // and of what, so it cannot pass as propA itself.
  Fenn::XMLBufferWriter sum;
  push(sum, "QpropAdd");
  write(sum, "factorA", params.named_obj.factorA);
  write(sum, "propA", params.named_obj.propA);
  write(sum, "factorB", params.named_obj.factorB);
  write(sum, "propB", params.named_obj.propB);
  pop(sum);
  // Works on the text of both documents. A record rooted at SinkSmear keeps that root, so code
  // that reads /SinkSmear still finds the headers of propA.
  const std::string record = PropMeas::appendToRoot(record_xml.printCurrentContext(), sum.printCurrentContext());

  FennIO::cout << "Attempt to store sequential source" << std::endl;
  PropMeas::guarded(name, ": dynamic cast error", ": error storing seqsource: ", [&] {
    // The joined record is text and has to be parsed before setRecordXML can take it. This stands
    // ahead of create, so a record that does not parse throws while the map is still unchanged.
    std::istringstream record_s(record);
    Fenn::XMLReader record_in(record_s);
    map.create<Fenn::LatticePropagator>(params.named_obj.propApB);
    // create only makes the entry; the sum is assigned into it here, and the two XMLs follow.
    map.getData<Fenn::LatticePropagator>(params.named_obj.propApB) = propApB;
    map.get(params.named_obj.propApB).setFileXML(file_xml);
    map.get(params.named_obj.propApB).setRecordXML(record_in);
    FennIO::cout << "Propagator sum successfully stored" << std::endl;
  });

  pop(xml_out);
  FennIO::cout << "QpropAdd ran successfully" << std::endl;
}

} // namespace Tamrik::InlineQpropAddEnv
