/*
 * Composes lattice files in memory as byte strings and stores them from the primary node. Numbers
 * are laid down byte by byte in a chosen order, so the files do not depend on the machine's own.
 * Sites follow in lexicographic order or in that of voskOrder, and their contents come from a
 * reference gauge field or from fill_test::mixed, keyed by seed, global site number and component,
 * so a test can recompute what a reader should return. Options can falsify header fields or change
 * the length. eigenHeader instead fills the header of an eigenvector set.
 */
#include "format_writer.h"

#include "fill_fixture.h"

#include "fenn/layout.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace format_test {

namespace {

// The shift picks the byte for place k: 0x01020304 goes out as 01 02 03 04, or as 04 03 02 01 when
// le is set.
void put32(std::string& out, std::uint32_t w, bool le) {
  for (int k = 0; k < 4; ++k) {
    const int s = le ? 8 * k : 24 - 8 * k;
    out.push_back(static_cast<char>((w >> s) & 0xffu));
  }
}

void put64(std::string& out, std::uint64_t w, bool le) {
  for (int k = 0; k < 8; ++k) {
    const int s = le ? 8 * k : 56 - 8 * k;
    out.push_back(static_cast<char>((w >> s) & 0xffu));
  }
}

void putInt(std::string& out, int v, bool le = false) {
  put32(out, static_cast<std::uint32_t>(v), le);
}

void putFloat(std::string& out, double v, bool le = false) {
  const float f = static_cast<float>(v);
  std::uint32_t w = 0;
  std::memcpy(&w, &f, 4);
  put32(out, w, le);
}

void putDouble(std::string& out, double v, bool le = false) {
  std::uint64_t w = 0;
  std::memcpy(&w, &v, 8);
  put64(out, w, le);
}

void putReal(std::string& out, double v, int size, bool le) {
  if (size == 4) {
    putFloat(out, v, le);
  } else {
    putDouble(out, v, le);
  }
}

// Reverses put32 for the four bytes from at, which must all lie inside s. The cast to unsigned
// char matters: a negative char would spread ones over the higher bytes.
std::uint32_t word32(const std::string& s, std::size_t at, bool le) {
  std::uint32_t w = 0;
  for (int k = 0; k < 4; ++k) {
    const std::uint32_t b = static_cast<unsigned char>(s[at + static_cast<std::size_t>(k)]);
    w |= b << (le ? 8 * k : 24 - 8 * k);
  }
  return w;
}

// r must lie in 0 to 31. Zero is handled apart because shifting a 32-bit word by 32 is undefined.
std::uint32_t rotl(std::uint32_t w, int r) {
  return r == 0 ? w : (w << r) | (w >> (32 - r));
}

long long volumeOf(const std::vector<int>& L) {
  long long v = 1;
  for (int e : L) {
    v *= e;
  }
  return v;
}

// Site-major link data: for every site in lexicographic order the four
// links, each row by row, real then imaginary part.
std::string lexLinks(const RefGauge& g, int size, bool le) {
  std::string data;
  for (long long n = 0; n < g.volume(); ++n) {
    for (int mu = 0; mu < 4; ++mu) {
      const Matrix3& u = g.link(n, mu);
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
          putReal(data, u.m[r][c].real(), size, le);
          putReal(data, u.m[r][c].imag(), size, le);
        }
      }
    }
  }
  return data;
}

// Cuts bytes off the end first, then appends whole sites of filler; zero for either does nothing.
// truncate must not exceed the file's length, since the subtraction is unsigned.
void spoil(std::string& file, long long truncate, long long extra_sites, std::size_t site_bytes) {
  if (truncate > 0) {
    file.resize(file.size() - static_cast<std::size_t>(truncate));
  }
  for (long long k = 0; k < extra_sites; ++k) {
    file.append(site_bytes, '\x3f');
  }
}

} // namespace

// All nodes call it and only the primary writes. The stream is closed before the sync, so the
// others go on after the writing is over. A failed write is reported but does not stop the test.
void putFile(const std::string& path, const std::string& bytes) {
  if (Fenn::Layout::primaryNode()) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "format_test: cannot write %s\n", path.c_str());
    }
  }
  io_test::sync();
}

std::string getFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Coordinate 0 runs fastest. On extents 4 4 4 8 the site (1, 2, 3, 4) builds up as 4, 19, 78, 313,
// one step per coordinate from the last to the first.
long long lexIndex(const Coord& x, const std::vector<int>& L) {
  long long n = 0;
  for (int d = 3; d >= 0; --d) {
    n = n * L[static_cast<std::size_t>(d)] + x[static_cast<std::size_t>(d)];
  }
  return n;
}

