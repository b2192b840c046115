#include "fenn/nersc.h"

#include "fenn/broadcast.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/lattice.h"
#include "fenn/layout.h"
#include "fenn/map.h"
#include "fenn/transfer.h"
#include "fenn/xmlarray.h"
#include "fenn/xml_scalars.h"
#include "io_buffer.h"

#include <sorv.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <new>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace Fenn {

namespace {

constexpr double tol = 1e-5;
constexpr std::size_t header_line_max = 128; // 127 characters and the terminator

double& value(Real& r) { return r.elem().elem().elem().elem(); }
double value(const Real& r) { return r.elem().elem().elem().elem(); }

[[noreturn]] void fatal(const std::string& where, const std::string& what) { Internal::ioFatal(where + ": " + what); }

// The colour matrix of one link site.
const PColorMatrix<RComplex<double>, Nc>& linkSite(const LatticeColorMatrix& f, int index) {
  return f.elem(index).elem();
}
PColorMatrix<RComplex<double>, Nc>& linkSite(LatticeColorMatrix& f, int index) { return f.elem(index).elem(); }

// The stored rows of a link as floats: rows 0, 1 (and 2), each column as
// real then imaginary part.
void packLink(const PColorMatrix<RComplex<double>, Nc>& m, int rows, float* out) {
  int k = 0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < Nc; ++c) {
      out[k++] = static_cast<float>(m.elem(r, c).real());
      out[k++] = static_cast<float>(m.elem(r, c).imag());
    }
  }
}

int storedRows(int mat_size) { return mat_size == 12 ? 2 : 3; }

// Walks the global lexicographic order without building a coordinate array
// per site.
class LexCursor {
public:
  LexCursor() : nrow_(Layout::lattSize()), coord_(Nd) {
    for (int d = 0; d < Nd; ++d) {
      coord_[d] = 0;
    }
  }
  const multi1d<int>& coord() const { return coord_; }
  void next() {
    for (int d = 0; d < Nd; ++d) {
      if (++coord_[d] < nrow_[d]) {
        return;
      }
      coord_[d] = 0;
    }
  }

private:
  const multi1d<int>& nrow_;
  multi1d<int> coord_;
};

std::string hex(std::uint32_t v) {
  std::ostringstream os;
  os << std::hex << v;
  return os.str();
}

// The checksum text: optional 0x, then hexadecimal digits whose value must
// fit in 32 bits. Returns false for anything else.
bool parseHex32(const char* p, std::uint32_t& out, bool& too_large) {
  too_large = false;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(static_cast<unsigned char>(p[2]))) {
    p += 2;
  }
  if (!std::isxdigit(static_cast<unsigned char>(*p))) {
    return false;
  }
  std::uint64_t v = 0;
  for (; std::isxdigit(static_cast<unsigned char>(*p)); ++p) {
    const int c = std::tolower(static_cast<unsigned char>(*p));
    const int digit = std::isdigit(c) ? c - '0' : c - 'a' + 10;
    v = v * 16 + static_cast<std::uint64_t>(digit);
    if (v > 0xffffffffULL) {
      too_large = true;
      return false;
    }
  }
  out = static_cast<std::uint32_t>(v);
  return true;
}

// Formatted-scan matching: the literal must start the line; a blank in the
// pattern matches any run of white space, also none.
const char* skipSpace(const char* p) {
  while (std::isspace(static_cast<unsigned char>(*p))) {
    ++p;
  }
  return p;
}

// "KEY = " at the start of the line: the position after the blanks that
// follow the equals sign, or null.
const char* matchAssign(const char* p) {
  p = skipSpace(p);
  if (*p != '=') {
    return nullptr;
  }
  return skipSpace(p + 1);
}

const char* matchLiteral(const char* line, const char* literal) {
  const std::size_t n = std::strlen(literal);
  return std::strncmp(line, literal, n) == 0 ? line + n : nullptr;
}

