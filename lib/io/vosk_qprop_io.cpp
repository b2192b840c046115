/*
 * Moves whole-lattice propagators and fermions between memory and raw files in the site order that
 * voskSite gives. Each entry point checks the first lattice extent before it opens the file; the
 * readers then compare the file length with the exact byte count before reading data. The
 * propagator is transposed on writing and again on reading, so a round trip gives back the same
 * matrix.
 */
#include "io/vosk_qprop_io.h"

#include <cstdint>
#include <sstream>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/xml_scalars.h"
#include "io/site_order_io.h"

namespace Tamrik {

namespace {

// A site holds 12 x 12 complex numbers, so 288 doubles or 2304 bytes; a spinor has 12, so 24
// doubles.
constexpr std::uint64_t prop_site_bytes = 288 * 8;
constexpr std::uint64_t ferm_site_bytes = 24 * 8;

double value(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}

SiteAt voskOrder() {
  return [](std::size_t k, Fenn::multi1d<int>& x) { voskSite(k, Fenn::Layout::lattSize(), x); };
}

} // namespace

void writeVoskQprop(const Fenn::LatticePropagator& q, const std::string& path,
                    const Fenn::Real& kappa) {
  requireEvenFirstExtent("writeVoskQprop", Fenn::Layout::lattSize());
  Fenn::BinaryWriter bin(path);
  const double k = value(kappa);
  bin.writeArray(reinterpret_cast<const char*>(&k), 8, 1);
  Fenn::LatticePropagator t;
  t = Fenn::transpose(q);
  writeSitesInOrder(bin, t, static_cast<std::size_t>(Fenn::Layout::vol()), voskOrder());
  bin.close();
  // Tested after close, so that one check covers the header, the sites and the closing.
  if (bin.fail()) {
    FennIO::cerr << "writeVoskQprop: error writing file " << path << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void readVoskQprop(Fenn::XMLReader& xml, Fenn::LatticePropagator& q, const std::string& path) {
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  requireEvenFirstExtent("readVoskQprop", L);
  Fenn::BinaryReader bin(path);
  // 64 bits are needed for the byte count: 32^4 sites times 2304 is 2415919104, past the range of
  // a 32-bit int.
  const std::uint64_t vol = static_cast<std::uint64_t>(Fenn::Layout::vol());
  requireLength("readVoskQprop", path, fileLength(bin), 8 + vol * prop_site_bytes,
                "a propagator of this lattice");
  double kappa = 0;
  bin.read(kappa);
  Fenn::LatticePropagator stored;
  readSitesInOrder(bin, stored, static_cast<std::size_t>(vol), voskOrder());
  q = Fenn::transpose(stored);
  bin.close();

  Fenn::XMLBufferWriter buf;
  push(buf, "vosk_prop");
  write(buf, "Kappa", kappa);
  pop(buf);
  try {
    std::istringstream is(buf.str() + "\n");
    xml.open(is);
  } catch (const std::string& e) {
    Fenn::Fenn_error_exit("Error in readvoskqprop: %s", e.c_str());
  }
}

void readVoskFerm(Fenn::LatticeFermion& psi, const std::string& path) {
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  requireEvenFirstExtent("readVoskFerm", L);
  Fenn::BinaryReader bin(path);
  const std::uint64_t vol = static_cast<std::uint64_t>(Fenn::Layout::vol());
  requireLength("readVoskFerm", path, fileLength(bin), vol * ferm_site_bytes,
                "a fermion of this lattice");
  readSitesInOrder(bin, psi, static_cast<std::size_t>(vol), voskOrder());
  bin.close();
}

} // namespace Tamrik
