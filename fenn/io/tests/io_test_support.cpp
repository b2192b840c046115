/*
 * Builds archive files of a random SU(3) gauge field for the I/O tests and parses such files back.
 * The seeded constructor fills a global field, stored() turns it into what a reader of the chosen
 * format would hold, and the plaquette and link trace of that copy become the expected values.
 * writeReferenceArchive composes header and data in memory on every node, then writes from the
 * primary node and ends in a barrier. checkArchive goes the other way, from bytes to a field whose
 * sums are computed afresh. Both directions share the big-endian helpers, the third-row rule and
 * the site order, four links per site.
 */
#include "io_test_support.h"

#include "fenn/broadcast.h"
#include "fenn/layout.h"

#include <sorv.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace io_test {

std::string scratchDir(const std::string& tag) {
  std::string dir;
  if (Fenn::Layout::primaryNode()) {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
    // terminating null has to be added because the string's iterators stop before it.
    std::string templ = "/tmp/fenn_io_" + tag + "_XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) != nullptr) {
      dir = buf.data();
    }
  }
  // An empty string is broadcast when the directory could not be made, so the nodes all reach the
  // abort below together instead of one node failing alone.
  Fenn::Internal::broadcast_str(dir);
  if (dir.empty()) {
    std::fprintf(stderr, "cannot make a scratch directory under /tmp\n");
    std::abort();
  }
  return dir;
}

void removeScratch(const std::string& dir) {
  // The first barrier lets every node finish with the files before they go, and the second holds
  // the nodes until the removal is over.
  sync();
  // The prefix test keeps remove_all, which deletes recursively, from acting on a path that
  // scratchDir could not have made. The error code overload means a failed removal does not throw
  // out of a test's teardown.
  if (Fenn::Layout::primaryNode() && dir.rfind("/tmp/fenn_io_", 0) == 0) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  sync();
}

void sync() { Sorv_barrier(); }

void putBE32(std::string& out, std::uint32_t w) {
  // The shifts run 24, 16, 8, 0, so the most significant byte goes out first whatever the host's
  // order: 0x01020304 becomes 01 02 03 04.
  for (int s = 24; s >= 0; s -= 8) {
    out.push_back(static_cast<char>((w >> s) & 0xffu));
  }
}

void putBE64(std::string& out, std::uint64_t w) {
  for (int s = 56; s >= 0; s -= 8) {
    out.push_back(static_cast<char>((w >> s) & 0xffu));
  }
}

std::uint32_t getBE32(const unsigned char* p) {
  // Each byte is widened to 32 unsigned bits before the shift. A plain unsigned char would be
  // promoted to int, and a first byte of 0x80 or more would be shifted into the sign bit.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

std::uint64_t getBE64(const unsigned char* p) {
  return (std::uint64_t{getBE32(p)} << 32) | std::uint64_t{getBE32(p + 4)};
}

void completeThirdRow(Matrix3& u) {
  for (int j = 0; j < 3; ++j) {
    // The indices k and l follow j cyclically, so j = 0 uses columns 1 and 2. The conjugated cross
    // product is orthogonal to both rows and gives determinant one, provided the first two rows
    // are orthonormal.
    const int k = (j + 1) % 3, l = (j + 2) % 3;
    u.m[2][j] = std::conj(u.m[0][k] * u.m[1][l] - u.m[0][l] * u.m[1][k]);
  }
}

namespace {

Matrix3 mul(const Matrix3& a, const Matrix3& b) {
  Matrix3 c{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      cplx s = 0;
      for (int k = 0; k < 3; ++k) {
        s += a.m[i][k] * b.m[k][j];
      }
      c.m[i][j] = s;
    }
  }
  return c;
}

Matrix3 dagger(const Matrix3& a) {
  Matrix3 c{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      c.m[i][j] = std::conj(a.m[j][i]);
    }
  }
  return c;
}

// The round trip through single precision goes through memory: g++ 12 at
// -O2 drops the float conversion of such pairs when it vectorises them.
double toSingle(double x) {
  volatile float f = static_cast<float>(x);
  return f;
}

double retrace(const Matrix3& a) { return a.m[0][0].real() + a.m[1][1].real() + a.m[2][2].real(); }

// Narrows to float before taking the bits, so 1.5 gives 0x3FC00000. memcpy reads the
// representation without breaking the aliasing rules.
std::uint32_t floatBits(double x) {
  const float f = static_cast<float>(x);
  std::uint32_t w = 0;
  std::memcpy(&w, &f, 4);
  return w;
}

std::uint64_t doubleBits(double x) {
  std::uint64_t w = 0;
  std::memcpy(&w, &x, 8);
  return w;
}

