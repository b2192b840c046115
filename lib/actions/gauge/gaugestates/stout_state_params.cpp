/*
 * Keeps the smearing parameters together with the weights and flags derived from them, and
 * supplies the two checks that a stout state runs before allocating its levels and after its last
 * step. Both constructors end in fillWeights, so code that later changes rho or orthog_dir has to
 * bring rho_matrix and smear_dirs into line itself.
 */
#include "actions/gauge/gaugestates/stout_state_params.h"

#include <cmath>
#include <iomanip>
#include <sstream>

#include "fenn/console.h"
#include "fenn/dims.h"
#include "fenn/layout.h"
#include "fenn/reduce.h"
#include "fenn/xml_scalars.h"

namespace Tamrik {

namespace {
// The matrix and flags that rho and orthog_dir describe.
void fillWeights(StoutFermStateParams& p) {
  p.rho_matrix.resize(Fenn::Nd, Fenn::Nd);
  p.smear_dirs.resize(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    for (int nu = 0; nu < Fenn::Nd; ++nu) {
      p.rho_matrix(mu, nu) = mu == nu ? Fenn::Real(0.0) : p.rho;
    }
  }
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    // With orthog_dir = 3, directions 0, 1 and 2 are flagged and rho survives only between two
    // different ones of them. With 4 no mu matches, so every off-diagonal weight stays.
    p.smear_dirs[mu] = mu != p.orthog_dir;
    if (mu == p.orthog_dir) {
      for (int nu = 0; nu < Fenn::Nd; ++nu) {
        p.rho_matrix(mu, nu) = 0.0;
        p.rho_matrix(nu, mu) = 0.0;
      }
    }
  }
}
} // namespace

StoutFermStateParams::StoutFermStateParams() : n_smear(0), rho(0.0), orthog_dir(Fenn::Nd) { fillWeights(*this); }

StoutFermStateParams::StoutFermStateParams(Fenn::XMLReader& xml, const std::string& path)
    : n_smear(0), rho(0.0), orthog_dir(Fenn::Nd) {
  // A misspelt key must not leave an unsmeared state that looks like a
  // smeared one.
  try {
    Fenn::XMLReader paramtop(xml, path);
    Fenn::read(paramtop, "rho", rho);
    Fenn::read(paramtop, "n_smear", n_smear);
    if (paramtop.count("orthog_dir") == 1) {
      Fenn::read(paramtop, "orthog_dir", orthog_dir);
    } else {
      // This differs from the initial value Nd: input that wants all four directions smeared has
      // to say orthog_dir 4 explicitly.
      orthog_dir = 3;
      FennIO::cout << "Using Default value: orthog_dir = 3, spatial only smearing" << std::endl;
    }
  } catch (const std::string& e) {
    throw std::string("Failed to read stout action XML:") + e;
  }
  // n_smear + 1 levels are kept.
  if (n_smear < 0) {
    throw std::string("Failed to read stout action XML: n_smear = ") + std::to_string(n_smear) +
        " is negative";
  }
  fillWeights(*this);
}

void requireStoutMemory(int n_smear, int extra_fields) {
  // Computed in double so that a huge n_smear cannot overflow an int. For n_smear = 2 and no extra
  // fields this is (2 + 1) * 4 = 12.
  const double fields = (static_cast<double>(n_smear) + 1.0) * Fenn::Nd + extra_fields;
  const double sites = Fenn::Layout::sitesOnNode();
  std::ostringstream what;
  what << "stout smearing: n_smear = " << n_smear << " keeps " << std::setprecision(15) << fields
       << " link fields of " << Fenn::Layout::sitesOnNode() << " sites, which";
  Fenn::requireNodeMemory(fields * sites * sizeof(Fenn::ColorMatrixSite), what.str());
}

void requireFiniteLinks(const Fenn::multi1d<Fenn::LatticeColorMatrix>& links, const StoutFermStateParams& p) {
  double total = 0;
  for (int mu = 0; mu < links.size(); ++mu) {
    // A NaN or infinity in one link carries through the sum of squares, so a single test of the
    // total covers every direction.
    total += Fenn::norm2(links[mu]).elem().elem().elem().elem();
  }
  if (!std::isfinite(total)) {
    std::ostringstream m;
    m << "stout smearing: rho = " << p.rho.elem().elem().elem().elem() << " and n_smear = " << p.n_smear
      << " give links that are not finite";
    throw m.str();
  }
}

void read(Fenn::XMLReader& xml, const std::string& path, StoutFermStateParams& p) {
  // Reading into a temporary leaves p unchanged when the constructor throws.
  StoutFermStateParams tmp(xml, path);
  p = tmp;
}

void write(Fenn::XMLWriter& xml, const std::string& path, const StoutFermStateParams& p) {
  Fenn::push(xml, path);
  Fenn::write(xml, "rho", p.rho);
  Fenn::write(xml, "n_smear", p.n_smear);
  // Written even when it is 4, since leaving it out would make a later read choose 3.
  Fenn::write(xml, "orthog_dir", p.orthog_dir);
  Fenn::pop(xml);
}

} // namespace Tamrik