bool scanInt(const char*& p, int& out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(p, &end, 10);
  if (end == p || errno == ERANGE || v < INT_MIN || v > INT_MAX) {
    return false;
  }
  out = static_cast<int>(v);
  p = end;
  return true;
}

bool scanDouble(const char* p, double& out) {
  char* end = nullptr;
  const double v = std::strtod(p, &end);
  if (end == p) {
    return false;
  }
  out = v;
  return true;
}

// "PREFIX%d = " followed by the rest; d and the position after the equals
// sign and its blanks.
const char* matchIndexed(const char* line, const char* prefix, int& d) {
  const char* p = matchLiteral(line, prefix);
  if (p == nullptr || !scanInt(p, d)) {
    return nullptr;
  }
  return matchAssign(p);
}

bool onlySpaceLeft(const char* p) { return *skipSpace(p) == '\0'; }

std::string xxQuote(const std::string& s) { return "XX" + s + "XX"; }

} // namespace

// ---- header record -----------------------------------------------------------

ArchivGauge_t::ArchivGauge_t() {
  nrow = Layout::lattSize();
  boundary.resize(Nd);
  for (int i = 0; i < Nd; ++i) {
    boundary[i] = 1;
  }
  value(w_plaq) = 0;
  value(link) = 0;
  mat_size = 12;
  float_size = 4;
  checksum = 0;
  sequence_number = 0;

  const std::time_t now = std::time(nullptr);
  ensemble_id = "X" + std::to_string(static_cast<long long>(now));
  ensemble_label = "NERSC archive";
  creator = "Fenn++";

  char host[128] = {};
  if (gethostname(host, sizeof(host) - 1) != 0) {
    host[0] = '\0';
  }
  host[sizeof(host) - 1] = '\0';
  creator_hardware = host;

  char date[64] = {};
  if (ctime_r(&now, date) == nullptr) {
    Fenn_error_exit("Unable to allocate datetime in fenn_iogauge");
  }
  std::string d(date);
  if (!d.empty() && d.back() == '\n') {
    d.pop_back();
  }
  creation_date = d;
  archive_date = d;
}

void write(XMLWriter& xml, const std::string& path, const ArchivGauge_t& header) {
  push(xml, path);
  write(xml, "mat_size", header.mat_size);
  write(xml, "float_size", header.float_size);
  write(xml, "nrow", header.nrow);
  write(xml, "boundary", header.boundary);
  write(xml, "w_plaq", value(header.w_plaq));
  write(xml, "link", value(header.link));
  write(xml, "ensemble_id", header.ensemble_id);
  write(xml, "ensemble_label", header.ensemble_label);
  write(xml, "creator", header.creator);
  write(xml, "creator_hardware", header.creator_hardware);
  write(xml, "creation_date", header.creation_date);
  write(xml, "archive_date", header.archive_date);
  write(xml, "sequence_number", header.sequence_number);
  write(xml, "checksum", hex(header.checksum));
  pop(xml);
}

void read(XMLReader& xml, const std::string& path, ArchivGauge_t& header) {
  XMLReader top(xml, path);
  read(top, "mat_size", header.mat_size);
  read(top, "float_size", header.float_size);
  read(top, "nrow", header.nrow);
  read(top, "boundary", header.boundary);
  read(top, "w_plaq", value(header.w_plaq));
  read(top, "link", value(header.link));
  read(top, "ensemble_id", header.ensemble_id);
  read(top, "ensemble_label", header.ensemble_label);
  read(top, "creator", header.creator);
  read(top, "creator_hardware", header.creator_hardware);
  read(top, "creation_date", header.creation_date);
  read(top, "archive_date", header.archive_date);
  read(top, "sequence_number", header.sequence_number);
  std::string text;
  read(top, "checksum", text);
  std::uint32_t c = 0;
  bool too_large = false;
  const char* p = text.c_str();
  const char* start = skipSpace(p);
  if (!parseHex32(start, c, too_large)) {
    throw std::string("Error reading NERSC header: checksum is not a 32-bit hexadecimal number: ") + text;
  }
  // Only blanks may follow the digits.
  const char* q = start;
  if (q[0] == '0' && (q[1] == 'x' || q[1] == 'X')) {
    q += 2;
  }
  while (std::isxdigit(static_cast<unsigned char>(*q))) {
    ++q;
  }
  if (!onlySpaceLeft(q)) {
    throw std::string("Error reading NERSC header: checksum is not a 32-bit hexadecimal number: ") + text;
  }
  header.checksum = c;
}