Coord lexCoord(long long n, const std::vector<int>& L) {
  Coord x{};
  for (int d = 0; d < 4; ++d) {
    x[static_cast<std::size_t>(d)] = static_cast<int>(n % L[static_cast<std::size_t>(d)]);
    n /= L[static_cast<std::size_t>(d)];
  }
  return x;
}

// The first half of the places holds the sites with even coordinate sum, the second half the odd
// ones; coordinate 0 is halved and its lowest bit restored from the other three and cb, so L[0]
// must be even. On 4 4 4 8 half is 256: place 259 has cb 1 and s 3, hence h0 = 1, h1 = 1 and the
// site (2, 1, 0, 0).
Coord voskOrder(long long k, const std::vector<int>& L) {
  const long long half = volumeOf(L) / 2;
  const int cb = static_cast<int>(k / half);
  long long s = k % half;
  const int h0 = static_cast<int>(s % (L[0] / 2));
  s /= L[0] / 2;
  const int h1 = static_cast<int>(s % L[1]);
  s /= L[1];
  const int h2 = static_cast<int>(s % L[2]);
  s /= L[2];
  const int h3 = static_cast<int>(s);
  return {2 * h0 + (h1 + h2 + h3 + cb) % 2, h1, h2, h3};
}

// ---- MILC ----------------------------------------------------------------

std::string milcFile(const RefGauge& g, const MilcOptions& opt, MilcFacts* facts) {
  const bool le = opt.little_endian;
  const std::string data = lexLinks(g, opt.float_size, le);
  MilcFacts f;
  // The word number n runs on over the whole lattice and sets the rotation. An 8-byte number
  // counts as two words, whose order follows the byte order, so its sums differ between the two
  // orders.
  for (std::size_t n = 0; 4 * n < data.size(); ++n) {
    const std::uint32_t w = word32(data, 4 * n, le);
    f.sum29 ^= rotl(w, static_cast<int>(n % 29));
    f.sum31 ^= rotl(w, static_cast<int>(n % 31));
  }
  // The caller gets the sums of the intact data; sum29_flip and spoil change only the file.
  if (facts != nullptr) {
    *facts = f;
  }
  std::string file;
  putInt(file, opt.magic, le);
  for (int d = 0; d < 4; ++d) {
    putInt(file, g.extents()[static_cast<std::size_t>(d)] + (d == opt.bad_dimension ? 1 : 0), le);
  }
  std::string stamp = opt.stamp;
  // Pads a short stamp with zero bytes and cuts a long one, so the fields after it stay at fixed
  // places.
  stamp.resize(64, '\0');
  file += stamp;
  putInt(file, opt.order, le);
  put32(file, f.sum29 ^ opt.sum29_flip, le);
  put32(file, f.sum31, le);
  file += data;
  spoil(file, opt.truncate, opt.extra_sites, static_cast<std::size_t>(72 * opt.float_size));
  return file;
}

// ---- KYU -----------------------------------------------------------------

std::string kyuFile(const RefGauge& g) {
  std::string file;
  // The site runs innermost, so each matrix element fills one whole lattice of real parts, then
  // one of imaginary parts. On 4 4 4 8 the two parts of a number lie 512 * 8 = 4096 bytes apart.
  for (int mu = 0; mu < 4; ++mu) {
    for (int b = 0; b < 3; ++b) {
      for (int a = 0; a < 3; ++a) {
        for (int part = 0; part < 2; ++part) {
          for (long long n = 0; n < g.volume(); ++n) {
            const cplx z = g.link(n, mu).m[a][b];
            putDouble(file, part == 0 ? z.real() : z.imag());
          }
        }
      }
    }
  }
  return file;
}

// ---- CPPACS --------------------------------------------------------------

std::string cppacsFile(const RefGauge& g, const CppacsOptions& opt) {
  const bool le = opt.little_endian;
  std::string file;
  putInt(file, opt.magic, le);
  // With the 4 bytes of the magic number the header is 1024 bytes long.
  std::string text(1020, ' ');
  const std::string intro = "CPPACS test header";
  text.replace(0, intro.size(), intro);
  char two[8];
  std::snprintf(two, sizeof(two), "%2d", g.extents()[0]);
  const std::string ns = opt.ns.empty() ? std::string(two) : opt.ns;
  std::snprintf(two, sizeof(two), "%2d", g.extents()[3]);
  const std::string nt = opt.nt.empty() ? std::string(two) : opt.nt;
  // The extents go over the intro text at 14-15 and 17-18, a one-digit extent with a leading
  // blank. Texts given through the options need two characters as well, or the header changes
  // length and the links shift.
  text.replace(14, 2, ns);
  text.replace(17, 2, nt);
  text[16] = 'x';
  text[19] = 'y';
  file += text;
  file += lexLinks(g, 8, le);
  spoil(file, opt.truncate, opt.extra_sites, 576);
  return file;
}

