/*
 * Writes a stored gauge field to an archive after checking that the format can represent it. The
 * run fetches the field from the named-object map, requireSU3 tests the number of link fields and,
 * through inSU3, each link on each node, and a copy then goes to the archive writer. A refusal is
 * a thrown string, which runFrame prints before ending the job. Because the check comes before the
 * timed write, it leaves no partial file and does not count in the reported time.
 */
#include "meas/inline/io/inline_nersc_write_obj.h"

#include <cmath>

#include "fenn/dims.h"
#include "fenn/evaluate.h"
#include "fenn/layout.h"
#include "fenn/nersc.h"
#include "fenn/reduce.h"
#include "init/named_obj.h"
#include "meas/inline/inline_factory.h"
#include "util/gauge/su3_site.h"

namespace Tamrik {

namespace {
const NamedObjIO::Keys keys{.object_type = false};
}

InlineNERSCWriteNamedObjParams::InlineNERSCWriteNamedObjParams(Fenn::XMLReader& xml_in,
                                                               const std::string& path) {
  NamedObjIO::readParams("InlineNERSCWriteNamedObjParams", xml_in, path, keys, *this);
}

void InlineNERSCWriteNamedObjParams::write(Fenn::XMLWriter& xml_out,
                                           const std::string& path) const {
  NamedObjIO::writeParams(xml_out, path, keys, *this);
}

namespace {

// Links farther than this from SU(3) would not survive the archive: the
// third row rebuilt on reading would differ from the one written, and the
// reader's plaquette check would refuse the file.
constexpr double su3_tolerance = 1e-5;

// Tests two conditions, since unitarity alone is not enough. The matrix diag(1, 1, -1) gives
// adj(m) * m = 1 and dev = 0, but its determinant is -1, so det_dev = 2 and it fails. A unit
// matrix scaled by 1.00001 has dev of about 2e-5 and fails on the first condition.
bool inSU3(const Fenn::ColorMatrixSite& site) {
  using namespace SU3Site;
  const Mat m = load(site);
  const Mat d = adj(m) * m - unitMat();
  double dev = 0;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // Keeps the largest modulus among the nine entries. fmax drops a NaN operand, so dev by
      // itself can stay 0 for a matrix with NaN in it.
      dev = std::fmax(dev, std::sqrt(norm2(d.elem(r, c))));
    }
  }
  // Expansion along the first row. It uses all nine elements, so a NaN in any of them reaches
  // det_dev, and the comparison below is then false.
  const Cx det = m.elem(0, 0) * (m.elem(1, 1) * m.elem(2, 2) - m.elem(1, 2) * m.elem(2, 1)) -
                 m.elem(0, 1) * (m.elem(1, 0) * m.elem(2, 2) - m.elem(1, 2) * m.elem(2, 0)) +
                 m.elem(0, 2) * (m.elem(1, 0) * m.elem(2, 1) - m.elem(1, 1) * m.elem(2, 0));
  const double det_dev = std::sqrt(norm2(det - Cx{1.0, 0.0}));
  // Written so that a NaN fails.
  return dev <= su3_tolerance && det_dev <= su3_tolerance;
}

// Every node reaches the same verdict: the count is summed over all nodes.
void requireSU3(const std::string& object_id, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  // Comes before the loop, which indexes u up to Nd - 1 and would run past the end of a shorter
  // array.
  if (u.size() != Fenn::Nd) {
    throw std::string("NERSC archives hold ") + std::to_string(Fenn::Nd) + " link fields; " +
        object_id + " has " + std::to_string(u.size()) + "\n";
  }
  int bad = 0;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    for (int i = 0; i < Fenn::Layout::sitesOnNode(); ++i) {
      if (!inSU3(u[mu].elem(i))) {
        // Counts links, not sites: a site with two bad directions adds 2.
        ++bad;
      }
    }
  }
  // Without the sum, a node with good links would go on to the collective write while another
  // throws. With 2 bad links on one node and 0 on the other, both see 2 and both throw.
  Fenn::Internal::globalSumInts(&bad, 1);
  if (bad != 0) {
    throw std::string("refusing to write ") + object_id + ": " + std::to_string(bad) +
        " links are not in SU(3) within 1e-5, and an archive of them could not be read back\n";
  }
}

} // namespace

void InlineNERSCWriteNamedObj::operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) {
  using Gauge = Fenn::multi1d<Fenn::LatticeColorMatrix>;
  NamedObjIO::runFrame(
      {InlineNERSCWriteNamedObjEnv::name, "nersc_write_named_obj", ": object writer"}, update_no,
      xml_out,
      [&] { NamedObjIO::attempt(xml_out, "Attempt to write object name = ", params.object_id); },
      [&] {
        const Gauge& stored = TheNamedObjectMap::Instance().getData<Gauge>(params.object_id);
        requireSU3(params.object_id, stored);
        // The archive writer works on this copy, so the object in the map stays out of its reach.
        Gauge local(stored.size());
        for (int i = 0; i < stored.size(); ++i) {
          local[i] = stored[i];
        }
        NamedObjIO::timed("Object successfully written: time= ",
                          [&] { Fenn::writeArchiv(local, params.file_name); });
      });
}

namespace InlineNERSCWriteNamedObjEnv {

namespace {
bool registered = false;
}

const std::string name = "NERSC_WRITE_NAMED_OBJECT";

bool registerAll() {
  return NamedObjIO::registerMeasurement(
      registered, name,
      createInlineMeasurement<InlineNERSCWriteNamedObj, InlineNERSCWriteNamedObjParams>);
}

} // namespace InlineNERSCWriteNamedObjEnv

} // namespace Tamrik