// ---- plaquette and link trace ------------------------------------------------

void archivPlaqLink(const multi1d<LatticeColorMatrix>& u, double& w_plaq, double& link) {
  double w = 0;
  for (int mu = 1; mu < Nd; ++mu) {
    for (int nu = 0; nu < mu; ++nu) {
      LatticeColorMatrix tmp0 = shift(u[nu], +1, mu) * adj(shift(u[mu], +1, nu));
      LatticeColorMatrix tmp1 = tmp0 * adj(u[nu]);
      w += sum(real(trace(u[mu] * tmp1))).elem().elem().elem().elem();
    }
  }
  double l = 0;
  for (int mu = 0; mu < Nd; ++mu) {
    l += sum(real(trace(u[mu]))).elem().elem().elem().elem();
  }
  const double vol = static_cast<double>(Layout::vol());
  w_plaq = 2.0 * w / (static_cast<double>(Nd * (Nd - 1) * Nc) * vol);
  link = l / (static_cast<double>(Nd * Nc) * vol);
}

// ---- writing -----------------------------------------------------------------

std::uint32_t computeChecksum(const multi1d<LatticeColorMatrix>& u, int mat_size) {
  if (mat_size != 12 && mat_size != 18) {
    fatal("computeChecksum", "unexpected size");
  }
  std::vector<char> raw = Internal::allocBuffer(static_cast<std::size_t>(mat_size) * 4, "Unable to allocate chk_buf");
  float* buf = reinterpret_cast<float*>(raw.data());
  std::uint32_t sum = 0;
  const int rows = storedRows(mat_size);
  const int n = Layout::sitesOnNode();
  for (int s = 0; s < n; ++s) {
    for (int mu = 0; mu < Nd; ++mu) {
      packLink(linkSite(u[mu], s), rows, buf);
      for (int k = 0; k < mat_size; ++k) {
        std::uint32_t w = 0;
        std::memcpy(&w, raw.data() + 4 * static_cast<std::size_t>(k), 4);
        sum += w;
      }
    }
  }
  const Sorv_status_t rc = Sorv_binary_reduction(&sum, sizeof(sum), Internal::sumAnUnsigned);
  if (rc != 0) Fenn_error_exit("NERSC checksum: global sum failed: %s", Sorv_error_string(rc));
  return sum;
}

void writeArchiv(BinaryWriter& cfg_out, const multi1d<LatticeColorMatrix>& u, int mat_size) {
  if (mat_size != 12 && mat_size != 18) {
    fatal("writeArchiv", "unexpected size");
  }
  const std::size_t site_bytes = 16 * static_cast<std::size_t>(mat_size);
  std::vector<char> raw = Internal::allocBuffer(site_bytes, "Unable to allocate recv_buf");
  float* buf = reinterpret_cast<float*>(raw.data());
  const int rows = storedRows(mat_size);
  const int me = Layout::nodeNumber();
  const std::size_t vol = static_cast<std::size_t>(Layout::vol());
  LexCursor cursor;
  for (std::size_t s = 0; s < vol; ++s, cursor.next()) {
    const int node = Layout::nodeNumber(cursor.coord());
    if (node == me) {
      const int li = Layout::linearSiteIndex(cursor.coord());
      for (int mu = 0; mu < Nd; ++mu) {
        packLink(linkSite(u[mu], li), rows, buf + mu * mat_size);
      }
    }
    if (node != 0) {
      Internal::route(raw.data(), node, 0, static_cast<int>(site_bytes));
    }
    cfg_out.writeArray(raw.data(), 4, 4 * static_cast<std::size_t>(mat_size));
  }
  if (cfg_out.fail()) {
    fatal("writeArchiv", "error writing configuration");
  }
}