// ---- Vosk gauge ------------------------------------------------------------

std::vector<std::string> voskFields(int version) {
  switch (version) {
  case 1:
    return {"Nd", "Nc", "BetaMC", "skip", "dt", "MesTrj", "KappaMC"};
  case 2:
    return {"Nd", "Nc", "BetaMC", "skip", "dt", "MesTrj", "KappaMC", "TotalCG", "TotalTrj"};
  case 3:
    return {"Nd",     "Nc",      "BetaMC",  "skip",     "dt",
            "MesTrj", "KappaMC", "TotalCG", "TotalTrj", "spec_acc"};
  case 4:
    return {"Nd",     "Nc",      "BetaMC",  "BetaMD",  "skip",     "dt",
            "MesTrj", "KappaMC", "KappaMD", "TotalCG", "TotalTrj", "spec_acc"};
  case 5:
  case 6:
  case 7: {
    std::vector<std::string> f{"FermTypeP", "Nd",      "Nc",      "BetaMC", "BetaMD",
                               "KappaMC",   "KappaMD", "MassMC",  "MassMD", "dt",
                               "MesTrj",    "TotalCG", "TotalTrj"};
    if (version >= 6) {
      f.insert(f.end(), {"spec_acc", "NOver", "TotalTry", "TotalFail"});
    }
    if (version == 7) {
      f.insert(f.end(),
               {"Nf", "Npf", "RefMomTrj", "RefFnoiseTrj", "LamPl", "LamMi", "AlpLog", "AlpExp"});
    }
    return f;
  }
  default:
    // Any other version: the layout of version 7 under that number.
    return voskFields(7);
  }
}

std::string voskGaugeFile(const RefGauge& g, const VoskValues& h, const VoskOptions& opt,
                          const std::vector<int>& file_L_in,
                          const std::function<Coord(Coord)>& source) {
  // When file_L differs from the field's extents, source has to map each file site into the field,
  // because the link is looked up by the field's own extents.
  const std::vector<int> file_L = file_L_in.empty() ? g.extents() : file_L_in;
  const std::map<std::string, int> ints{{"FermTypeP", h.FermTypeP},
                                        {"Nd", h.Nd},
                                        {"Nc", h.Nc},
                                        {"TotalCG", h.TotalCG},
                                        {"TotalTrj", h.TotalTrj},
                                        {"spec_acc", h.spec_acc},
                                        {"NOver", h.NOver},
                                        {"TotalTry", h.TotalTry},
                                        {"TotalFail", h.TotalFail},
                                        {"Npf", h.Npf},
                                        {"RefMomTrj", h.RefMomTrj},
                                        {"RefFnoiseTrj", h.RefFnoiseTrj}};
  const std::map<std::string, float> reals{
      {"BetaMC", h.BetaMC},   {"BetaMD", h.BetaMD},   {"dt", h.dt},         {"MesTrj", h.MesTrj},
      {"KappaMC", h.KappaMC}, {"KappaMD", h.KappaMD}, {"MassMC", h.MassMC}, {"MassMD", h.MassMD},
      {"Nf", h.Nf},           {"LamPl", h.LamPl},     {"LamMi", h.LamMi},   {"AlpLog", h.AlpLog},
      {"AlpExp", h.AlpExp},   {"skip", h.skip}};

  std::string file;
  // The size counts one more than the characters, for the closing zero; an override changes only
  // the stated number, not the text that follows.
  putInt(file, opt.date_size.value_or(static_cast<int>(h.date.size()) + 1));
  putInt(file, opt.banner_size.value_or(static_cast<int>(h.banner.size()) + 1));
  putInt(file, 0);
  for (const std::string* t : {&h.date, &h.banner}) {
    for (char ch : *t) {
      putInt(file, static_cast<unsigned char>(ch));
    }
    putInt(file, 0);
  }
  putInt(file, opt.version);
  // voskFields fixes the order, and the table that holds a name fixes its type; a name in neither
  // table makes at() throw.
  for (const std::string& name : voskFields(opt.version)) {
    if (ints.count(name) != 0) {
      putInt(file, ints.at(name));
    } else {
      putFloat(file, reals.at(name));
    }
  }
  const std::vector<int> nrow = h.nrow.empty() ? file_L : h.nrow;
  for (int d = 0; d < 4; ++d) {
    putInt(file, nrow[static_cast<std::size_t>(d)]);
  }
  for (int s : h.seed) {
    putInt(file, s);
  }
  for (int k = 0; k < 820; ++k) {
    putFloat(file, 0.0);
  }
  const long long file_vol = volumeOf(file_L);
  for (int mu = 0; mu < 4; ++mu) {
    for (long long k = 0; k < file_vol; ++k) {
      Coord x = voskOrder(k, file_L);
      if (source) {
        x = source(x);
      }
      const Matrix3& u = g.link(lexIndex(x, g.extents()), mu);
      // Column by column: the transpose, row by row.
      for (int b = 0; b < 3; ++b) {
        for (int a = 0; a < 3; ++a) {
          putFloat(file, u.m[a][b].real());
          putFloat(file, u.m[a][b].imag());
        }
      }
    }
  }
  // Directions are outermost here, so the file ends in single links, and the filler is counted in
  // those: 18 floats, 72 bytes.
  spoil(file, opt.truncate, opt.extra_sites, 72);
  return file;
}

