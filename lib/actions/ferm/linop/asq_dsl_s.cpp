/*
 * Applies the sixteen-hop staggered operator, four directions with one- and three-site hops both
 * ways, to one checkerboard at a time. create() packs the links of each local site into one
 * contiguous block and builds the neighbour tables and messages in Faces. apply() then copies out
 * the sites other nodes read, computes the interior sites while messages travel, and finishes the
 * boundary sites from the receive area. Packed links, neighbour tables and hop signs all share the
 * index 4 * mu + k, so a change to that order must be made in each.
 */
#include "actions/ferm/linop/asq_dsl_s.h"

#include "actions/ferm/linop/hopping_faces.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/map.h"
#include "fenn/subset.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <tuple>

namespace Tamrik {

using Fenn::LatticeColorMatrix;
using Fenn::LatticeStaggeredFermion;

namespace {

// Shifts one site at a time, so the result at x is u at x - steps * mu, wrapping periodically.
// That puts the link of a backward hop on the site that uses it.
LatticeColorMatrix back(const LatticeColorMatrix& u, int mu, int steps) {
  LatticeColorMatrix t = u;
  for (int k = 0; k < steps; ++k) {
    LatticeColorMatrix s = Fenn::shift(t, -1, mu);
    t = s;
  }
  return t;
}

// dst = src (adjoint when dag), 18 words.
void put(double* dst, const double* src, bool dag) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Transpose and conjugate: for i = 0, j = 1, words 2 and 3 of dst become word 6 of src and
      // minus word 7. dst must not overlap src.
      if (dag) {
        dst[6 * i + 2 * j] = src[6 * j + 2 * i];
        dst[6 * i + 2 * j + 1] = -src[6 * j + 2 * i + 1];
      } else {
        dst[6 * i + 2 * j] = src[6 * i + 2 * j];
        dst[6 * i + 2 * j + 1] = src[6 * i + 2 * j + 1];
      }
    }
}

// Callers step through the result by 18 doubles a site (6 for the fermion below), so sites must be
// packed without padding.
const double* wordsOf(const LatticeColorMatrix& f) {
  return reinterpret_cast<const double*>(f.getF());
}
double* wordsOf(LatticeStaggeredFermion& f) {
  return reinterpret_cast<double*>(f.getF());
}

// acc += sgn * m v for a 3x3 complex m and 3-vector v (interleaved words).
inline void addMatVec(double* acc, const double* m, const double* v, double sgn) {
  for (int i = 0; i < 3; ++i) {
    double re = 0, im = 0;
    for (int j = 0; j < 3; ++j) {
      const double mr = m[6 * i + 2 * j], mi = m[6 * i + 2 * j + 1];
      const double vr = v[2 * j], vi = v[2 * j + 1];
      re += mr * vr - mi * vi;
      im += mr * vi + mi * vr;
    }
    acc[2 * i] += sgn * re;
    acc[2 * i + 1] += sgn * im;
  }
}

// The hop of neighbour k (the packed links' order) along its direction.
constexpr int hopOf[4] = {+1, +3, -1, -3};

// Per site: its index and, per neighbour k, the local index of psi there
// (>= 0) or -(halo slot) - 1.
struct Entry {
  int site;
  // Indexed by 4 * mu + k, like the packed links of the site.
  int nb[16];
};

// coord moved by hop along mu, periodic.
void move(int* y, const int* x, int mu, int hop) {
  const int L = Fenn::Layout::lattSize()[mu];
  for (int d = 0; d < Fenn::Nd; ++d)
    y[d] = x[d];
  // The remainder of a negative number is negative in C++, hence the second wrap: L = 8, x = 1,
  // hop = -3 gives -2, then 6.
  y[mu] = ((x[mu] + hop) % L + L) % L;
}

// Takes global coordinates; the result must agree with the numbering of Fenn::rb, because the
// receive side selects sites by rb and the send side by parity.
int parity(const int* x) {
  return (x[0] + x[1] + x[2] + x[3]) & 1;
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__) &&         \
    !defined(FENN_KERNELS_ONE_TARGET)
// One clone is built per listed architecture and chosen at load time, so a single binary runs on
// older processors too.
#define ASQ_KERNEL __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define ASQ_KERNEL
#endif