void writeArchiv(ArchivGauge_t& header, const multi1d<LatticeColorMatrix>& u, const std::string& file) {
  if (u.size() != Nd) {
    fatal("writeArchiv", "expected " + std::to_string(Nd) + " link fields, got " + std::to_string(u.size()));
  }
  if (header.mat_size != 12 && header.mat_size != 18) {
    fatal("writeArchiv", "unexpected size");
  }
  for (int i = 0; i < Nd; ++i) {
    if (header.boundary.size() != Nd || (header.boundary[i] != 1 && header.boundary[i] != -1)) {
      fatal("writeArchiv", "unknown boundary type");
    }
  }
  double w = 0, l = 0;
  archivPlaqLink(u, w, l);
  value(header.w_plaq) = w;
  value(header.link) = l;
  const int mat_size = static_cast<int>(header.mat_size);
  header.checksum = computeChecksum(u, mat_size);

  BinaryWriter cfg_out(file);

  std::ostringstream head;
  head << "BEGIN_HEADER\n";
  head << "CHECKSUM = " << hex(header.checksum) << "\n";
  head << "LINK_TRACE = " << value(header.link) << "\n";
  head << "PLAQUETTE = " << value(header.w_plaq) << "\n";
  // Three stored rows are labelled as such so that the file reads back.
  head << (mat_size == 12 ? "DATATYPE = 4D_SU3_GAUGE\n" : "DATATYPE = 4D_SU3_GAUGE_3x3\n");
  head << "HDR_VERSION = 1.0\n";
  head << "STORAGE_FORMAT = 1.0\n";
  for (int i = 1; i <= Nd; ++i) {
    head << "DIMENSION_" << i << " = " << Layout::lattSize()[i - 1] << "\n";
  }
  for (int i = 1; i <= Nd; ++i) {
    head << "BOUNDARY_" << i << (header.boundary[i - 1] == 1 ? " = PERIODIC\n" : " = ANTIPERIODIC\n");
  }
  head << "ENSEMBLE_ID = " << header.ensemble_id << "\n";
  head << "ENSEMBLE_LABEL = " << header.ensemble_label << "\n";
  head << "SEQUENCE_NUMBER = " << header.sequence_number << "\n";
  head << "CREATOR = " << header.creator << "\n";
  head << "CREATOR_HARDWARE = " << header.creator_hardware << "\n";
  head << "CREATION_DATE = " << header.creation_date << "\n";
  head << "ARCHIVE_DATE = " << header.archive_date << "\n";
  head << "FLOATING_POINT = IEEE32BIG\n";
  head << "END_HEADER\n";
  const std::string text = head.str();
  cfg_out.writeArray(text.data(), 1, text.size());

  writeArchiv(cfg_out, u, mat_size);
  cfg_out.close();
  // The last buffered bytes are written by the close.
  if (cfg_out.fail()) {
    fatal("writeArchiv", "error writing configuration");
  }
}

void writeArchiv(const multi1d<LatticeColorMatrix>& u, const std::string& file) {
  ArchivGauge_t header;
  writeArchiv(header, u, file);
}

void writeArchiv(XMLBufferWriter& xml, const multi1d<LatticeColorMatrix>& u, const std::string& file) {
  ArchivGauge_t header;
  XMLReader xml_in(xml);
  read(xml_in, "/NERSC", header);
  writeArchiv(header, u, file);
}

// ---- reading -----------------------------------------------------------------