// ---- Vosk propagator and fermion -----------------------------------------

double propWord(std::uint64_t seed, long long n, int s, int sp, int c, int cp, int p) {
  // Each combination of indices gets its own component number, from 0 to 287, so a mix-up of two
  // indices picks a different entry.
  return fill_test::mixed(seed, n, (((s * 4 + sp) * 3 + c) * 3 + cp) * 2 + p);
}

double fermWord(std::uint64_t seed, long long n, int s, int c, int p) {
  return fill_test::mixed(seed, n, (s * 3 + c) * 2 + p);
}

std::string voskPropFile(std::uint64_t seed, double kappa, const std::vector<int>& L,
                         long long truncate, long long extra_sites) {
  std::string file;
  putDouble(file, kappa);
  const long long vol = volumeOf(L);
  for (long long k = 0; k < vol; ++k) {
    // k is the place in the file, n the site standing there; the values hang on n, so a reader
    // that mistakes the order gets wrong numbers.
    const long long n = lexIndex(voskOrder(k, L), L);
    // Position ((i*4 + j)*3 + k)*3 + l holds q(j, i)(l, k).
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        for (int a = 0; a < 3; ++a) {
          for (int b = 0; b < 3; ++b) {
            // j and b run inside i and a but are passed first, so the matrices are stored
            // transposed in both index pairs.
            putDouble(file, propWord(seed, n, j, i, b, a, 0));
            putDouble(file, propWord(seed, n, j, i, b, a, 1));
          }
        }
      }
    }
  }
  spoil(file, truncate, extra_sites, 2304);
  return file;
}

std::string voskFermFile(std::uint64_t seed, const std::vector<int>& L, long long truncate,
                         long long extra_sites) {
  std::string file;
  const long long vol = volumeOf(L);
  for (long long k = 0; k < vol; ++k) {
    const long long n = lexIndex(voskOrder(k, L), L);
    for (int s = 0; s < 4; ++s) {
      for (int c = 0; c < 3; ++c) {
        putDouble(file, fermWord(seed, n, s, c, 0));
        putDouble(file, fermWord(seed, n, s, c, 1));
      }
    }
  }
  spoil(file, truncate, extra_sites, 192);
  return file;
}

// ---- eigenvector sets ---------------------------------------------------------

Tamrik::TamrikWilsonRitz_t eigenHeader(const std::string& stem, int neig) {
  Tamrik::TamrikWilsonRitz_t h;
  h.version = 3;
  h.fermact = "<FermionAction><FermAct>WILSON</FermAct><Kappa>0.11</Kappa></FermionAction>";
  h.state_info = "<StateInfo><note>from the test</note></StateInfo>";
  h.nrow.resize(4);
  for (int d = 0; d < 4; ++d) {
    h.nrow[d] = Fenn::Layout::lattSize()[d];
  }
  for (int k = 0; k < 4; ++k) {
    h.seed.elem().elem().elem(k).elem() = 100 + k;
  }
  // The list goes by position, so a new or moved field shifts the rest. The integers after neig
  // all differ, so two of them swapped would show up in a comparison.
  h.ritz_params = {neig, 1e-6, 1e-8, 1e-12, true, 2, 0.25, 7, 3, 40, 500, 10};
  h.cfg.cfg_type = Tamrik::CFG_TYPE_UNIT;
  h.cfg.cfg_file = "no_file";
  h.eigen_io.eigen_filefmt = Tamrik::EVEC_TYPE_TELVAR;
  h.eigen_io.eigen_file_stem = stem;
  h.eigen_io.eigen_volfmt = Fenn::SINGLEFILE;
  return h;
}

} // namespace format_test
