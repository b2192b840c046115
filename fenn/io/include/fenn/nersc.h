#pragma once
// NERSC gauge archives: a text header of "KEY = value" lines between
// BEGIN_HEADER and END_HEADER, then the links of every site in global
// lexicographic order (direction 0 fastest), four directions per site, two
// or three rows per link, big-endian single or double precision reals.
//
// Fenn::ArchivGauge_t carries the header; it has an XML form. The writer
// stores two rows in single precision with a header holding the word-sum
// checksum, the average plaquette and the average link trace; the reader
// takes two or three rows in either precision, rebuilds a missing third row
// and ends the job when the checksum, plaquette or link trace disagrees with
// the header.
//
// Collective: every function here except the default constructor. Every
// failure ends the whole job with status 1 after a message on the primary
// node's error console.

#include "fenn/binary.h"
#include "fenn/named_types.h"
#include "fenn/xmlreader.h"
#include "fenn/xmlwriter.h"

#include <cstdint>
#include <string>

namespace Fenn {

struct ArchivGauge_t {
  // The current lattice extents, periodic boundaries, two rows of single
  // precision reals, the time, host name and date of now.
  ArchivGauge_t();

  multi1d<int> nrow;
  multi1d<int> boundary; // 1 periodic, -1 antiperiodic
  Real w_plaq;
  Real link;
  unsigned int mat_size;   // reals per link: 12 (two rows) or 18
  unsigned int float_size; // bytes per real: 4 or 8
  std::uint32_t checksum;
  int sequence_number;
  std::string ensemble_id;
  std::string ensemble_label;
  std::string creator;
  std::string creator_hardware;
  std::string creation_date;
  std::string archive_date;
};

// The XML form: fourteen elements inside an element named path, the
// checksum as lower-case hexadecimal text. Reading requires every element;
// a missing or malformed one throws the reader's std::string message.
void write(XMLWriter& xml, const std::string& path, const ArchivGauge_t& header);
void read(XMLReader& xml, const std::string& path, ArchivGauge_t& header);

// The average plaquette and link trace of a gauge field (Nd fields): the
// plaquette as 2 / (Nd (Nd - 1) Nc vol) times the sum of Re tr over the six
// planes, the link trace as 1 / (Nd Nc vol) times the sum of Re tr u_mu.
void archivPlaqLink(const multi1d<LatticeColorMatrix>& u, double& w_plaq, double& link);

// The data section in single precision (mat_size 12 or 18 reals per link).
void writeArchiv(BinaryWriter& cfg_out, const multi1d<LatticeColorMatrix>& u, int mat_size);
// The checksum that data section has, the same on every node.
std::uint32_t computeChecksum(const multi1d<LatticeColorMatrix>& u, int mat_size);
// Fills plaquette, link trace and checksum of header from u, then writes
// the archive.
void writeArchiv(ArchivGauge_t& header, const multi1d<LatticeColorMatrix>& u, const std::string& file);
void writeArchiv(const multi1d<LatticeColorMatrix>& u, const std::string& file);
// The header fields come from the record at "/NERSC" of the text of xml.
void writeArchiv(XMLBufferWriter& xml, const multi1d<LatticeColorMatrix>& u, const std::string& file);

// Reads the header lines and leaves cfg_in at the first data byte. The
// header must start with BEGIN_HEADER, end with END_HEADER, give each of
// DIMENSION_1 to DIMENSION_4 exactly once and match the current lattice.
void readArchivHeader(BinaryReader& cfg_in, ArchivGauge_t& header);
// Reads the data section into u (Nd fields) and returns its checksum.
void readArchiv(BinaryReader& cfg_in, multi1d<LatticeColorMatrix>& u, std::uint32_t& checksum, int mat_size,
                int float_size);
// Header, data and the checks of checksum, plaquette and link trace.
void readArchiv(ArchivGauge_t& header, multi1d<LatticeColorMatrix>& u, const std::string& file);
void readArchiv(multi1d<LatticeColorMatrix>& u, const std::string& file);
// The same; xml is then opened on the header's XML form under "NERSC".
void readArchiv(XMLReader& xml, multi1d<LatticeColorMatrix>& u, const std::string& file);

} // namespace Fenn
