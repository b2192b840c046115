/*
 * Drives the hopping-term site loops over a node's sites, for one field (apply) or a stack of
 * slices (apply5). The constructor copies the links once into the order the loops read, with the
 * backward links already shifted and conjugated. Both applications then take the same path: pack
 * the faces, start the exchange, compute the interior sites, wait, compute the boundary sites. The
 * stencil supplies the site lists and the buffers, and must match the lattice in force at each
 * call.
 */
#include "actions/ferm/linop/hopping_kernel.h"

#include "fenn/init.h"
#include "fenn/map.h"

#include <cstddef>
#include <memory>

namespace Tamrik {

namespace {

template <class W>
W* wordsOf(Fenn::OLattice<Fenn::PSpinVector<Fenn::PColorVector<Fenn::RComplex<W>, 3>, 4>>& f) {
  // A site is 24 consecutive words: 4 spins of 3 colours, each a real and an imaginary part.
  return reinterpret_cast<W*>(f.getF());
}
template <class W>
const W*
wordsOf(const Fenn::OLattice<Fenn::PSpinVector<Fenn::PColorVector<Fenn::RComplex<W>, 3>, 4>>& f) {
  return reinterpret_cast<const W*>(f.getF());
}

} // namespace

template <class W> HoppingLinks<W>::HoppingLinks(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  if (u.size() != Fenn::Nd) {
    Fenn::Fenn_error_exit("HoppingLinks: the gauge field has %d directions, %d are needed",
                          u.size(), Fenn::Nd);
  }
  stencil_ = HoppingStencil::current();
  const std::size_t n = static_cast<std::size_t>(Fenn::Layout::sitesOnNode());
  // 144 words a site are 8 matrices of 18 words, two for each direction.
  std::shared_ptr<W[]> w(new W[n * 144]);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    // back(x) is U_mu(x - mu), so the backward hop finds its link at the receiving site and no
    // link has to travel during an application.
    const Fenn::LatticeColorMatrix back = Fenn::shift(u[mu], -1, mu);
    const double* f = reinterpret_cast<const double*>(u[mu].getF());
    const double* b = reinterpret_cast<const double*>(back.getF());
    for (std::size_t x = 0; x < n; ++x) {
      // The matrix at 18 * k belongs to hop k of the site loops: mu = 2 puts the forward link at
      // word 72 (k = 4) and the backward one at 90 (k = 5).
      W* fwd = w.get() + 144 * x + 18 * (2 * mu);
      W* bwd = fwd + 18;
      const double* fx = f + 18 * x;
      const double* bx = b + 18 * x;
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
          fwd[6 * i + 2 * j] = static_cast<W>(fx[6 * i + 2 * j]);
          fwd[6 * i + 2 * j + 1] = static_cast<W>(fx[6 * i + 2 * j + 1]);
          // (U^dagger)_ij = conj(U_ji)
          bwd[6 * i + 2 * j] = static_cast<W>(bx[6 * j + 2 * i]);
          // For i = 0, j = 1, words 2 and 3 of bwd become bx[6] and -bx[7], the conjugate of U_10.
          bwd[6 * i + 2 * j + 1] = static_cast<W>(-bx[6 * j + 2 * i + 1]);
        }
      }
    }
  }
  words_ = std::move(w);
}

template <class W>
void HoppingLinks<W>::apply(Fermion& chi, const Fermion& psi, int sign, HopSites sites,
                            const HopScale<W>& s) const {
  if (sign != 1 && sign != -1) {
    return;
  }
  // words_ is tested first because a default-constructed object has a null stencil_ as well.
  if (!words_ || stencil_->sitesOnNode() != Fenn::Layout::sitesOnNode()) {
    Fenn::Fenn_error_exit("HoppingLinks: applied without links of the lattice in force");
  }
  // Sites are written while others still have to read their neighbours in psi. y may be chi
  // because a site reads y only at itself, before it is written.
  if (&chi == &psi) {
    Fenn::Fenn_error_exit("HoppingLinks: the result must not be the input field");
  }
  const HoppingStencil& st = *stencil_;
  const HoppingStencil::Region& r = st.region(sites);
  W* out = wordsOf<W>(chi);
  const W* in = wordsOf<W>(psi);
  const W* links = words_.get();
  const HopSite::Scale<W> sc{s.alpha, s.beta, s.y != nullptr ? wordsOf<W>(*s.y) : nullptr};
  const W* halo = st.recvArea<W>();
  auto run = [&](const HopSite::Entry* e, std::size_t n) {
    const auto count = static_cast<std::ptrdiff_t>(n);
    if (sign > 0) {
      HopSite::sitesPlus(out, in, halo, links, e, count, sc);
    } else {
      HopSite::sitesMinus(out, in, halo, links, e, count, sc);
    }
  };
  // The send area must be complete before start, as the exchange then reads it while the interior
  // is computed.
  if (st.communicates()) {
    const auto np = static_cast<std::ptrdiff_t>(r.packs.size());
    if (sign > 0) {
      HopSite::packPlus(st.sendArea<W>(), in, r.packs.data(), np);
    } else {
      HopSite::packMinus(st.sendArea<W>(), in, r.packs.data(), np);
    }
    st.start(sites, sizeof(W));
  }
  // Entries are sorted interior first. With 1000 entries and interior = 700, entries 0 to 699 run
  // while the faces travel, and 700 to 999, which may read the halo, only after wait.
  run(r.entries.data(), r.interior);
  if (st.communicates()) {
    st.wait(sites, sizeof(W));
  }
  run(r.entries.data() + r.interior, r.entries.size() - r.interior);
}