void readArchivHeader(BinaryReader& cfg_in, ArchivGauge_t& header) {
  static const char* const me = "readArchivHeader";
  header.nrow.resize(Nd);
  for (int i = 0; i < Nd; ++i) {
    header.nrow[i] = 0;
  }
  if (header.boundary.size() != Nd) {
    header.boundary.resize(Nd);
    for (int i = 0; i < Nd; ++i) {
      header.boundary[i] = 1;
    }
  }

  // Every node reads the same broadcast lines, so every verdict below is
  // reached alike on all nodes.
  auto next_line = [&](std::string& line) {
    cfg_in.read(line, header_line_max);
    if (cfg_in.fail()) {
      if (cfg_in.eof()) {
        fatal(me, "file ended before END_HEADER");
      }
      fatal(me, "header line longer than " + std::to_string(header_line_max - 1) +
                    " characters: " + xxQuote(line));
    }
    FennIO::cout << line << std::endl;
    if (!line.empty() && line.back() == '\r') {
      fatal(me, "header line ends in a carriage return (CRLF line ends are not accepted): " +
                    xxQuote(line.substr(0, line.size() - 1)));
    }
  };

  FennIO::cout << "Start of header" << std::endl;
  std::string line;
  next_line(line);
  if (line != "BEGIN_HEADER") {
    Internal::ioFatal("Missing BEGIN_HEADER");
  }

  header.mat_size = 18;
  int dim_seen[Nd] = {0, 0, 0, 0};
  int dim_count = 0;

  for (;;) {
    next_line(line);
    if (line == "END_HEADER") {
      break;
    }
    const char* l = line.c_str();

    std::string key;
    {
      std::istringstream is(line);
      is >> key;
    }
    const std::size_t eq = line.find('=');
    if (key.empty() || eq == std::string::npos) {
      fatal(me, "incorrectly parsed header line=" + xxQuote(line));
    }
    std::size_t vstart = eq + 1;
    while (vstart < line.size() && line[vstart] == ' ') {
      ++vstart;
    }
    const std::string val = line.substr(vstart);

    if (key == "DATATYPE") {
      if (val == "4D_SU3_GAUGE_3x3") {
        header.mat_size = 18;
      } else if (val == "4D_SU3_GAUGE") {
        header.mat_size = 12;
      } else if (val == "4D_SU4_GAUGE") {
        fatal(me, "expecting Nc == 4");
      } else {
        fatal(me, "unknown gauge type = " + xxQuote(val));
      }
    }

    if (const char* p = matchLiteral(l, "PLAQUETTE")) {
      double d = 0;
      if ((p = matchAssign(p)) != nullptr && scanDouble(p, d)) {
        value(header.w_plaq) = d;
      }
    }
    if (const char* p = matchLiteral(l, "LINK_TRACE")) {
      double d = 0;
      if ((p = matchAssign(p)) != nullptr && scanDouble(p, d)) {
        value(header.link) = d;
      }
    }
    if (const char* p = matchLiteral(l, "CHECKSUM")) {
      if ((p = matchAssign(p)) != nullptr) {
        std::uint32_t c = 0;
        bool too_large = false;
        if (parseHex32(p, c, too_large)) {
          header.checksum = c;
        } else if (too_large) {
          fatal(me, "checksum does not fit in 32 bits: " + xxQuote(line));
        }
      }
    }
    if (const char* p = matchLiteral(l, "SEQUENCE_NUMBER")) {
      int n = 0;
      if ((p = matchAssign(p)) != nullptr && scanInt(p, n)) {
        header.sequence_number = n;
      }
    }

    if (key == "ENSEMBLE_LABEL") {
      header.ensemble_label = val;
    } else if (key == "ENSEMBLE_ID") {
      header.ensemble_id = val;
    } else if (key == "CREATOR") {
      header.creator = val;
    } else if (key == "CREATOR_MACHINE" || key == "CREATOR_HARDWARE") {
      header.creator_hardware = val;
    } else if (key == "CREATION_DATE") {
      header.creation_date = val;
    } else if (key == "ARCHIVE_DATE") {
      header.archive_date = val;
    }

    int d = 0;
    if (const char* p = matchIndexed(l, "DIMENSION_", d)) {
      int n = 0;
      if (scanInt(p, n)) {
        if (d < 1 || d > Nd) {
          fatal(me, "dimension number out of bounds");
        }
        if (dim_seen[d - 1]++ > 0) {
          fatal(me, "DIMENSION_" + std::to_string(d) + " appears more than once");
        }
        header.nrow[d - 1] = n;
        ++dim_count;
      }
    }
    if (const char* p = matchIndexed(l, "BOUNDARY_", d)) {
      // The integer form, and the words this writer and others put there.
      int n = 0;
      const char* q = p;
      const char* word_end = nullptr;
      bool known = true;
      if (!scanInt(q, n)) {
        if ((word_end = matchLiteral(p, "PERIODIC")) != nullptr && onlySpaceLeft(word_end)) {
          n = 1;
        } else if ((word_end = matchLiteral(p, "ANTIPERIODIC")) != nullptr && onlySpaceLeft(word_end)) {
          n = -1;
        } else {
          known = false;
        }
      }
      if (d < 1 || d > Nd) {
        fatal(me, "dimension number out of bounds");
      }
      if (!known) {
        fatal(me, "unknown boundary type = " + xxQuote(std::string(p)));
      }
      header.boundary[d - 1] = n;
    }

    if (key == "FLOATING_POINT") {
      if (val == "IEEE32BIG" || val == "IEEE32") {
        header.float_size = 4;
      } else if (val == "IEEE64BIG") {
        header.float_size = 8;
      } else {
        fatal(me, "unknown floating point type = " + xxQuote(val));
      }
    }
  }

  FennIO::cout << "End of header" << std::endl;
  if (dim_count != Nd) {
    fatal(me, "did not find all the lattice sizes");
  }
  for (int i = 0; i < Nd; ++i) {
    if (header.nrow[i] != Layout::lattSize()[i]) {
      fatal(me, "archive lattice size does not agree with current size");
    }
  }
}