double fromFloatBits(std::uint32_t w) {
  float f = 0;
  std::memcpy(&f, &w, 4);
  return f;
}

double fromDoubleBits(std::uint64_t w) {
  double d = 0;
  std::memcpy(&d, &w, 8);
  return d;
}

} // namespace

// Sizes the field at four links per site, with zero matrices until they are filled: extents 4, 4,
// 4, 8 give 512 sites and 2048 links.
RefGauge::RefGauge(const std::vector<int>& extents) : L_(extents) {
  vol_ = 1;
  for (int e : L_) {
    vol_ *= e;
  }
  links_.assign(static_cast<std::size_t>(vol_ * 4), Matrix3{});
}

// The generator depends on the seed alone and not on the node, so each node builds the same global
// field without communication.
RefGauge::RefGauge(const std::vector<int>& extents, std::uint64_t seed) : RefGauge(extents) {
  std::mt19937_64 gen(seed);
  std::normal_distribution<double> normal(0.0, 1.0);
  for (auto& u : links_) {
    cplx v0[3], v1[3];
    for (auto& z : v0) {
      // The real part is drawn in its own statement because the order in which two calls in one
      // argument list run is unspecified, and the field could then differ between compilers.
      const double re = normal(gen);
      z = cplx(re, normal(gen));
    }
    for (auto& z : v1) {
      const double re = normal(gen);
      z = cplx(re, normal(gen));
    }
    double n0 = 0;
    for (const auto& z : v0) {
      n0 += std::norm(z);
    }
    n0 = std::sqrt(n0);
    for (auto& z : v0) {
      z /= n0;
    }
    // Gram-Schmidt step: v0 already has unit length, so subtracting its component leaves v1
    // orthogonal to it. The conjugate belongs on v0, as in the scalar product of complex rows.
    cplx proj = 0;
    for (int i = 0; i < 3; ++i) {
      proj += std::conj(v0[i]) * v1[i];
    }
    for (int i = 0; i < 3; ++i) {
      v1[i] -= proj * v0[i];
    }
    // The length of v1 is taken after the projection, which has changed it.
    double n1 = 0;
    for (const auto& z : v1) {
      n1 += std::norm(z);
    }
    n1 = std::sqrt(n1);
    for (int i = 0; i < 3; ++i) {
      u.m[0][i] = v0[i];
      u.m[1][i] = v1[i] / n1;
    }
    completeThirdRow(u);
  }
}

RefGauge RefGauge::stored(int rows, int float_size) const {
  RefGauge s(L_);
  for (std::size_t k = 0; k < links_.size(); ++k) {
    Matrix3 u = links_[k];
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < 3; ++c) {
        // With eight-byte storage the doubles pass unchanged. With four-byte storage just the
        // stored rows are rounded.
        if (float_size == 4) {
          u.m[r][c] = cplx(toSingle(u.m[r][c].real()), toSingle(u.m[r][c].imag()));
        }
      }
    }
    // The rebuild works in double precision from the rounded rows, as checkArchive does, so the
    // expected averages include the rounding's effect on the third row.
    if (rows == 2) {
      completeThirdRow(u);
    }
    s.links_[k] = u;
  }
  return s;
}

// Sites are numbered with direction 0 running fastest, and the step wraps at the edge. On extents
// 4, 4, 4, 8 with mu = 1 the stride is 4: site 5 has coordinate 1 and goes to 9, while site 13 has
// coordinate 3 and wraps to 1.
long long RefGauge::neighbour(long long site, int mu) const {
  long long stride = 1;
  for (int d = 0; d < mu; ++d) {
    stride *= L_[static_cast<std::size_t>(d)];
  }
  const long long x = (site / stride) % L_[static_cast<std::size_t>(mu)];
  return x + 1 < L_[static_cast<std::size_t>(mu)] ? site + stride : site - x * stride;
}

double RefGauge::plaquette() const {
  double s = 0;
  for (long long x = 0; x < vol_; ++x) {
    for (int mu = 1; mu < 4; ++mu) {
      for (int nu = 0; nu < mu; ++nu) {
        // The loop around one square: along mu, then nu, then back along both through the daggered
        // links. The last two links start at the nu neighbour and at x itself.
        const Matrix3 p = mul(mul(link(x, mu), link(neighbour(x, mu), nu)),
                              mul(dagger(link(neighbour(x, nu), mu)), dagger(link(x, nu))));
        s += retrace(p);
      }
    }
  }
  // Six planes times three colours make 18 per site, so a field of unit matrices averages to 1.
  return s / (18.0 * static_cast<double>(vol_));
}

double RefGauge::linkTrace() const {
  double s = 0;
  for (long long x = 0; x < vol_; ++x) {
    for (int mu = 0; mu < 4; ++mu) {
      s += retrace(link(x, mu));
    }
  }
  // Four links times three colours make 12 per site, which again gives 1 for unit matrices.
  return s / (12.0 * static_cast<double>(vol_));
}

