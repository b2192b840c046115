#pragma once
// What the older gauge, propagator and fermion formats share: the length of
// a file checked against what its header and the lattice need, and site
// objects moved between a file and their owners in an order of the format's
// own choosing (the Vosk site order among them).
//
// Collective: fileLength, requireLength, requireHeader, readSitesInOrder,
// writeSitesInOrder (every node calls them with the same arguments in the
// same order; only the primary node touches the file) and readLexLinks.
// Local: requireLinks, unpackLexLinks, voskSite and voskVolume.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fenn/binary.h"
#include "fenn/field.h"
#include "fenn/multi.h"
#include "fenn/named_types.h"

namespace Tamrik {

// The length in bytes of the file open in bin, the same on every node.
std::uint64_t fileLength(Fenn::BinaryReader& bin);

// Ends the job unless found equals need: "<who>: file <path> holds <found>
// bytes, <what> needs <need>". Every node passes the same values.
void requireLength(const std::string& who, const std::string& path, std::uint64_t found,
                   std::uint64_t need, const std::string& what);

// Ends the job when the file is shorter than a header that must be read
// before the full length can be known.
void requireHeader(const std::string& who, const std::string& path, std::uint64_t found,
                   std::uint64_t need);

// Sets x (Nd entries) to the global coordinate of the k-th site of the file.
using SiteAt = std::function<void(std::size_t k, Fenn::multi1d<int>& x)>;

// count site objects of nwords words of word_size bytes, big-endian on file,
// the k-th at the site site_at(k) of the local site array local (one object
// per local site, in linear-site-index order). Runs of consecutive sites on
// one node travel as one message. The reader assumes the caller has checked
// that the file holds them.
void readSitesInOrder(Fenn::BinaryReader& bin, char* local, std::size_t word_size,
                      std::size_t nwords, std::size_t count, const SiteAt& site_at);
void writeSitesInOrder(Fenn::BinaryWriter& bin, const char* local, std::size_t word_size,
                       std::size_t nwords, std::size_t count, const SiteAt& site_at);

template <class T>
void readSitesInOrder(Fenn::BinaryReader& bin, Fenn::OLattice<T>& f, std::size_t count,
                      const SiteAt& site_at) {
  using W = typename Fenn::WordType<T>::Type_t;
  readSitesInOrder(bin, reinterpret_cast<char*>(f.getF()), sizeof(W), sizeof(T) / sizeof(W), count,
                   site_at);
}
template <class T>
void writeSitesInOrder(Fenn::BinaryWriter& bin, const Fenn::OLattice<T>& f, std::size_t count,
                       const SiteAt& site_at) {
  using W = typename Fenn::WordType<T>::Type_t;
  writeSitesInOrder(bin, reinterpret_cast<const char*>(f.getF()), sizeof(W), sizeof(T) / sizeof(W),
                    count, site_at);
}

// Ends the job unless u holds Nd link fields.
void requireLinks(const std::string& who, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u);

// The gauge links of every site in global lexicographic order (direction 0
// fastest), the Nd directions at each site, each link 18 reals row by row
// (real part, then imaginary part) of word_size bytes (4 or 8), big-endian
// on file unless reversed. Gives this node's sites' words in host order,
// one site after another in linear-site-index order (collective).
std::vector<char> readLexLinks(Fenn::BinaryReader& bin, std::size_t word_size, bool reversed);
// The links of those words into u (Nd fields; local).
void unpackLexLinks(const std::vector<char>& raw, std::size_t word_size,
                    Fenn::multi1d<Fenn::LatticeColorMatrix>& u);

// The Vosk site order of a box of extents L (L[0] even): checkerboard 0 then
// 1 (0 holds the even coordinate sums), within each the half-lattice
// lexicographic index h with h0 fastest over L[0]/2, and the site
// (2 h0 + (h1 + h2 + h3 + cb) mod 2, h1, h2, h3).
void voskSite(std::size_t k, const Fenn::multi1d<int>& L, Fenn::multi1d<int>& x);
std::size_t voskVolume(const Fenn::multi1d<int>& L);

// Ends the job when L[0] is odd: the order halves it.
void requireEvenFirstExtent(const std::string& who, const Fenn::multi1d<int>& L);

} // namespace Tamrik