void readArchiv(BinaryReader& cfg_in, multi1d<LatticeColorMatrix>& u, std::uint32_t& checksum, int mat_size,
                int float_size) {
  if (float_size != 4 && float_size != 8) {
    fatal("readArchiv", "Unknown mat size");
  }
  if (mat_size != 12 && mat_size != 18) {
    fatal("readArchiv", "unexpected size");
  }
  if (u.size() != Nd) {
    u.resize(Nd);
  }
  const std::size_t fsize = static_cast<std::size_t>(float_size);
  const std::size_t nreals = 4 * static_cast<std::size_t>(mat_size);
  const std::size_t S = nreals * fsize;
  const std::size_t local_sites = static_cast<std::size_t>(Layout::sitesOnNode());
  std::vector<char> input = Internal::allocBuffer(local_sites * S, "Unable to allocate input");
  std::vector<char> buf = Internal::allocBuffer(S, "Unable to allocate recv_buf");
  const int me = Layout::nodeNumber();
  const bool primary = Layout::primaryNode();
  const std::size_t vol = static_cast<std::size_t>(Layout::vol());

  std::uint32_t sum = 0;
  LexCursor cursor;
  for (std::size_t s = 0; s < vol; ++s, cursor.next()) {
    const int node = Layout::nodeNumber(cursor.coord());
    cfg_in.readArrayPrimaryNode(buf.data(), fsize, nreals);
    if (primary) {
      for (std::size_t k = 0; k < S / 4; ++k) {
        std::uint32_t w = 0;
        std::memcpy(&w, buf.data() + 4 * k, 4);
        sum += w;
      }
    }
    if (node != 0) {
      Internal::route(buf.data(), 0, node, static_cast<int>(S));
    }
    if (node == me) {
      const std::size_t li = static_cast<std::size_t>(Layout::linearSiteIndex(cursor.coord()));
      std::memcpy(input.data() + li * S, buf.data(), S);
    }
  }
  // A truncated file leaves no field behind as if it had been read.
  if (cfg_in.fail()) {
    fatal("readArchiv", "file ended before all " + std::to_string(vol) + " sites (" + std::to_string(vol * S) +
                            " data bytes) were read");
  }
  Internal::broadcast(sum);
  checksum = sum;

  const int rows = storedRows(mat_size);
  for (std::size_t s = 0; s < local_sites; ++s) {
    const char* site = input.data() + s * S;
    for (int mu = 0; mu < Nd; ++mu) {
      double re[3][3] = {}, im[3][3] = {};
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < Nc; ++c) {
          const std::size_t k = static_cast<std::size_t>(mu * mat_size + 6 * r + 2 * c);
          if (float_size == 4) {
            float x[2];
            std::memcpy(x, site + k * 4, sizeof(x));
            re[r][c] = x[0];
            im[r][c] = x[1];
          } else {
            double x[2];
            std::memcpy(x, site + k * 8, sizeof(x));
            re[r][c] = x[0];
            im[r][c] = x[1];
          }
        }
      }
      if (mat_size == 12) {
        // The third row is the complex conjugate of the cross product of
        // the first two.
        const int jkl[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
        for (const auto& t : jkl) {
          const int j = t[0], k = t[1], l = t[2];
          // a = u(0,k) u(1,l) - u(0,l) u(1,k)
          const double ar = re[0][k] * re[1][l] - im[0][k] * im[1][l] - (re[0][l] * re[1][k] - im[0][l] * im[1][k]);
          const double ai = re[0][k] * im[1][l] + im[0][k] * re[1][l] - (re[0][l] * im[1][k] + im[0][l] * re[1][k]);
          re[2][j] = ar;
          im[2][j] = -ai;
        }
      }
      auto& m = linkSite(u[mu], static_cast<int>(s));
      for (int r = 0; r < Nc; ++r) {
        for (int c = 0; c < Nc; ++c) {
          m.elem(r, c).real() = re[r][c];
          m.elem(r, c).imag() = im[r][c];
        }
      }
    }
  }
}