void RefGauge::load(Fenn::multi1d<Fenn::LatticeColorMatrix>& u) const {
  u.resize(4);
  const int n = Fenn::Layout::sitesOnNode();
  for (int i = 0; i < n; ++i) {
    // The lattice field is indexed by local site and the reference field by global site, so
    // globalIndex joins the two on any division among nodes.
    const long long g = globalIndex(i);
    for (int mu = 0; mu < 4; ++mu) {
      auto& m = u[mu].elem(i).elem();
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
          m.elem(r, c).real() = link(g, mu).m[r][c].real();
          m.elem(r, c).imag() = link(g, mu).m[r][c].imag();
        }
      }
    }
  }
}

double RefGauge::maxDiff(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) const {
  double d = 0;
  // The maximum covers this node's sites and is not combined over nodes, so each node has to test
  // its own result.
  const int n = Fenn::Layout::sitesOnNode();
  for (int i = 0; i < n; ++i) {
    const long long g = globalIndex(i);
    for (int mu = 0; mu < 4; ++mu) {
      const auto& m = u[mu].elem(i).elem();
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
          const cplx z(m.elem(r, c).real(), m.elem(r, c).imag());
          d = std::max(d, std::abs(z - link(g, mu).m[r][c]));
        }
      }
    }
  }
  return d;
}

ArchiveFacts writeReferenceArchive(const RefGauge& g, const std::string& path, const ArchiveOptions& opt) {
  ArchiveFacts facts;
  // The averages come from the field after storage rounding, while the data below are taken from g
  // itself and narrowed in floatBits.
  const RefGauge seen = g.stored(opt.rows, opt.float_size);
  facts.plaquette = seen.plaquette();
  facts.link = seen.linkTrace();

  std::string data;
  // The checksum adds 32-bit words modulo 2^32. An eight-byte real contributes its upper and lower
  // halves as two words.
  std::uint32_t sum = 0;
  for (long long x = 0; x < g.volume(); ++x) {
    for (int mu = 0; mu < 4; ++mu) {
      const Matrix3& u = g.link(x, mu);
      for (int r = 0; r < opt.rows; ++r) {
        for (int c = 0; c < 3; ++c) {
          for (double part : {u.m[r][c].real(), u.m[r][c].imag()}) {
            if (opt.float_size == 4) {
              const std::uint32_t w = floatBits(part);
              putBE32(data, w);
              sum += w;
            } else {
              const std::uint64_t w = doubleBits(part);
              putBE64(data, w);
              sum += static_cast<std::uint32_t>(w >> 32);
              sum += static_cast<std::uint32_t>(w & 0xffffffffu);
            }
          }
        }
      }
    }
  }
  // This stays the sum of the undamaged data, even when checksum_text replaces it in the header or
  // a byte is flipped later.
  facts.checksum = sum;

  const std::string eol = opt.crlf ? "\r\n" : "\n";
  std::ostringstream h;
  h.precision(12);
  h << "BEGIN_HEADER" << eol;
  h << "HDR_VERSION = 1.0" << eol;
  h << (opt.rows == 2 ? "DATATYPE = 4D_SU3_GAUGE" : "DATATYPE = 4D_SU3_GAUGE_3x3") << eol;
  h << "STORAGE_FORMAT = 1.0" << eol;
  for (int d = 0; d < 4; ++d) {
    const int n = (d == 3 && opt.dimension4 > 0) ? opt.dimension4 : g.extents()[static_cast<std::size_t>(d)];
    h << "DIMENSION_" << d + 1 << " = " << n << eol;
  }
  if (opt.duplicate_dimension) {
    h << "DIMENSION_2 = " << g.extents()[1] << eol;
  }
  char hexbuf[16];
  std::snprintf(hexbuf, sizeof(hexbuf), "%x", static_cast<unsigned>(sum));
  h << "CHECKSUM = " << (opt.checksum_text.empty() ? std::string(hexbuf) : opt.checksum_text) << eol;
  h << "LINK_TRACE = " << facts.link << eol;
  if (opt.plaquette_text.empty()) {
    h << "PLAQUETTE = " << facts.plaquette + opt.plaq_offset << eol;
  } else {
    h << "PLAQUETTE = " << opt.plaquette_text << eol;
  }
  for (int d = 1; d <= 4; ++d) {
    if (opt.boundary_words) {
      h << "BOUNDARY_" << d << (d == 4 ? " = ANTIPERIODIC" : " = PERIODIC") << eol;
    } else {
      h << "BOUNDARY_" << d << (d == 4 ? " = -1" : " = 1") << eol;
    }
  }
  if (opt.long_line) {
    h << "ENSEMBLE_LABEL = " << std::string(200, 'x') << eol;
  }
  for (const auto& l : opt.extra_lines) {
    h << l << eol;
  }
  h << "ENSEMBLE_ID = independent-test" << eol;
  h << "SEQUENCE_NUMBER = 17" << eol;
  h << "CREATOR_MACHINE = test-machine" << eol;
  h << "FLOATING_POINT = " << (opt.float_size == 4 ? "IEEE32BIG" : "IEEE64BIG") << eol;
  if (opt.end_header) {
    h << "END_HEADER" << eol;
  }
  const std::string header = h.str();
  facts.header_bytes = header.size();

  std::string file = header + (opt.end_header ? data : std::string());
  // The index counts from the first data byte and must lie inside the data. Header and checksum
  // are already fixed here, so the flipped bit makes the data disagree with them.
  if (opt.flip_byte >= 0) {
    file[header.size() + static_cast<std::size_t>(opt.flip_byte)] ^= 0x01;
  }
  if (opt.truncate > 0) {
    file.resize(file.size() - static_cast<std::size_t>(opt.truncate));
  }
  // Taken after the cut, so it is the size really written.
  facts.file_bytes = file.size();

  // The stream closes at the end of this block, before the barrier, so the whole file has been
  // handed over when the other nodes go on.
  if (Fenn::Layout::primaryNode()) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
  }
  sync();
  return facts;
}

