#pragma once
// Shared by the I/O tests and their fatal-path driver: the lattice set-up
// and global site index of fill_fixture.h, a per-job scratch directory, and an independent NERSC archive writer and
// checker: a random SU(3) gauge field held globally in plain complex
// numbers, its average plaquette and link trace from its own arithmetic,
// and archive files composed byte by byte without the library.

#include "fill_fixture.h"

#include "fenn/named_types.h"

#include <complex>
#include <cstdint>
#include <string>
#include <vector>

namespace io_test {

using cplx = std::complex<double>;

using fill_test::globalIndex;
using fill_test::useLattice;

// A fresh directory under /tmp made by the primary node, named on every
// node (collective).
std::string scratchDir(const std::string& tag);

// Removes a scratch directory and its files (collective).
void removeScratch(const std::string& dir);

// Collective: every node waits for the others (after the primary node has
// written a file, say).
void sync();

// Big-endian words, composed without the library's byte order code.
void putBE32(std::string& out, std::uint32_t w);
void putBE64(std::string& out, std::uint64_t w);
std::uint32_t getBE32(const unsigned char* p);
std::uint64_t getBE64(const unsigned char* p);

struct Matrix3 {
  cplx m[3][3];
};

// The third row of an SU(3) matrix from its first two.
void completeThirdRow(Matrix3& u);

class RefGauge {
public:
  // A random SU(3) field on the given extents; the same on every node.
  RefGauge(const std::vector<int>& extents, std::uint64_t seed);
  // A field built from stored numbers.
  explicit RefGauge(const std::vector<int>& extents);

  // The field as a reader of the given storage sees it: rows rounded to the
  // stored precision and, with two rows, the third rebuilt.
  RefGauge stored(int rows, int float_size) const;

  Matrix3& link(long long site, int mu) { return links_[static_cast<std::size_t>(site * 4 + mu)]; }
  const Matrix3& link(long long site, int mu) const { return links_[static_cast<std::size_t>(site * 4 + mu)]; }
  long long volume() const { return vol_; }
  const std::vector<int>& extents() const { return L_; }

  double plaquette() const;
  double linkTrace() const;

  // This node's sites of the field into lattice fields.
  void load(Fenn::multi1d<Fenn::LatticeColorMatrix>& u) const;
  // The largest difference between the field and this node's sites of u.
  double maxDiff(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) const;

private:
  long long neighbour(long long site, int mu) const;
  std::vector<int> L_;
  long long vol_ = 0;
  std::vector<Matrix3> links_;
};

// How an archive is composed, and how it is spoiled for the fatal paths.
struct ArchiveOptions {
  int rows = 2;              // 2 or 3 stored rows
  int float_size = 4;        // 4 or 8 bytes per real
  double plaq_offset = 0;    // added to the PLAQUETTE value written
  int dimension4 = -1;       // a DIMENSION_4 value in place of the true one
  bool duplicate_dimension = false;
  bool crlf = false;         // every header line ends in CR LF
  bool long_line = false;    // one header line of 200 characters
  bool end_header = true;
  bool boundary_words = true; // PERIODIC / ANTIPERIODIC rather than 1 / -1
  std::string checksum_text; // in place of the true checksum
  std::string plaquette_text; // in place of the true plaquette
  long long truncate = 0;    // bytes cut from the end of the file
  long long flip_byte = -1;  // data byte (from the first) XOR-ed with 0x01
  std::vector<std::string> extra_lines;
};

struct ArchiveFacts {
  std::uint32_t checksum = 0;
  double plaquette = 0;
  double link = 0;
  std::size_t header_bytes = 0;
  std::size_t file_bytes = 0;
};

// Composes the archive of the field (boundary 4 antiperiodic) and, on the
// primary node, writes it (collective only through the final sync).
ArchiveFacts writeReferenceArchive(const RefGauge& g, const std::string& path, const ArchiveOptions& opt);

// Reads an archive on this process with its own parser: header lines as
// key/value pairs, checksum, plaquette and link trace recomputed from the
// data. Returns false when the file cannot be parsed.
struct CheckedArchive {
  std::vector<std::pair<std::string, std::string>> header;
  std::string value(const std::string& key) const;
  ArchiveFacts facts;
  bool ok = false;
};
CheckedArchive checkArchive(const std::string& path, const std::vector<int>& extents);

} // namespace io_test
