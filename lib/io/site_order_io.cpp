/*
 * Moves site objects between a file handled by the primary node and the nodes that own the sites,
 * in an order given by a callback, and checks file lengths beforehand. Both directions go through
 * walkChunks, which splits the sites into bounded chunks and maps each to owners; consecutive
 * sites with one owner then travel as a single message. Each node computes the same map, so sender
 * and receiver agree on the messages without exchanging sizes. The rest reads and unpacks
 * lexicographic gauge links and computes the Vosk site order that can serve as such a callback.
 */
#include "io/site_order_io.h"

#include <climits>
#include <cstring>
#include <istream>
#include <vector>

#include "fenn/broadcast.h"
#include "fenn/byteorder.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/lattice_io.h"
#include "fenn/layout.h"
#include "fenn/transfer.h"

namespace Tamrik {

namespace {

// A run of sites larger than this is split: the transfer layer counts bytes
// in an int, and the primary node's buffer stays small.
constexpr std::size_t chunk_bytes = std::size_t(1) << 22;

// Relies on Fenn_abort not returning, as the attribute promises. The length checks reach it with
// values equal on every node, so the nodes take this branch together.
[[noreturn]] void lengthFatal(const std::string& message) {
  FennIO::cerr << message << std::endl;
  Fenn::Fenn_abort(1);
}

std::size_t chunkSites(std::size_t site_bytes) {
  // Rounds down to whole sites: objects of 2304 bytes give 4194304 / 2304 = 1820 sites. An object
  // larger than a chunk still gets a chunk of one site, as 0 would stop walkChunks from advancing.
  // site_bytes must not be zero.
  const std::size_t n = chunk_bytes / site_bytes;
  return n > 0 ? n : 1;
}

int messageBytes(std::size_t bytes) {
  // A chunk of several sites stays within 4194304 bytes, so only a single huge site object can
  // exceed the int range.
  if (bytes > static_cast<std::size_t>(INT_MAX)) {
    Fenn::Fenn_error_exit("site transfer: a site object of %zu bytes is too large for one message",
                          bytes);
  }
  return static_cast<int>(bytes);
}

// The owner and local index of every site of one chunk, the same on every
// node.
struct ChunkMap {
  std::vector<int> node;
  std::vector<int> index;
  // Maps file positions first to first + n - 1, with x as scratch space for the coordinates. The
  // vectors shrink to n for a short last chunk, which is what lets runEnd stop at its end. A local
  // index is looked up just for this node's sites; the others get -1 and must not be used for
  // addressing.
  void fill(std::size_t first, std::size_t n, const SiteAt& site_at, Fenn::multi1d<int>& x) {
    node.resize(n);
    index.resize(n);
    const int me = Fenn::Layout::nodeNumber();
    for (std::size_t j = 0; j < n; ++j) {
      site_at(first + j, x);
      node[j] = Fenn::Layout::nodeNumber(x);
      index[j] = node[j] == me ? Fenn::Layout::linearSiteIndex(x) : -1;
    }
  }
  // The end of the run of sites on one node that starts at j.
  std::size_t runEnd(std::size_t j) const {
    // For owners 0 0 1 1 1 0, the run from 0 ends at 2, the one from 2 at 5 and the one from 5 at
    // 6. The result exceeds j, so the transfer loops advance.
    std::size_t e = j + 1;
    while (e < node.size() && node[e] == node[j]) {
      ++e;
    }
    return e;
  }
};

} // namespace

std::uint64_t fileLength(Fenn::BinaryReader& bin) {
  std::uint64_t length = 0;
  if (Fenn::Layout::primaryNode()) {
    std::istream& is = bin.getIstream();
    const std::istream::pos_type here = is.tellg();
    is.seekg(0, std::ios::end);
    const std::istream::pos_type end = is.tellg();
    // A failed tellg gives -1, which leaves the length at 0, so that a later length check reports
    // the file instead of a huge unsigned number.
    if (end >= 0) {
      length = static_cast<std::uint64_t>(end);
    }
    // The read position is put back, so the length can be asked for in the middle of reading a
    // header.
    is.seekg(here);
  }
  // The other nodes hold 0 until this point. Sharing the value lets them reach the same verdict in
  // the checks that follow.
  Fenn::Internal::broadcast(length);
  return length;
}

void requireLength(const std::string& who, const std::string& path, std::uint64_t found,
                   std::uint64_t need, const std::string& what) {
  // The match is exact, so a file with extra bytes at its end is refused just like a short one.
  if (found != need) {
    lengthFatal(who + ": file " + path + " holds " + std::to_string(found) + " bytes, " + what +
                " needs " + std::to_string(need));
  }
}

void requireHeader(const std::string& who, const std::string& path, std::uint64_t found,
                   std::uint64_t need) {
  if (found < need) {
    lengthFatal(who + ": file " + path + " holds " + std::to_string(found) +
                " bytes, too few for its header (at least " + std::to_string(need) + ")");
  }
}

// Walks count sites in chunks of whole sites: per_chunk(first, n, map,
// buf) for each, buf holding room for the chunk's site objects of S bytes.
template <class PerChunk>
void walkChunks(std::size_t count, std::size_t S, const SiteAt& site_at, PerChunk per_chunk) {
  // With 2304-byte objects, 4096 sites are walked as chunks of 1820, 1820 and 456. The buffer is
  // allocated once at the size of the largest chunk, on each node, and a count of 0 runs no chunk.
  const std::size_t chunk = chunkSites(S);
  std::vector<char> buf((count < chunk ? count : chunk) * S);
  Fenn::multi1d<int> x(Fenn::Nd);
  ChunkMap map;
  for (std::size_t first = 0; first < count; first += chunk) {
    const std::size_t n = count - first < chunk ? count - first : chunk;
    map.fill(first, n, site_at, x);
    per_chunk(n, map, buf);
  }
}

void readSitesInOrder(Fenn::BinaryReader& bin, char* local, std::size_t word_size,
                      std::size_t nwords, std::size_t count, const SiteAt& site_at) {
  const std::size_t S = word_size * nwords;
  const int me = Fenn::Layout::nodeNumber();
  walkChunks(count, S, site_at, [&](std::size_t n, const ChunkMap& map, std::vector<char>& buf) {
    // Only the primary node's buffer holds file data after this; another node's is filled run by
    // run in the loop below.
    bin.readArrayPrimaryNode(buf.data(), word_size, nwords * n);
    for (std::size_t j = 0; j < n;) {
      const std::size_t e = map.runEnd(j);
      const int node = map.node[j];
      if (node != 0) {
        // The run lands at the same offset in the receiver's buffer, so the copy below can use
        // file positions k on any node. Node 0's own runs are already in place.
        Fenn::Internal::route(buf.data() + j * S, 0, node, messageBytes((e - j) * S));
      }
      if (node == me) {
        for (std::size_t k = j; k < e; ++k) {
          std::memcpy(local + static_cast<std::size_t>(map.index[k]) * S, buf.data() + k * S, S);
        }
      }
      j = e;
    }
  });
  // The callers check the length first; this catches a file that could not
  // be read all the same, before any of it is used.
  if (bin.fail()) {
    lengthFatal("readSitesInOrder: the file could not be read to its end");
  }
}

void writeSitesInOrder(Fenn::BinaryWriter& bin, const char* local, std::size_t word_size,
                       std::size_t nwords, std::size_t count, const SiteAt& site_at) {
  const std::size_t S = word_size * nwords;
  const int me = Fenn::Layout::nodeNumber();
  int token = 0;
  walkChunks(count, S, site_at, [&](std::size_t n, const ChunkMap& map, std::vector<char>& buf) {
    for (std::size_t j = 0; j < n;) {
      const std::size_t e = map.runEnd(j);
      const int node = map.node[j];
      if (node == me) {
        for (std::size_t k = j; k < e; ++k) {
          // Packs from local order into file order, the inverse of the copy in readSitesInOrder.
          std::memcpy(buf.data() + k * S, local + static_cast<std::size_t>(map.index[k]) * S, S);
        }
      }
      if (node != 0) {
        // The owner sends only once the primary node is ready for it.
        Fenn::Internal::clearToSend(&token, static_cast<int>(sizeof(token)), node);
        Fenn::Internal::route(buf.data() + j * S, node, 0, messageBytes((e - j) * S));
      }
      j = e;
    }
    // The chunk is written once the runs from its owners are in, so the primary node's buffer is
    // complete and in file order.
    if (Fenn::Layout::primaryNode()) {
      bin.writeArray(buf.data(), word_size, nwords * n);
    }
  });
}

void requireLinks(const std::string& who, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  // unpackLexLinks indexes u by direction up to Nd without a check of its own, so a wrong length
  // has to be caught before it.
  if (u.size() != Fenn::Nd) {
    Fenn::Fenn_error_exit("%s: the gauge field has %d directions, %d are needed", who.c_str(),
                          u.size(), Fenn::Nd);
  }
}

std::vector<char> readLexLinks(Fenn::BinaryReader& bin, std::size_t word_size, bool reversed) {
  const std::size_t words = static_cast<std::size_t>(Fenn::Nd) * 18;
  std::vector<char> raw(static_cast<std::size_t>(Fenn::Layout::sitesOnNode()) * words * word_size);
  Fenn::readOLattice(bin, raw.data(), word_size, words);
  // The lattice read converts from big-endian to host order. For a file of the other byte order
  // that leaves each word back to front, and one more swap puts it right.
  if (reversed) {
    FennUtil::byte_swap(raw.data(), word_size, raw.size() / word_size);
  }
  return raw;
}

void unpackLexLinks(const std::vector<char>& raw, std::size_t word_size,
                    Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  const int n = Fenn::Layout::sitesOnNode();
  const std::size_t site_words = static_cast<std::size_t>(Fenn::Nd) * 18;
  for (int i = 0; i < n; ++i) {
    for (int mu = 0; mu < Fenn::Nd; ++mu) {
      // Counts in words, not bytes. With Nd = 4, site 1 and direction 2 start at 72 + 36 = 108,
      // and k = 5 takes words 118 and 119 as the real and imaginary part of row 1, column 2.
      const std::size_t first = static_cast<std::size_t>(i) * site_words + 18 * mu;
      auto& m = u[mu].elem(i).elem();
      for (int k = 0; k < 9; ++k) {
        double re = 0, im = 0;
        if (word_size == 4) {
          float f[2];
          // Copying out of the char buffer avoids reading it through a float or double pointer,
          // which would break aliasing rules. A word_size other than 4 is taken as 8.
          std::memcpy(f, raw.data() + 4 * (first + 2 * k), sizeof(f));
          re = f[0];
          im = f[1];
        } else {
          double d[2];
          std::memcpy(d, raw.data() + 8 * (first + 2 * k), sizeof(d));
          re = d[0];
          im = d[1];
        }
        m.elem(k / 3, k % 3).real() = re;
        m.elem(k / 3, k % 3).imag() = im;
      }
    }
  }
}

std::size_t voskVolume(const Fenn::multi1d<int>& L) {
  std::size_t v = 1;
  for (int d = 0; d < L.size(); ++d) {
    v *= static_cast<std::size_t>(L[d]);
  }
  return v;
}

// For L = 4 4 4 4 and k = 133, half is 128, so cb = 1 and s = 5. Then h0 = 5 mod 2 = 1 and s = 2,
// giving x1 = 2, x2 = x3 = 0. The parity is 1 + 2 = 3, so x0 = 2 + 1 = 3, and the coordinate sum 5
// is odd, as checkerboard 1 requires. L[0] must be at least 2, or the divisions by h0_extent fail.
void voskSite(std::size_t k, const Fenn::multi1d<int>& L, Fenn::multi1d<int>& x) {
  const std::size_t half = voskVolume(L) / 2;
  const int cb = static_cast<int>(k / half);
  std::size_t s = k % half;
  const std::size_t h0_extent = static_cast<std::size_t>(L[0] / 2);
  const int h0 = static_cast<int>(s % h0_extent);
  s /= h0_extent;
  int parity = cb;
  for (int d = 1; d < Fenn::Nd; ++d) {
    const std::size_t Ld = static_cast<std::size_t>(L[d]);
    x[d] = static_cast<int>(s % Ld);
    s /= Ld;
    parity += x[d];
  }
  x[0] = 2 * h0 + parity % 2;
}

void requireEvenFirstExtent(const std::string& who, const Fenn::multi1d<int>& L) {
  if (L[0] % 2 != 0) {
    lengthFatal(who +
                ": the Vosk site order halves the extent of direction 0, which is odd here (" +
                std::to_string(L[0]) + ")");
  }
}

} // namespace Tamrik