// The first match wins when a key is repeated, and a missing key gives an empty string, the same
// as a key with an empty value.
std::string CheckedArchive::value(const std::string& key) const {
  for (const auto& kv : header) {
    if (kv.first == key) {
      return kv.second;
    }
  }
  return std::string();
}

CheckedArchive checkArchive(const std::string& path, const std::vector<int>& extents) {
  CheckedArchive a;
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  a.facts.file_bytes = bytes.size();
  std::size_t pos = 0;
  bool begun = false;
  for (;;) {
    const std::size_t nl = bytes.find('\n', pos);
    // Each early return leaves ok false, and the facts then hold just what had been found up to
    // that point.
    if (nl == std::string::npos) {
      return a;
    }
    // A carriage return stays part of the line, so a header with CR LF endings already fails the
    // comparison with BEGIN_HEADER.
    const std::string line = bytes.substr(pos, nl - pos);
    pos = nl + 1;
    if (!begun) {
      if (line != "BEGIN_HEADER") {
        return a;
      }
      begun = true;
      continue;
    }
    if (line == "END_HEADER") {
      break;
    }
    const std::size_t eq = line.find(" = ");
    if (eq == std::string::npos) {
      return a;
    }
    a.header.emplace_back(line.substr(0, eq), line.substr(eq + 3));
  }
  a.facts.header_bytes = pos;
  // Any other data type counts as three rows and any other number format as four bytes; a wrong
  // guess normally shows in the size test below.
  const int rows = a.value("DATATYPE") == "4D_SU3_GAUGE" ? 2 : 3;
  const int fsize = a.value("FLOATING_POINT") == "IEEE64BIG" ? 8 : 4;
  RefGauge g(extents);
  const std::size_t site_bytes = static_cast<std::size_t>(4 * rows * 6 * fsize);
  // The size must match exactly, which also bounds the reads through p. Two rows of four-byte
  // reals take 4 * 2 * 6 * 4 = 192 bytes a site, or 98304 for 512 sites.
  if (bytes.size() - pos != site_bytes * static_cast<std::size_t>(g.volume())) {
    return a;
  }
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + pos;
  std::uint32_t sum = 0;
  for (long long x = 0; x < g.volume(); ++x) {
    for (int mu = 0; mu < 4; ++mu) {
      Matrix3& u = g.link(x, mu);
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 3; ++c) {
          double part[2];
          // The loop variable is a reference, so the two passes fill the real part and then the
          // imaginary part, in the order they lie in the file.
          for (double& v : part) {
            if (fsize == 4) {
              const std::uint32_t w = getBE32(p);
              sum += w;
              v = fromFloatBits(w);
            } else {
              const std::uint64_t w = getBE64(p);
              sum += static_cast<std::uint32_t>(w >> 32) + static_cast<std::uint32_t>(w & 0xffffffffu);
              v = fromDoubleBits(w);
            }
            p += fsize;
          }
          u.m[r][c] = cplx(part[0], part[1]);
        }
      }
      if (rows == 2) {
        completeThirdRow(u);
      }
    }
  }
  a.facts.checksum = sum;
  a.facts.plaquette = g.plaquette();
  a.facts.link = g.linkTrace();
  a.ok = true;
  return a;
}

} // namespace io_test
