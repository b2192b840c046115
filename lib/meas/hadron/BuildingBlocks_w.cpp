/*
 * Computes, for each backward propagator, the momentum-projected traces with a forward propagator
 * carried along paths of gauge links, and writes them to one binary file per propagator and
 * momentum class. BuildingBlocks checks its arguments, opens the files, measures the path with no
 * links, and lets AddLinks walk the longer ones depth first. AddLinks extends the propagator by
 * one link and passes it to BkwdFrwdTr, which appends a path header and the trace records. The
 * shared Run carries the writers and two counters, from which the footers at the end derive the
 * path and momentum counts.
 */
#include "meas/hadron/BuildingBlocks_w.h"

#include "fenn/console.h"
#include "fenn/gamma.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/map.h"
#include "fenn/stopwatch.h"

#include <cstring>
#include <limits>
#include <vector>

namespace Tamrik {

void AllLinkPatterns(bool& do_this, bool& do_further, Fenn::multi1d<unsigned short>&) {
  do_this = true;
  do_further = true;
}

void AllNoisyLinkPatterns(bool& do_this, bool& do_further, Fenn::multi1d<unsigned short>&) {
  do_this = true;
  do_further = true;
}

Fenn::TextWriter& CVSBuildingBlocks(Fenn::TextWriter& out) {
  // The version named here has to agree with the last number written to each footer.
  out << "BuildingBlocks_w.h: building blocks of nucleon three-point functions, footer version 3\n";
  out << "BuildingBlocks_w.cpp: link paths depth-first over codes 0..7, sixteen gammas per path\n";
  return out;
}

namespace {

using Writers = Fenn::multi2d<Fenn::BinaryWriter>;

// Arguments shared by the recursion, set by position in BuildingBlocks, so the member order
// matters. The writers and counters are references: they can change through a const Run, and what
// they refer to must outlive it.
struct Run {
  const Fenn::multi1d<Fenn::LatticePropagator>& B;
  const Fenn::multi1d<Fenn::LatticeColorMatrix>& U;
  const Fenn::multi1d<int>& gamma_insertions;
  BBLinkPattern link_pattern;
  const SftMom& phases;
  const SftMom& canonical;
  Writers& files;
  // Headers written per propagator, summed over its files: each path adds one for every momentum
  // class.
  Fenn::multi1d<int>& link_headers;
  Fenn::multi2d<int>& mom_records;
  std::vector<int> file_of_mom; // class of each momentum of phases
  short t_first, t_last, t_source;
  bool time_reverse, translate;
  unsigned short max_links;
};

// The measured paths the pattern accepts, counted without any field work.
long countPaths(BBLinkPattern pattern, Fenn::multi1d<unsigned short>& path, int max_links, int prev_sense,
                int prev_mu) {
  if (path.size() >= max_links) {
    return 0;
  }
  Fenn::multi1d<unsigned short> longer(path.size() + 1);
  for (int i = 0; i < path.size(); ++i) longer[i] = path[i];
  long n = 0;
  for (int c = 0; c < 8; ++c) {
    const int mu = c % 4;
    if (retracesLink(c, prev_sense, prev_mu)) {
      continue;
    }
    longer[path.size()] = static_cast<unsigned short>(c);
    bool do_this = true, do_further = true;
    // AddLinks asks the pattern again for the same path, so the answer must depend on the path
    // alone for this count to hold.
    pattern(do_this, do_further, longer);
    // The flags are independent: a path that is not measured can still lead to longer ones that
    // are.
    n += do_this ? 1 : 0;
    if (do_further) {
      n += countPaths(pattern, longer, max_links, c < 4 ? +1 : -1, mu);
      if (n > std::numeric_limits<unsigned short>::max()) {
        return n; // already too many; no need to walk the rest
      }
    }
  }
  return n;
}

// Maps a time slice to its place in the output. With L = 8, source at 2 and t = 1, rel is 7:
// translation gives 7, reversal reflects about the source to 3, both together give 1, and neither
// leaves 1.
int position(int t, const Run& r) {
  const int L = r.phases.numSlices();
  const int ts = r.t_source;
  const int rel = ((t - ts) % L + L) % L;
  if (r.translate && r.time_reverse) return (L - rel) % L;
  if (r.translate) return rel;
  if (r.time_reverse) return (ts + (L - rel)) % L;
  return t;
}

// c[n](x) = tr[B(x)^dag Gamma(n) H(x)], negated for n <= 7 when asked, in one
// site pass. Row r of Gamma(n) is a phase times row col(n, r) of H, so the
// sixteen traces are phased sums of the sixteen spin-row inner products
// <B[r][.], H[r'][.]>, formed once per site.
void traces16(const Fenn::LatticePropagator& B, const Fenn::LatticePropagator& H,
              Fenn::multi1d<Fenn::LatticeComplex>& c, bool negate_low) {
  using Fenn::Internal::gammaRows;
  // Phases are tabulated with the sign included, so the site loop does not branch on them.
  double ph_re[16][4], ph_im[16][4];
  for (int n = 0; n < 16; ++n)
    for (int r = 0; r < 4; ++r) {
      double re = 0, im = 0;
      switch (gammaRows[n][r].phase) {
      case Fenn::Internal::gammaPlus: re = 1; break;
      case Fenn::Internal::gammaMinus: re = -1; break;
      case Fenn::Internal::gammaPlusI: im = 1; break;
      case Fenn::Internal::gammaMinusI: im = -1; break;
      }
      const double s = negate_low && n <= 7 ? -1.0 : 1.0;
      ph_re[n][r] = s * re;
      ph_im[n][r] = s * im;
    }
  double* out[16];
  // The fields are read and written as flat arrays of doubles, which ties this pass to double
  // precision fields with sites stored one after another.
  for (int n = 0; n < 16; ++n) out[n] = reinterpret_cast<double*>(c[n].getF());
  const double* b = reinterpret_cast<const double*>(B.getF());
  const double* h = reinterpret_cast<const double*>(H.getF());
  const long sites = Fenn::Layout::sitesOnNode();
  for (long i = 0; i < sites; ++i) {
    // One site has 4 x 4 spin and 3 x 3 colour elements of two words each: 16 * 9 * 2 = 288.
    const double* bs = b + 288 * i;
    const double* hs = h + 288 * i;
    // P[r][q] = sum over spin column and colour of conj(B[r][.]) H[q][.]:
    // one spin row is 72 contiguous words.
    double p_re[4][4], p_im[4][4];
    for (int r = 0; r < 4; ++r)
      for (int q = 0; q < 4; ++q) {
        const double* x = bs + 72 * r;
        const double* y = hs + 72 * q;
        double re = 0, im = 0;
        for (int k = 0; k < 36; ++k) {
          // This is conj(x) * y, with real parts at even words and imaginary parts at odd ones.
          re += x[2 * k] * y[2 * k] + x[2 * k + 1] * y[2 * k + 1];
          im += x[2 * k] * y[2 * k + 1] - x[2 * k + 1] * y[2 * k];
        }
        p_re[r][q] = re;
        p_im[r][q] = im;
      }
    for (int n = 0; n < 16; ++n) {
      double re = 0, im = 0;
      for (int r = 0; r < 4; ++r) {
        const int q = gammaRows[n][r].col;
        // Complex product of phase and inner product: for phase i the real part is -p_im and the
        // imaginary part p_re.
        re += ph_re[n][r] * p_re[r][q] - ph_im[n][r] * p_im[r][q];
        im += ph_re[n][r] * p_im[r][q] + ph_im[n][r] * p_re[r][q];
      }
      out[n][2 * i] = re;
      out[n][2 * i + 1] = im;
    }
  }
}

// Appends one path for propagator f: a header to every class file, then for each gamma and
// momentum one record to the file of that momentum's class. The order of these writes is part of
// the file format, as records carry no gamma or path index.
void BkwdFrwdTr(const Run& r, int f, const Fenn::LatticePropagator& G, const Fenn::multi1d<unsigned short>& path) {
  Fenn::StopWatch total, io, gfg, ip, ft;
  total.reset();
  total.start();
  double io_t = 0, gfg_t = 0, ip_t = 0, ft_t = 0;
  const int K = r.canonical.numMomenta();
  io.reset();
  io.start();
  for (int k = 0; k < K; ++k) {
    Fenn::BinaryWriter& w = r.files(f, k);
    w.write(static_cast<unsigned short>(path.size()));
    for (int i = 0; i < path.size(); ++i) {
      unsigned short c = path[i];
      // Time reversal swaps the two senses of direction 3 in the stored codes: 3 becomes 7, and 7
      // becomes 11 % 8 = 3. The path itself is left unchanged.
      if (r.time_reverse && (c == 3 || c == 7)) c = static_cast<unsigned short>((c + 4) % 8);
      w.write(c);
    }
    r.link_headers[f] += 1;
  }
  io.stop();
  io_t += io.getTimeInSeconds();

  // All sixteen traces first, then one projection pass and one global sum.
  gfg.reset();
  gfg.start();
  const Fenn::LatticePropagator H = G * Fenn::Gamma(r.gamma_insertions[f]);
  gfg.stop();
  gfg_t += gfg.getTimeInSeconds();
  Fenn::multi1d<Fenn::LatticeComplex> c(16);
  ip.reset();
  ip.start();
  traces16(r.B[f], H, c, r.time_reverse);
  ip.stop();
  ip_t += ip.getTimeInSeconds();
  ft.reset();
  ft.start();
  const Fenn::multi3d<Fenn::Complex> h = r.phases.sft(c);
  ft.stop();
  ft_t += ft.getTimeInSeconds();

  const int L = r.phases.numSlices();
  const int span = r.t_last - r.t_first + 1;
  std::vector<float> buf(2 * static_cast<std::size_t>(span));
  io.reset();
  io.start();
  for (int n = 0; n < 16; ++n) {
    for (int m = 0; m < r.phases.numMomenta(); ++m) {
      const int k = r.file_of_mom[static_cast<std::size_t>(m)];
      Fenn::BinaryWriter& w = r.files(f, k);
      const Fenn::multi1d<int> p = r.phases.momentum(m);
      for (int j = 0; j < 3; ++j) w.write(static_cast<short>(p[j]));
      // The buffer serves every record, so old values are cleared first.
      std::fill(buf.begin(), buf.end(), 0.0f);
      for (int t = r.t_first; t <= r.t_last; ++t) {
        const int pos = position(t, r);
        if (pos < 0 || pos >= span || t >= L) continue;
        const auto& z = h(n, m, t).elem().elem().elem();
        buf[2 * static_cast<std::size_t>(pos)] = static_cast<float>(z.re);
        buf[2 * static_cast<std::size_t>(pos) + 1] = static_cast<float>(z.im);
      }
      w.writeArray(reinterpret_cast<const char*>(buf.data()), sizeof(float), buf.size());
      // Grows by 16 per path for each momentum in class k, which the footer divides out.
      r.mom_records(f, k) += 1;
    }
  }
  io.stop();
  io_t += io.getTimeInSeconds();
  total.stop();
  FennIO::cout << "BkwdFrwdTr" << ":  io time = " << io_t << " seconds" << "\n";
  // The gfg, ip and ft passes handle all sixteen gammas at once; the division reports the time per
  // gamma.
  FennIO::cout << "BkwdFrwdTr" << ": gfg time = " << gfg_t / 16 << " seconds" << "\n";
  FennIO::cout << "BkwdFrwdTr" << ":  ip time = " << ip_t / 16 << " seconds" << "\n";
  FennIO::cout << "BkwdFrwdTr" << ":  ft time = " << ft_t / 16 << " seconds" << "\n";
  FennIO::cout << "BkwdFrwdTr" << ": total time = " << total.getTimeInSeconds() << " seconds" << "\n";
}

// Extends path by one link for each code that is allowed, measures, and recurses before trying the
// next code. F is left unchanged for the sibling paths, and each active level holds its own G, so
// memory grows with the depth of the walk.
void AddLinks(const Run& r, const Fenn::LatticePropagator& F, Fenn::multi1d<unsigned short>& path, int prev_sense,
              int prev_mu) {
  if (path.size() >= r.max_links) {
    return;
  }
  Fenn::StopWatch sw;
  double shift_t = 0;
  int shifts = 0;
  Fenn::LatticePropagator G;
  Fenn::multi1d<unsigned short> longer(path.size() + 1);
  for (int i = 0; i < path.size(); ++i) longer[i] = path[i];
  for (int c = 0; c < 8; ++c) {
    const int mu = c % 4;
    if (retracesLink(c, prev_sense, prev_mu)) {
      continue;
    }
    longer[path.size()] = static_cast<unsigned short>(c);
    bool do_this = true, do_further = true;
    r.link_pattern(do_this, do_further, longer);
    // A path that is neither measured nor extended costs no shift.
    if (do_this || do_further) {
      sw.reset();
      sw.start();
      if (c < 4) {
        // Codes 0..3: G(x) = U_mu(x - mu)^dag F(x - mu). The product is formed before the shift so
        // that link and propagator move together.
        G = Fenn::shift(adj(r.U[mu]) * F, -1, mu);
      } else {
        // Codes 4..7: G(x) = U_mu(x) F(x + mu).
        G = r.U[mu] * Fenn::shift(F, +1, mu);
      }
      sw.stop();
      shift_t += sw.getTimeInSeconds();
      ++shifts;
    }
    if (do_this) {
      // All backward propagators share this G, so the shift is paid once per path.
      for (int f = 0; f < r.B.size(); ++f) BkwdFrwdTr(r, f, G, longer);
    }
    if (do_further) {
      AddLinks(r, G, longer, c < 4 ? +1 : -1, mu);
    }
  }
  // Counts the shifts of this level alone; deeper calls print their own.
  FennIO::cout << "AddLinks" << ": shift time = " << shift_t << " seconds with shift calls = " << shifts << "\n";
}

// A failed write or close is known to every node: end the job there.
void checkWriter(Fenn::BinaryWriter& w, const std::string& name, const char* what) {
  if (w.fail()) {
    Fenn::Fenn_error_exit("BuildingBlocks: %s of file %s failed", what, name.c_str());
  }
}

} // namespace

void BuildingBlocks(const Fenn::multi1d<Fenn::LatticePropagator>& B, const Fenn::LatticePropagator& F,
                    const Fenn::multi1d<Fenn::LatticeColorMatrix>& U, const Fenn::multi1d<int>& gamma_insertions,
                    const Fenn::multi1d<int>& flavors, unsigned short max_links, BBLinkPattern link_pattern,
                    const SftMom& phases, const SftMom& phases_canonical,
                    const Fenn::multi2d<std::string>& file_names, short t_first, short t_last, short t_source,
                    short t_sink, const std::string& seq_source_type, const Fenn::multi1d<int>& sink_mom,
                    short decay_dir, bool time_reverse, bool translate) {
  (void)t_sink;
  Fenn::StopWatch total, step;
  total.reset();
  total.start();
  const int NB = B.size();
  const int Ncanon = phases_canonical.numMomenta();
  const int L = phases.numSlices();
  if (file_names.size1() != Ncanon) {
    FennIO::cerr << "BuildingBlocks" << ": number of datafile names incompatible with number of momenta" << "\n";
    Fenn::Fenn_abort(1);
  }
  // Everything the files' fixed-width fields and the loops rely on is
  // checked here, before a single byte is written.
  if (file_names.size2() != NB || gamma_insertions.size() != NB || flavors.size() != NB) {
    Fenn::Fenn_error_exit("BuildingBlocks: %d backward propagators but %d file rows, %d gamma insertions and %d "
                          "flavors",
                          NB, file_names.size2(), gamma_insertions.size(), flavors.size());
  }
  for (int f = 0; f < NB; ++f) {
    if (gamma_insertions[f] < 0 || gamma_insertions[f] > 15) {
      Fenn::Fenn_error_exit("BuildingBlocks: gamma insertion %d is not 0..15", gamma_insertions[f]);
    }
  }
  if (U.size() != Fenn::Nd) {
    Fenn::Fenn_error_exit("BuildingBlocks: the gauge field has %d directions, %d are needed", U.size(), Fenn::Nd);
  }
  if (t_first < 0 || t_last < t_first || t_last >= L) {
    Fenn::Fenn_error_exit("BuildingBlocks: time range %d..%d is not within the %d slices", t_first, t_last, L);
  }
  if (sink_mom.size() != 3) {
    Fenn::Fenn_error_exit("BuildingBlocks: the sink momentum has %d components, 3 are needed", sink_mom.size());
  }
  std::vector<int> file_of_mom(static_cast<std::size_t>(phases.numMomenta()));
  std::vector<long> per_class(static_cast<std::size_t>(Ncanon), 0);
  for (int m = 0; m < phases.numMomenta(); ++m) {
    // Several momenta may fall in one class and so share a file.
    const int k = phases_canonical.momToNum(phases.momentum(m));
    if (k < 0) {
      FennIO::cerr << "BkwdFrwdTr" << ": internal error: failed to find index of ordered momentum" << "\n";
      Fenn::Fenn_abort(1);
    }
    file_of_mom[static_cast<std::size_t>(m)] = k;
    per_class[static_cast<std::size_t>(k)] += 1;
  }
  {
    Fenn::multi1d<unsigned short> empty;
    // The leading 1 is the path with no links, which countPaths leaves out. With max_links = 1 and
    // all eight codes accepted, paths is 9. Sense 0 and direction -1 mean that there is no
    // previous link.
    const long paths = 1 + countPaths(link_pattern, empty, max_links, 0, -1);
    // countPaths may stop early once past 65535, so the number reported is a lower bound.
    if (paths > std::numeric_limits<unsigned short>::max()) {
      Fenn::Fenn_error_exit("BuildingBlocks: %ld or more link paths do not fit the footer's 16-bit path count; "
                            "lower max_links (%d)",
                            paths, static_cast<int>(max_links));
    }
    for (int k = 0; k < Ncanon; ++k) {
      if (per_class[static_cast<std::size_t>(k)] > std::numeric_limits<unsigned short>::max()) {
        Fenn::Fenn_error_exit("BuildingBlocks: %ld momenta in class %d do not fit the footer's 16-bit count",
                              per_class[static_cast<std::size_t>(k)], k);
      }
    }
  }

  step.reset();
  step.start();
  Writers files(NB, Ncanon);
  for (int f = 0; f < NB; ++f)
    for (int k = 0; k < Ncanon; ++k) files(f, k).open(file_names(f, k));
  Fenn::multi1d<int> link_headers(NB);
  Fenn::multi2d<int> mom_records(NB, Ncanon);
  link_headers = 0;
  mom_records = 0;
  step.stop();
  FennIO::cout << "BuildingBlocks" << ": time to open files = " << step.getTimeInSeconds() << " seconds" << "\n";

  Run r{B,          U,           gamma_insertions, link_pattern, phases,   phases_canonical,
        files,      link_headers, mom_records,     file_of_mom,  t_first,  t_last,
        t_source,   time_reverse, translate,       max_links};

  FennIO::cout << "BuildingBlocks" << ": start BkwdFrwdTr" << "\n";
  step.reset();
  step.start();
  Fenn::multi1d<unsigned short> path;
  for (int f = 0; f < NB; ++f) BkwdFrwdTr(r, f, F, path);
  step.stop();
  FennIO::cout << "BuildingBlocks" << ": total time for 0 links (single BkwdFrwdTr call) = "
               << step.getTimeInSeconds() << " seconds" << "\n";

  FennIO::cout << "BuildingBlocks" << ": start AddLinks" << "\n";
  step.reset();
  step.start();
  AddLinks(r, F, path, 0, -1);
  step.stop();
  FennIO::cout << "BuildingBlocks" << ": total time for remaining links (outermost AddLinks call) = "
               << step.getTimeInSeconds() << " seconds" << "\n";

  step.reset();
  step.start();
  const Fenn::multi1d<int>& extent = Fenn::Layout::lattSize();
  for (int f = 0; f < NB; ++f) {
    for (int k = 0; k < Ncanon; ++k) {
      Fenn::BinaryWriter& w = files(f, k);
      // Each path was counted once per class file: 9 paths in 3 classes give 27 / 3 = 9.
      const int npaths = link_headers[f] / Ncanon;
      w.write(static_cast<short>(flavors[f]));
      w.write(static_cast<unsigned short>(0));
      char name[64];
      std::memset(name, 0, sizeof name);
      // The name is cut at 64 bytes or padded with zeros; one of 64 bytes or more is stored
      // without a terminator.
      std::memcpy(name, seq_source_type.data(), std::min(seq_source_type.size(), sizeof name));
      w.writeArray(name, 1, sizeof name);
      w.write(static_cast<short>(gamma_insertions[f]));
      for (int mu = 0; mu < 4; ++mu) w.write(static_cast<unsigned short>(extent[mu]));
      w.write(decay_dir);
      w.write(t_first);
      w.write(t_last);
      w.write(max_links);
      w.write(static_cast<unsigned short>(npaths));
      // Momenta in this class: 9 paths with 4 momenta leave 9 * 16 * 4 = 576 records, and 576 /
      // 144 = 4.
      w.write(static_cast<unsigned short>(npaths > 0 ? mom_records(f, k) / (16 * npaths) : 0));
      for (int j = 0; j < 3; ++j) w.write(static_cast<short>(sink_mom[j]));
      // Taken before the last three fields are written, so the checksum covers neither itself nor
      // the two numbers after it.
      const std::uint32_t crc = w.getChecksum();
      w.write(static_cast<unsigned int>(crc));
      w.write(static_cast<unsigned short>(0));
      w.write(static_cast<unsigned short>(3));
      // Flushing first lets the check see errors from buffered bytes; close can fail on its own
      // and is checked again.
      w.flush();
      checkWriter(w, file_names(f, k), "writing");
      w.close();
      checkWriter(w, file_names(f, k), "closing");
    }
  }
  step.stop();
  total.stop();
  FennIO::cout << "BuildingBlocks" << ": time to write footer = " << step.getTimeInSeconds() << " seconds" << "\n";
  FennIO::cout << "BuildingBlocks" << ": total time = " << total.getTimeInSeconds() << " seconds" << "\n";
}

} // namespace Tamrik
