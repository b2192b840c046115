/*
 * Contracts a forward and a sequential propagator through all sixteen gamma insertions, projects
 * the results onto a list of momenta and stores them as nested records, which the second half
 * writes to and reads from a binary stream. FormFac computes the local traces first, then the
 * point-split ones, and fills the records last, so each kind is projected in one call. The readers
 * mirror the writers field by field, so a change of order has to be made in both.
 */
#include "meas/hadron/formfac_w.h"

#include "fenn/console.h"
#include "fenn/gamma.h"
#include "fenn/init.h"
#include "fenn/map.h"

namespace Tamrik {

namespace {

// The direction of the point-split current of gamma n, or -1.
int splitDirection(int n) {
  // Each pair is 2^mu and 15 - 2^mu: for mu = 2 these are 4 and 11. The other eight numbers have
  // no point-split current.
  switch (n) {
  case 1: case 14: return 0;
  case 2: case 13: return 1;
  case 4: case 11: return 2;
  case 7: case 8: return 3;
  default: return -1;
  }
}

} // namespace

void FormFac(FormFac_insertions_t& form_fac, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
             const Fenn::LatticePropagator& forward_prop, const Fenn::LatticePropagator& seq_prop,
             int gamma_insertion, const SftMom& phases, int t0) {
  if (gamma_insertion < 0 || gamma_insertion > 15) {
    Fenn::Fenn_error_exit("FormFac: gamma insertion %d is not 0..15", gamma_insertion);
  }
  if (u.size() != Fenn::Nd) {
    Fenn::Fenn_error_exit("FormFac: the gauge field has %d directions, %d are needed", u.size(), Fenn::Nd);
  }
  const int L = phases.numSlices();
  const int K = phases.numMomenta();
  const Fenn::Gamma g5(15);
  const Fenn::Gamma gi(gamma_insertion);
  const Fenn::LatticePropagator A = g5 * seq_prop * g5;
  const Fenn::LatticePropagator Fg = forward_prop * gi;

  // Every local current in one projection pass, then each point-split one.
  Fenn::multi1d<Fenn::LatticeComplex> local(16);
  for (int n = 0; n < 16; ++n) local[n] = localInnerProduct(A, Fenn::Gamma(n) * Fg);
  const Fenn::multi3d<Fenn::Complex> hl = phases.sft(local);

  Fenn::multi1d<Fenn::LatticeComplex> split(8);
  // Set only for the eight numbers with a direction, so it may be read only where has_split holds.
  // Slots follow the direction, not n: 1, 14, 2, 13, 4, 11, 7, 8 take slots 0 to 7.
  int split_of[16];
  int ns = 0;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    // The link at x carries the field from x + mu back to x, which keeps the product with an
    // unshifted field gauge invariant. One shift of each field serves both gamma numbers of the
    // direction.
    const Fenn::LatticePropagator As = u[mu] * Fenn::shift(A, +1, mu);
    const Fenn::LatticePropagator Fs = u[mu] * Fenn::shift(forward_prop, +1, mu) * gi;
    for (int n = 0; n < 16; ++n) {
      if (splitDirection(n) != mu) continue;
      // The factor 1/2 is left out here and applied when the value is stored.
      split[ns] = localInnerProduct(As, Fg + Fenn::Gamma(n) * Fg) - localInnerProduct(A, Fs - Fenn::Gamma(n) * Fs);
      split_of[n] = ns++;
    }
  }
  const Fenn::multi3d<Fenn::Complex> hs = phases.sft(split);

  // Lists are resized and refilled, so form_fac may hold earlier results; version stays as the
  // caller left it.
  form_fac.insertion_list.resize(16);
  for (int n = 0; n < 16; ++n) {
    FormFac_insertion_t& ins = form_fac.insertion_list[n];
    ins.gamma_value = n;
    ins.momenta.resize(K);
    const bool has_split = splitDirection(n) >= 0;
    for (int m = 0; m < K; ++m) {
      FormFac_momenta_t& r = ins.momenta[m];
      r.magic = 20301;
      r.inserted_mom = phases.momentum(m);
      r.local_values.resize(L);
      if (has_split) {
        r.nonlocal_values.resize(L);
      } else {
        r.nonlocal_values.resize(0);
      }
      for (int t = 0; t < L; ++t) {
        // The inner % can be negative in C++, hence the added L: with L = 8 and t0 = 6, t = 6 goes
        // to 0, and t = 1 gives -5, then 3.
        const int te = ((t - t0) % L + L) % L;
        r.local_values[te] = hl(n, m, t);
        if (has_split) {
          const auto& z = hs(split_of[n], m, t).elem().elem().elem();
          r.nonlocal_values[te].elem().elem().elem() = Fenn::RComplex<double>(0.5 * z.re, 0.5 * z.im);
        }
      }
    }
  }
}

