#include "meas/glue/mesplq.h"

#include "fenn/layout.h"
#include "fenn/map.h"
#include "fenn/reduce.h"
#include "fenn/xml_scalars.h"
#include "meas/glue/polylp.h"

namespace Tamrik {

namespace {

double& word(Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}

// Site counts times a small factor, formed as an integer first.
double volumeTimes(int factor) {
  return static_cast<double>(static_cast<long long>(Fenn::Layout::vol()) * factor);
}

// When both neighbour maps stay on the node, the plaquettes of a plane are
// summed in one pass over the links, without shifted copies of the field;
// the same value to rounding.
bool localPlaneSum(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, int mu, int nu, double& sum) {
  const Fenn::multi1d<int>& up_mu = Fenn::shift.getMap(+1, mu).onNodeSources();
  const Fenn::multi1d<int>& up_nu = Fenn::shift.getMap(+1, nu).onNodeSources();
  const int n = Fenn::Layout::sitesOnNode();
  if (up_mu.size() != n || up_nu.size() != n) {
    return false;
  }
  const Fenn::ColorMatrixSite* a = u[mu].getF();
  const Fenn::ColorMatrixSite* b = u[nu].getF();
  sum = 0;
  for (int i = 0; i < n; ++i) {
    // Re tr(A B (D C)^dagger) as the real inner product of D C with A B.
    const Fenn::ColorMatrixSite ab = a[i] * b[up_mu[i]];
    const Fenn::ColorMatrixSite dc = b[i] * a[up_nu[i]];
    sum += Fenn::localInnerProductReal(dc, ab).elem().elem().elem();
  }
  return true;
}

} // namespace

void MesPlq(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::multi2d<Fenn::Real>& plane_plaq,
            Fenn::Real& link) {
  plane_plaq.resize(Fenn::Nd, Fenn::Nd);
  for (int mu = 1; mu < Fenn::Nd; ++mu) {
    for (int nu = 0; nu < mu; ++nu) {
      // The node grid is the same on every node: every node takes the same road.
      double local = 0;
      if (localPlaneSum(u, mu, nu, local)) {
        Fenn::Internal::globalSumDoubles(&local, 1);
        word(plane_plaq[mu][nu]) = local;
        continue;
      }
      Fenn::LatticeColorMatrix s1 = Fenn::shift(u[nu], +1, mu);
      Fenn::LatticeColorMatrix s2 = Fenn::shift(u[mu], +1, nu);
      plane_plaq[mu][nu] =
          Fenn::sum(Fenn::realTrace(u[mu] * s1 * Fenn::adj(s2) * Fenn::adj(u[nu])));
    }
  }
  const double plaq_norm = volumeTimes(Fenn::Nc);
  for (int mu = 1; mu < Fenn::Nd; ++mu) {
    for (int nu = 0; nu < mu; ++nu) {
      word(plane_plaq[mu][nu]) = word(plane_plaq[mu][nu]) / plaq_norm;
      plane_plaq[nu][mu] = plane_plaq[mu][nu];
    }
  }

  double total = 0;
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    Fenn::Real t = Fenn::sum(Fenn::realTrace(u[mu]));
    total += word(t);
  }
  link = total / volumeTimes(Fenn::Nd * Fenn::Nc);
}

void MesPlq(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::Real& w_plaq,
            Fenn::Real& s_plaq, Fenn::Real& t_plaq, Fenn::multi2d<Fenn::Real>& plane_plaq,
            Fenn::Real& link) {
  MesPlq(u, plane_plaq, link);
  double w = 0;
  double s = 0;
  double t = 0;
  for (int mu = 1; mu < Fenn::Nd; ++mu) {
    for (int nu = 0; nu < mu; ++nu) {
      const double p = word(plane_plaq[mu][nu]);
      w += p;
      if (mu == tDir() || nu == tDir()) {
        t += p;
      } else {
        s += p;
      }
    }
  }
  // Each average is the mean of its planes: 6 in all, 3 spatial, 3 temporal.
  w_plaq = w * (2.0 / static_cast<double>(Fenn::Nd * (Fenn::Nd - 1)));
  s_plaq = s * (2.0 / static_cast<double>((Fenn::Nd - 1) * (Fenn::Nd - 2)));
  t_plaq = t / static_cast<double>(Fenn::Nd - 1);
}

void MesPlq(const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, Fenn::Real& w_plaq,
            Fenn::Real& s_plaq, Fenn::Real& t_plaq, Fenn::Real& link) {
  Fenn::multi2d<Fenn::Real> plane_plaq;
  MesPlq(u, w_plaq, s_plaq, t_plaq, plane_plaq, link);
}

void writePlaqElements(Fenn::XMLWriter& xml, const Fenn::Real& w_plaq, const Fenn::Real& s_plaq,
                       const Fenn::Real& t_plaq, const Fenn::multi2d<Fenn::Real>& plane_plaq,
                       const Fenn::Real& link) {
  write(xml, "w_plaq", w_plaq);
  write(xml, "s_plaq", s_plaq);
  write(xml, "t_plaq", t_plaq);
  write(xml, "plane_01_plaq", plane_plaq[0][1]);
  write(xml, "plane_02_plaq", plane_plaq[0][2]);
  write(xml, "plane_12_plaq", plane_plaq[1][2]);
  write(xml, "plane_03_plaq", plane_plaq[0][3]);
  write(xml, "plane_13_plaq", plane_plaq[1][3]);
  write(xml, "plane_23_plaq", plane_plaq[2][3]);
  write(xml, "link", link);
}

void MesPlq(Fenn::XMLWriter& xml, const std::string& xml_group,
            const Fenn::multi1d<Fenn::LatticeColorMatrix>& u) {
  Fenn::Real w_plaq;
  Fenn::Real s_plaq;
  Fenn::Real t_plaq;
  Fenn::Real link;
  Fenn::multi2d<Fenn::Real> plane_plaq;
  Fenn::multi1d<Fenn::Complex> pollp;
  MesPlq(u, w_plaq, s_plaq, t_plaq, plane_plaq, link);
  polylp(u, pollp);

  push(xml, xml_group);
  writePlaqElements(xml, w_plaq, s_plaq, t_plaq, plane_plaq, link);
  write(xml, "pollp", pollp);
  pop(xml);
}

} // namespace Tamrik
