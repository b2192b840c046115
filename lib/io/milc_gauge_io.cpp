/*
 * Loads a link field from a binary file and unpacks it only after the file's size, header and
 * checksums have agreed with the running lattice. The first header word settles a byte-order flag,
 * which the remaining number reads, the link read and the checksum all share. This node's raw
 * links stay in one byte buffer that is summed first and unpacked last. A second form of the
 * reader wraps the first and presents the header as XML.
 */
#include "io/milc_gauge_io.h"

#include <sorv.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

#include "fenn/broadcast.h"
#include "fenn/byteorder.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/xmlarray.h"
#include "io/site_order_io.h"

namespace Tamrik {

namespace {

constexpr int milc_magic = 20103;
// Magic number 4, four extents 16, time stamp 64, site order 4 and two checksums 8 bytes: 96 in
// all.
constexpr std::uint64_t header_bytes = 96;
constexpr std::size_t stamp_bytes = 64;
// Four directions of 3 x 3 complex numbers: 72 reals, hence 288 bytes per site in single precision
// and 576 in double.
constexpr std::uint64_t reals_per_site = 4 * 18;

std::uint32_t rotl(std::uint32_t w, unsigned r) {
  // Rotation by 0 is split off because shifting a 32-bit word by 32 is undefined. r must stay
  // below 32; the callers pass at most 30.
  return r == 0 ? w : (w << r) | (w >> (32 - r));
}

// Exclusive or does not depend on order, so each node may add its own sites as they come, provided
// n is the word's index in the whole file and not on the node. Word 30, for example, is rotated by
// 1 for sum29 and by 30 for sum31.
struct Sums {
  std::uint32_t sum29 = 0;
  std::uint32_t sum31 = 0;
  void add(std::uint32_t word, std::uint64_t n) {
    sum29 ^= rotl(word, static_cast<unsigned>(n % 29));
    sum31 ^= rotl(word, static_cast<unsigned>(n % 31));
  }
};

// The checksums of this node's sites, then combined over all nodes. The
// words are those of the file: a double's two halves in the file's order.
Sums checksums(const std::vector<char>& raw, std::size_t word_size, bool reversed) {
  const std::size_t site_words32 = reals_per_site * word_size / 4;
  const int n = Fenn::Layout::sitesOnNode();
  const int me = Fenn::Layout::nodeNumber();
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  Sums s;
  for (int i = 0; i < n; ++i) {
    const Fenn::multi1d<int> x = Fenn::Layout::siteCoords(me, i);
    // The site's place in the file, direction 0 running fastest. With extents 4, 4, 4, 8 the site
    // (1, 2, 0, 0) gets 2 * 4 + 1 = 9, so in single precision its first word is number 9 * 72 =
    // 648.
    std::uint64_t rank = 0;
    for (int d = Fenn::Nd - 1; d >= 0; --d) {
      rank = rank * static_cast<std::uint64_t>(L[d]) + static_cast<std::uint64_t>(x[d]);
    }
    std::uint64_t word_index = rank * site_words32;
    const char* p = raw.data() + static_cast<std::size_t>(i) * reals_per_site * word_size;
    for (std::uint64_t k = 0; k < reals_per_site; ++k) {
      if (word_size == 4) {
        std::uint32_t w;
        std::memcpy(&w, p + 4 * k, 4);
        s.add(w, word_index++);
      } else {
        std::uint64_t b;
        std::memcpy(&b, p + 8 * k, 8);
        // The halves are cut from the value by shifts, which makes them independent of the host's
        // byte order.
        const auto hi = static_cast<std::uint32_t>(b >> 32);
        const auto lo = static_cast<std::uint32_t>(b & 0xffffffffu);
        // A big-endian file holds the high half first.
        s.add(reversed ? lo : hi, word_index++);
        s.add(reversed ? hi : lo, word_index++);
      }
    }
  }
  static_assert(sizeof(unsigned long) >= 8, "both sums travel in one unsigned long");
  // Exclusive or carries nothing from bit to bit, so the two sums cannot disturb each other and
  // one global operation serves both.
  unsigned long both = (static_cast<unsigned long>(s.sum31) << 32) | s.sum29;
  if (Sorv_xor_ulong(&both) != 0) {
    Fenn::Fenn_error_exit("readMILC: the global checksum could not be formed");
  }
  s.sum29 = static_cast<std::uint32_t>(both & 0xffffffffu);
  s.sum31 = static_cast<std::uint32_t>(both >> 32);
  return s;
}

template <class T> void readWord(Fenn::BinaryReader& bin, T& v, bool reversed) {
  bin.read(v);
  if (reversed) {
    FennUtil::byte_swap(&v, sizeof(T), 1);
  }
}

} // namespace

// The extents come from the layout, which must therefore be set up before a header is constructed.
MILCGauge_t::MILCGauge_t() : nrow(Fenn::Layout::lattSize()) {
  const std::time_t now = std::time(nullptr);
  char buf[64] = {};
  if (ctime_r(&now, buf) == nullptr) {
    Fenn::Fenn_error_exit("MILCGauge_t: cannot get the time");
  }
  std::string d(buf);
  // ctime ends its text with a newline, which is cut off here.
  const std::size_t nl = d.find('\n');
  if (nl != std::string::npos) {
    d.resize(nl);
  }
  // Every node carries the primary node's time, so that no node's header
  // differs from what is written.
  Fenn::Internal::broadcast_str(d);
  date = d;
}

void write(Fenn::XMLWriter& xml, const std::string& path, const MILCGauge_t& header) {
  push(xml, path);
  write(xml, "date", header.date);
  write(xml, "nrow", header.nrow);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, MILCGauge_t& header) {
  Fenn::XMLReader top(xml, path);
  read(top, "date", header.date);
  read(top, "nrow", header.nrow);
}

void readMILC(MILCGauge_t& header, Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
              const std::string& path) {
  requireLinks("readMILC", u);
  Fenn::BinaryReader bin(path);
  const std::uint64_t length = fileLength(bin);
  requireHeader("readMILC", path, length, header_bytes);

  int magic = 0;
  bin.read(magic);
  bool reversed = false;
  if (magic != milc_magic) {
    // The word is swapped once and tested again: 20103 is 0x4E87, so a file of the other byte
    // order shows 0x874E0000 at first.
    FennUtil::byte_swap(&magic, sizeof(magic), 1);
    reversed = true;
    if (magic != milc_magic) {
      Fenn::Fenn_error_exit("readMILC: unexpected magic number");
    }
  }

  header.nrow.resize(Fenn::Nd);
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  for (int i = 0; i < Fenn::Nd; ++i) {
    readWord(bin, header.nrow[i], reversed);
  }
  for (int i = 0; i < Fenn::Nd; ++i) {
    if (header.nrow[i] != L[i]) {
      Fenn::Fenn_error_exit("readMILC: unexpected lattice size: header.nrow[%d]=%d", i,
                            header.nrow[i]);
    }
  }

  // One byte more than is read, so the text is terminated even when the stamp fills all 64 bytes.
  // Being characters, it is not swapped.
  char stamp[stamp_bytes + 1] = {};
  bin.readArray(stamp, 1, stamp_bytes);
  stamp[stamp_bytes] = '\0';
  header.date = stamp;

  int order = 0;
  readWord(bin, order, reversed);
  if (order != 0) {
    Fenn::Fenn_error_exit("readMILC: only support non-sitelist format");
  }

  unsigned int sum29 = 0;
  unsigned int sum31 = 0;
  readWord(bin, sum29, reversed);
  readWord(bin, sum31, reversed);
  FennIO::cout << "Global sums (sum29, sum31): " << sum29 << " " << sum31 << std::endl;

  // The header does not tell the precision, so the exact file length decides it: on a 4^4 lattice
  // 73824 bytes mean 4-byte reals and 147552 mean 8-byte reals. Any other length, such as that of
  // a truncated file, is refused.
  const std::uint64_t vol = static_cast<std::uint64_t>(Fenn::Layout::vol());
  const std::uint64_t single_bytes = header_bytes + vol * reals_per_site * 4;
  const std::uint64_t double_bytes = header_bytes + vol * reals_per_site * 8;
  std::size_t word_size = 0;
  if (length == single_bytes) {
    word_size = 4;
  } else if (length == double_bytes) {
    word_size = 8;
  } else {
    Fenn::Fenn_error_exit("readMILC: file %s holds %llu bytes; on this lattice a MILC file holds "
                          "%llu (4-byte reals) or %llu (8-byte reals)",
                          path.c_str(), static_cast<unsigned long long>(length),
                          static_cast<unsigned long long>(single_bytes),
                          static_cast<unsigned long long>(double_bytes));
  }

  if (reversed) {
    FennIO::cout << "Doing bytereversal on the links...\n";
  }
  const std::vector<char> raw = readLexLinks(bin, word_size, reversed);
  bin.close();

  // Compared before unpacking, so u is not filled from data that fail the test.
  const Sums computed = checksums(raw, word_size, reversed);
  if (computed.sum29 != sum29 || computed.sum31 != sum31) {
    Fenn::Fenn_error_exit("readMILC: checksum mismatch: the file says (sum29, sum31) = (%u, %u), "
                          "its data give (%u, %u)",
                          sum29, sum31, computed.sum29, computed.sum31);
  }
  unpackLexLinks(raw, word_size, u);
}

void readMILC(Fenn::XMLReader& xml, Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
              const std::string& path) {
  // The constructor's broadcast makes this collective; the time it sets is then replaced by the
  // file's stamp.
  MILCGauge_t header;
  readMILC(header, u, path);
  Fenn::XMLBufferWriter buf;
  write(buf, "MILC", header);
  try {
    xml.open(buf);
  } catch (const std::string& e) {
    Fenn::Fenn_error_exit("Error in readMILC: %s", e.c_str());
  }
}

} // namespace Tamrik