namespace {

// The word arrays of n slices, on the stack for the usual counts.
template <class P> class SlicePointers {
public:
  // Up to 64 slices use fixed_ and leave heap_ null, which is how data() chooses; 65 would
  // allocate.
  explicit SlicePointers(int n) {
    if (n > inlineCount) {
      heap_.reset(new P[static_cast<std::size_t>(n)]);
    }
  }
  P* data() { return heap_ ? heap_.get() : fixed_; }

private:
  static constexpr int inlineCount = 64;
  P fixed_[inlineCount];
  std::unique_ptr<P[]> heap_;
};

} // namespace

template <class W>
void HoppingLinks<W>::apply5(Fenn::multi1d<Fermion>& chi, const Fenn::multi1d<Fermion>& psi,
                             int sign, HopSites sites, const HopSite::Fifth<W>& f) const {
  if (sign != 1 && sign != -1) {
    return;
  }
  if (!words_ || stencil_->sitesOnNode() != Fenn::Layout::sitesOnNode()) {
    Fenn::Fenn_error_exit("HoppingLinks: applied without links of the lattice in force");
  }
  const int n5 = f.n5;
  // Longer fields are accepted: only the first n5 slices are read or written.
  if (chi.size() < n5 || psi.size() < n5) {
    Fenn::Fenn_error_exit("HoppingLinks: %d slices applied to fields of %d and %d slices", n5,
                          chi.size(), psi.size());
  }
  SlicePointers<W*> out(n5);
  SlicePointers<const W*> in(n5);
  for (int s = 0; s < n5; ++s) {
    out.data()[s] = wordsOf<W>(chi[s]);
    in.data()[s] = wordsOf<W>(psi[s]);
  }
  const HoppingStencil& st = *stencil_;
  const HoppingStencil::Region& r = st.region(sites);
  const W* links = words_.get();
  // The buffers depend on n5 because a face site carries all its slices side by side: with n5 = 8,
  // slice 2 of halo slot 3 is half spinor 3 * 8 + 2 = 26, at word 312. Without communication ex
  // and halo stay null.
  const HoppingStencil::Slices* ex = st.communicates() ? &st.slices(n5) : nullptr;
  const W* halo = ex != nullptr ? ex->recvArea<W>() : nullptr;
  auto run = [&](const HopSite::Entry* e, std::size_t n) {
    const auto count = static_cast<std::ptrdiff_t>(n);
    if (sign > 0) {
      HopSite::sites5Plus(out.data(), in.data(), halo, links, e, count, f);
    } else {
      HopSite::sites5Minus(out.data(), in.data(), halo, links, e, count, f);
    }
  };
  if (ex != nullptr) {
    const auto np = static_cast<std::ptrdiff_t>(r.packs.size());
    if (sign > 0) {
      HopSite::pack5Plus(ex->sendArea<W>(), in.data(), n5, r.packs.data(), np);
    } else {
      HopSite::pack5Minus(ex->sendArea<W>(), in.data(), n5, r.packs.data(), np);
    }
    ex->start(sites, sizeof(W));
  }
  // Same order as in apply; for the inverse kind each run also finishes the fifth-dimension chains
  // of its own sites, which couple slices but not sites.
  run(r.entries.data(), r.interior);
  if (ex != nullptr) {
    ex->wait(sites, sizeof(W));
  }
  run(r.entries.data() + r.interior, r.entries.size() - r.interior);
}

// The header declares these two extern, so their code has to be emitted here.
template class HoppingLinks<double>;
template class HoppingLinks<float>;

} // namespace Tamrik