// out(x) = s * sum over the sixteen hops of x of link times neighbour, for
// count entries; the products and sums in the order of addMatVec, whatever
// the instruction set.
ASQ_KERNEL void hopSites(double* out, const double* in, const double* halo, const double* l, const Entry* e,
                         std::size_t count, double s) {
  for (std::size_t n = 0; n < count; ++n) {
    const std::size_t x = static_cast<std::size_t>(e[n].site);
    double acc[6] = {0, 0, 0, 0, 0, 0};
    const double* lx = l + x * 16 * 18;
    for (int k = 0; k < 16; ++k) {
      const int nb = e[n].nb[k];
      // Undoes the halo encoding: -1 is slot 0, -5 is slot 4. The offset by one keeps slot 0
      // distinct from local site 0.
      const double* v = nb >= 0 ? in + 6 * static_cast<std::size_t>(nb)
                                : halo + 6 * static_cast<std::size_t>(-(nb + 1));
      // Bit 1 of k marks a backward hop, since 4 * mu leaves it untouched: k = 6 is mu = 1, hop
      // -1, and is subtracted.
      addMatVec(acc, lx + 18 * k, v, (k & 2) ? -1.0 : 1.0);
    }
    for (int i = 0; i < 6; ++i)
      out[6 * x + i] = s * acc[i];
  }
}

} // namespace

// Both checkerboards share the two areas, so only one exchange may be in flight at a time. Members
// are destroyed in reverse order, which is why the areas are declared before the targets.
struct FennStaggeredDslash::Faces {
  struct Target {
    std::vector<Entry> entries; // interior sites first
    std::size_t interior = 0;
    std::vector<int> packs; // the local sites copied into the send area, in order
    FaceMessages messages;
  };
  // The areas outlive the messages declared over them.
  std::unique_ptr<double[]> send;
  std::unique_ptr<double[]> recv;
  Target target[2];
  bool communicates = false;
  int sites = 0;

  Faces();
};

// Sender and receiver list the neighbours a message carries alike without
// communicating: by the receiving site's local index, then k.
FennStaggeredDslash::Faces::Faces() {
  sites = Fenn::Layout::sitesOnNode();
  const int me = Fenn::Layout::nodeNumber();
  for (int d = 0; d < Fenn::Nd; ++d)
    communicates = communicates || Fenn::Layout::logicalSize()[d] > 1;
  std::vector<FaceMessages::Segment> recvSeg[2], sendSeg[2];
  std::size_t recvSlots = 0, sendSlots = 0;
  int x[4], y[4];
  for (int cb = 0; cb < 2; ++cb) {
    Target& t = target[cb];
    // Receive side: every off-node neighbour of a target site, per peer.
    std::map<int, std::vector<std::pair<std::size_t, int>>> wanted;
    for (int i = Fenn::rb[cb].start(); i <= Fenn::rb[cb].end(); ++i) {
      Fenn::Layout::siteCoordsOf(me, i, x);
      Entry e{};
      e.site = i;
      for (int mu = 0; mu < Fenn::Nd; ++mu)
        for (int k = 0; k < 4; ++k) {
          move(y, x, mu, hopOf[k]);
          // The owner is looked up from the coordinates, so a three-site hop may land beyond the
          // adjacent node when the local extent is small.
          const int owner = Fenn::Layout::nodeNumberOf(y);
          if (owner == me) {
            e.nb[4 * mu + k] = Fenn::Layout::linearSiteIndexOf(y);
          } else {
            // Placeholder until the slots are numbered below; the entry is remembered by its
            // position in the list.
            e.nb[4 * mu + k] = -1;
            wanted[owner].emplace_back(t.entries.size(), 4 * mu + k);
          }
        }
      t.entries.push_back(e);
    }
    // Slots run peer by peer in rank order, making each peer's data contiguous. This must precede
    // the partition, which changes the positions stored in wanted.
    std::size_t slot = 0;
    for (const auto& [peer, list] : wanted) {
      recvSeg[cb].push_back({peer, slot, list.size()});
      for (const auto& [entry, k] : list)
        t.entries[entry].nb[k] = -static_cast<int>(slot++) - 1;
    }
    recvSlots = std::max(recvSlots, slot);
    // Send side: every site of this node a target site elsewhere reads.
    std::map<int, std::vector<std::tuple<int, int, int>>> given;
    for (int j = 0; j < sites; ++j) {
      Fenn::Layout::siteCoordsOf(me, j, y);
      for (int mu = 0; mu < Fenn::Nd; ++mu)
        for (int k = 0; k < 4; ++k) {
          // Inverts the hop: x is the site whose neighbour k is y.
          move(x, y, mu, -hopOf[k]);
          const int owner = Fenn::Layout::nodeNumberOf(x);
          if (owner != me && parity(x) == cb)
            given[owner].emplace_back(Fenn::Layout::linearSiteIndexOf(x), 4 * mu + k, j);
        }
    }
    for (auto& [peer, list] : given) {
      // Sorting by the receiver's site index, then k, reproduces its slot order. A site read
      // through several hops is sent once for each: on a global extent of 4, hops +1 and -3 reach
      // the same site.
      std::sort(list.begin(), list.end());
      sendSeg[cb].push_back({peer, t.packs.size(), list.size()});
      for (const auto& item : list)
        t.packs.push_back(std::get<2>(item));
    }
    sendSlots = std::max(sendSlots, t.packs.size());
    auto inside = [](const Entry& e) {
      return std::all_of(std::begin(e.nb), std::end(e.nb), [](int n) { return n >= 0; });
    };
    // Halo slots are stored in the entries themselves, so reordering leaves them valid.
    const auto mid = std::stable_partition(t.entries.begin(), t.entries.end(), inside);
    t.interior = static_cast<std::size_t>(mid - t.entries.begin());
  }
  // Sized for the larger checkerboard, with at least one slot so the areas exist even without
  // communication.
  send.reset(new double[6 * std::max<std::size_t>(sendSlots, 1)]);
  recv.reset(new double[6 * std::max<std::size_t>(recvSlots, 1)]);
  for (int cb = 0; cb < 2; ++cb)
    target[cb].messages = FaceMessages(recv.get(), recvSeg[cb], send.get(), sendSeg[cb],
                                       6 * sizeof(double), "FennStaggeredDslash");
}

