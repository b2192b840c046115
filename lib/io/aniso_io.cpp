#include "io/aniso_io.h"

#include "fenn/console.h"
#include "fenn/dims.h"
#include "fenn/init.h"

#include <sstream>

namespace Tamrik {

namespace {
double value(const Fenn::Real& r) { return r.elem().elem().elem().elem(); }

// Every node reads the same broadcast values, so every node stops alike.
template <class V>
void refuse(const char* field, V v, const char* why) {
  std::ostringstream m;
  m << "AnisoParam_t: " << field << " = " << v << " " << why;
  FennIO::cerr << m.str() << std::endl;
  Fenn::Fenn_abort(1);
}
} // namespace

AnisoParam_t::AnisoParam_t() : anisoP(false), t_dir(3), xi_0(1.0), nu(1.0) {}

void read(Fenn::XMLReader& xml, const std::string& path, AnisoParam_t& p) {
  FennIO::cout << "Reading an AnisoParam_t" << std::endl;
  Fenn::XMLReader paramtop(xml, path);
  bool anisoP = false;
  Fenn::read(paramtop, "anisoP", anisoP);
  if (!anisoP) {
    p = AnisoParam_t();
    return;
  }
  AnisoParam_t r;
  r.anisoP = true;
  Fenn::read(paramtop, "t_dir", r.t_dir);
  Fenn::read(paramtop, "xi_0", r.xi_0);
  if (paramtop.count("nu") != 0) {
    Fenn::read(paramtop, "nu", r.nu);
  } else {
    r.nu = 1.0;
  }
  // The direction indexes the links and the coefficients divide the hopping
  // weights: out-of-range or non-positive values would give nonsense silently.
  if (r.t_dir < 0 || r.t_dir >= Fenn::Nd) {
    refuse("t_dir", r.t_dir, "is outside 0..3");
  }
  if (!(value(r.xi_0) > 0)) {
    refuse("xi_0", value(r.xi_0), "is not positive");
  }
  if (!(value(r.nu) > 0)) {
    refuse("nu", value(r.nu), "is not positive");
  }
  p = r;
}

void write(Fenn::XMLWriter& xml, const std::string& path, const AnisoParam_t& p) {
  Fenn::push(xml, path);
  Fenn::write(xml, "anisoP", p.anisoP);
  Fenn::write(xml, "t_dir", p.t_dir);
  Fenn::write(xml, "xi_0", p.xi_0);
  Fenn::write(xml, "nu", p.nu);
  Fenn::pop(xml);
}

} // namespace Tamrik
