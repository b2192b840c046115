/*
 * Loads a CPPACS gauge file into the link fields. The magic number settles the byte order, the
 * header text gives the extents, and both must fit before the links are read in one block and
 * unpacked into u. The bytes are taken in file order, so the reads cannot be rearranged.
 */
#include "io/cppacs_gauge_io.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fenn/byteorder.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "io/site_order_io.h"

namespace Tamrik {

namespace {

constexpr int cppacs_magic = 19920410;
constexpr std::size_t text_bytes = 1020;
constexpr std::uint64_t header_bytes = 4 + text_bytes;

// Every node has read the same header and reports it alike.
[[noreturn]] void sizeMismatch(const char* what, int lattice, int file) {
  std::fprintf(stderr, "readCPPACS: %s mismatch  %d %d\n", what, lattice, file);
  Fenn::Fenn_abort(1);
}

} // namespace

void readCPPACS(CPPACSGauge_t&, Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                const std::string& path) {
  requireLinks("readCPPACS", u);
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  Fenn::BinaryReader bin(path);
  const std::uint64_t length = fileLength(bin);
  // This length check comes first so that the magic number and text are not read from a file too
  // short to hold them.
  requireHeader("readCPPACS", path, length, header_bytes);

  int magic = 0;
  bin.read(magic);
  bool reversed = false;
  if (magic != cppacs_magic) {
    FennIO::cout << "readCPPACS: magic number invalid" << std::endl;
    FennIO::cout << "Trying byte reversal" << std::endl;
    FennUtil::byte_swap(&magic, sizeof(magic), 1);
    reversed = true;
  }
  FennIO::cout << "Magic number: " << magic << std::endl;
  if (magic != cppacs_magic) {
    Fenn::Fenn_error_exit("readCPPACS: unexpected magic number");
  }
  if (reversed) {
    FennIO::cout << "Doing bytereversal on the links...\n";
  }

  std::vector<char> text(text_bytes + 1, '\0');
  bin.readArray(text.data(), 1, text_bytes);
  // NT is parsed before NS, each ended by a zero written just past its two digits so that strtol
  // stops there. With "16" at 14-15 and "32" at 17-18, NT is 32 and NS is 16. Text without a
  // number gives 0, which matches no extent.
  text[19] = '\0';
  const int NT = static_cast<int>(std::strtol(text.data() + 17, nullptr, 10));
  text[16] = '\0';
  const int NS = static_cast<int>(std::strtol(text.data() + 14, nullptr, 10));
  if (NT != L[3]) {
    sizeMismatch("NT", L[3], NT);
  }
  if (NS != L[0]) {
    sizeMismatch("NX", L[0], NS);
  }
  if (NS != L[1]) {
    sizeMismatch("NY", L[1], NS);
  }
  if (NS != L[2]) {
    sizeMismatch("NZ", L[2], NS);
  }

  // The product must be formed in 64 bits: a 48x48x48x96 lattice has 10616832 sites and needs
  // 6115295232 link bytes, more than a 32-bit int holds.
  const std::uint64_t vol = static_cast<std::uint64_t>(Fenn::Layout::vol());
  requireLength("readCPPACS", path, length, header_bytes + vol * Fenn::Nd * 18 * 8,
                "a CPPACS gauge field of this lattice");
  const std::vector<char> raw = readLexLinks(bin, 8, reversed);
  bin.close();
  unpackLexLinks(raw, 8, u);
}

void readCPPACS(Fenn::XMLReader&, Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                const std::string& path) {
  CPPACSGauge_t header;
  readCPPACS(header, u, path);
}

} // namespace Tamrik
