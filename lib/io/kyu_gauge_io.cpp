/*
 * Transfers a gauge field as a sequence of whole-lattice blocks of reals. The reader and the
 * writer run the same loop nest, and since the file holds no index, that nest is the file layout:
 * a change in one must be matched in the other.
 */
#include "io/kyu_gauge_io.h"

#include <cstdint>

#include "fenn/components.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/lattice_io.h"
#include "fenn/layout.h"
#include "io/site_order_io.h"

namespace Tamrik {

void readKYU(Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const std::string& path) {
  requireLinks("readKYU", u);
  Fenn::BinaryReader bin(path);
  const std::uint64_t vol = static_cast<std::uint64_t>(Fenn::Layout::vol());
  // The count is formed in 64 bits from the first factor on. With 4 x 9 x 2 = 72 reals of 8 bytes,
  // a site takes 576 bytes, so a 4^4 lattice needs 147456.
  requireLength("readKYU", path, fileLength(bin),
                static_cast<std::uint64_t>(Fenn::Nd) * Fenn::Nc * Fenn::Nc * 2 * vol * 8,
                "a KYU gauge field of this lattice");
  Fenn::LatticeReal re;
  Fenn::LatticeReal im;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    for (int b = 0; b < Fenn::Nc; ++b) {
      for (int a = 0; a < Fenn::Nc; ++a) {
        Fenn::read(bin, re);
        Fenn::read(bin, im);
        Fenn::pokeColor(u[mu], Fenn::cmplx(re, im), a, b);
      }
    }
  }
  bin.close();
}

void writeKYU(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const std::string& path) {
  requireLinks("writeKYU", u);
  Fenn::BinaryWriter bin(path);
  Fenn::LatticeComplex z;
  Fenn::LatticeReal part;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    for (int b = 0; b < Fenn::Nc; ++b) {
      for (int a = 0; a < Fenn::Nc; ++a) {
        z = Fenn::peekColor(u[mu], a, b);
        part = Fenn::real(z);
        Fenn::write(bin, part);
        part = Fenn::imag(z);
        Fenn::write(bin, part);
      }
    }
  }
  bin.close();
  if (bin.fail()) {
    FennIO::cerr << "writeKYU: error writing file " << path << std::endl;
    Fenn::Fenn_abort(1);
  }
}

} // namespace Tamrik