void FennStaggeredDslash::create(const Handle<AsqtadConnectStateBase>& s) {
  state = s;
  fermBC = s->getFermBC();
  const GaugeLinks& v = s->getFatLinks();
  const GaugeLinks& w = s->getTripleLinks();
  const std::size_t n = static_cast<std::size_t>(Fenn::Layout::sitesOnNode());
  std::shared_ptr<double[]> packed(new double[n * 16 * 18]);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    const LatticeColorMatrix vb = back(v[mu], mu, 1);
    const LatticeColorMatrix wb = back(w[mu], mu, 3);
    // Same order as hopOf: +1, +3, -1, -3. The last two are the shifted links and are packed as
    // adjoints.
    const double* fields[4] = {wordsOf(v[mu]), wordsOf(w[mu]), wordsOf(vb), wordsOf(wb)};
    for (std::size_t x = 0; x < n; ++x)
      for (int k = 0; k < 4; ++k)
        put(packed.get() + (16 * x + 4 * mu + k) * 18, fields[k] + 18 * x, k >= 2);
  }
  links = std::move(packed);
  faces = std::make_shared<const Faces>();
}

void FennStaggeredDslash::apply(LatticeStaggeredFermion& chi, const LatticeStaggeredFermion& psi,
                                PlusMinus isign, int cb) const {
  // Catches an apply before create() and a local site count that has changed since.
  if (!faces || faces->sites != Fenn::Layout::sitesOnNode()) {
    Fenn::Fenn_error_exit("FennStaggeredDslash: applied without links of the lattice in force");
  }
  if (cb != 0 && cb != 1) {
    Fenn::Fenn_error_exit("FennStaggeredDslash: checkerboard %d is neither 0 nor 1", cb);
  }
  const Faces::Target& t = faces->target[cb];
  const double* in = reinterpret_cast<const double*>(psi.getF());
  const double* halo = faces->recv.get();
  double* out = wordsOf(chi);
  const double* l = links.get();
  // The adjoint needs only a sign: forward hops enter with plus and backward adjoint links with
  // minus, so the operator is antihermitian.
  const double s = isign == MINUS ? -1.0 : 1.0;
  auto run = [&](const Entry* e, std::size_t count) { hopSites(out, in, halo, l, e, count, s); };
  if (faces->communicates) {
    double* area = faces->send.get();
    // Packing must finish before start(), as the messages read this area directly.
    for (std::size_t i = 0; i < t.packs.size(); ++i)
      std::copy_n(in + 6 * static_cast<std::size_t>(t.packs[i]), 6, area + 6 * i);
    t.messages.start();
  }
  // Interior entries never touch the receive area, so they can run before wait(). The boundary
  // entries cannot; on a single node there are none and the second run does nothing.
  run(t.entries.data(), t.interior);
  if (faces->communicates)
    t.messages.wait();
  run(t.entries.data() + t.interior, t.entries.size() - t.interior);
}

} // namespace Tamrik