namespace {

void checkWrite(Fenn::BinaryWriter& bin) {
  if (bin.fail()) {
    Fenn::Fenn_error_exit("write(FormFac): the binary stream failed");
  }
}

// The test comes before n is returned, so a negative count or one from a failed stream never
// reaches resize.
int readCount(Fenn::BinaryReader& bin, const char* what) {
  int n = 0;
  bin.read(n);
  if (bin.fail() || n < 0) {
    Fenn::Fenn_error_exit("read(FormFac): bad or missing count of %s", what);
  }
  return n;
}

void writeComplexList(Fenn::BinaryWriter& bin, const Fenn::multi1d<Fenn::Complex>& v) {
  bin.write(v.size());
  for (int i = 0; i < v.size(); ++i) {
    const auto& z = v[i].elem().elem().elem();
    bin.write(z.re);
    bin.write(z.im);
  }
}

// Stream errors are tested once after the loop, which relies on a failed stream staying failed.
void readComplexList(Fenn::BinaryReader& bin, Fenn::multi1d<Fenn::Complex>& v, const char* what) {
  v.resize(readCount(bin, what));
  for (int i = 0; i < v.size(); ++i) {
    double re = 0, im = 0;
    bin.read(re);
    bin.read(im);
    v[i].elem().elem().elem() = Fenn::RComplex<double>(re, im);
  }
  if (bin.fail()) {
    Fenn::Fenn_error_exit("read(FormFac): the stream ended inside the %s", what);
  }
}

} // namespace

// Writes the constant mark, not f.magic. An empty nonlocal_values becomes a bare count of 0, which
// the reader turns back into an empty list.
void write(Fenn::BinaryWriter& bin, const FormFac_momenta_t& f) {
  bin.write(20301);
  bin.write(f.inserted_mom.size());
  for (int i = 0; i < f.inserted_mom.size(); ++i) bin.write(f.inserted_mom[i]);
  writeComplexList(bin, f.local_values);
  writeComplexList(bin, f.nonlocal_values);
  checkWrite(bin);
}

void write(Fenn::BinaryWriter& bin, const FormFac_insertion_t& f) {
  bin.write(f.gamma_value);
  bin.write(f.momenta.size());
  for (int i = 0; i < f.momenta.size(); ++i) write(bin, f.momenta[i]);
}

void write(Fenn::BinaryWriter& bin, const FormFac_insertions_t& f) {
  bin.write(f.version);
  bin.write(f.insertion_list.size());
  for (int i = 0; i < f.insertion_list.size(); ++i) write(bin, f.insertion_list[i]);
  checkWrite(bin);
}

void read(Fenn::BinaryReader& bin, FormFac_momenta_t& f) {
  int magic = 0;
  bin.read(magic);
  if (magic != 20301) {
    FennIO::cerr << "read(FormFac_momenta_t): magic number invalid" << "\n";
    Fenn::Fenn_abort(1);
  }
  f.magic = magic;
  f.inserted_mom.resize(readCount(bin, "momentum components"));
  // Not checked on its own: if the stream ends here, the readCount of the next list finds it
  // failed.
  for (int i = 0; i < f.inserted_mom.size(); ++i) bin.read(f.inserted_mom[i]);
  readComplexList(bin, f.local_values, "local values");
  readComplexList(bin, f.nonlocal_values, "point-split values");
}

void read(Fenn::BinaryReader& bin, FormFac_insertion_t& f) {
  bin.read(f.gamma_value);
  f.momenta.resize(readCount(bin, "momenta"));
  for (int i = 0; i < f.momenta.size(); ++i) read(bin, f.momenta[i]);
}

void read(Fenn::BinaryReader& bin, FormFac_insertions_t& f) {
  bin.read(f.version);
  f.insertion_list.resize(readCount(bin, "insertions"));
  for (int i = 0; i < f.insertion_list.size(); ++i) read(bin, f.insertion_list[i]);
}

} // namespace Tamrik