void readArchiv(ArchivGauge_t& header, multi1d<LatticeColorMatrix>& u, const std::string& file) {
  BinaryReader cfg_in(file);
  readArchivHeader(cfg_in, header);
  std::uint32_t checksum = 0;
  readArchiv(cfg_in, u, checksum, static_cast<int>(header.mat_size), static_cast<int>(header.float_size));

  if (checksum != header.checksum) {
    std::ostringstream os;
    os << "readArchiv: checksum mismatch: new=" << checksum << "  header value= " << header.checksum;
    Internal::ioFatal(os.str());
  }
  double w = 0, l = 0;
  archivPlaqLink(u, w, l);
  // Written so that a NaN on either side fails the check.
  if (!(std::fabs(w - value(header.w_plaq)) <= tol)) {
    std::ostringstream os;
    os << std::setprecision(15) << "readArchiv: plaquette out of bounds: new=" << w
       << "  header value= " << value(header.w_plaq);
    Internal::ioFatal(os.str());
  }
  if (!(std::fabs(l - value(header.link)) <= tol)) {
    std::ostringstream os;
    os << std::setprecision(15) << "readArchiv: link out of bounds: new=" << l << "  header value= " << value(header.link);
    Internal::ioFatal(os.str());
  }
  cfg_in.close();
}

void readArchiv(multi1d<LatticeColorMatrix>& u, const std::string& file) {
  ArchivGauge_t header;
  readArchiv(header, u, file);
}

void readArchiv(XMLReader& xml, multi1d<LatticeColorMatrix>& u, const std::string& file) {
  ArchivGauge_t header;
  readArchiv(header, u, file);
  XMLBufferWriter buf;
  write(buf, "NERSC", header);
  try {
    xml.open(buf);
  } catch (const std::string& e) {
    Internal::ioFatal("Error in readArchiv: " + e);
  }
}

} // namespace Fenn
