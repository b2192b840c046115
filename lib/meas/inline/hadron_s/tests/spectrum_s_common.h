// The SPECTRUM_S input of the tests: every switch off unless named.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace spectrum_test {

// Tests build this with designated initializers, which must follow declaration order, so moving a
// field breaks those calls.
struct Input {
  std::vector<std::string> on;
  std::string gauge_id = "g";
  bool gauge_invar = true;
  bool sym = false;
  std::string nrow = "6 6 6 4";
  std::string t_srce = "0 0 0 0";
  std::string boundary = "1 1 1 1";
  double mass = 0.1;
  double rsd = 1e-13;
  std::string u0 = "1.0";
  // Pasted unchanged inside Param after t_srce, so it has to hold complete elements, such as a
  // whole fuzz_width element.
  std::string extra;
};

// Mass and rsd go through the stream's default six significant digits: 0.1 and 1e-13 survive
// exactly as typed, a longer value is rounded. The string fields pass through as they are, which
// lets a test send malformed text.
inline std::string spectrum(const Input& in) {
  static const char* switches[] = {
      "Meson_local",        "Baryon_local",      "Baryon_vary",          "LocalPion_vary",
      "disconnected_local", "disconnected_fuzz", "singletPs_Conn_local", "eight_pions",
      "eight_scalars",      "eight_rhos"};
  std::ostringstream s;
  s << "<elem><Name>SPECTRUM_S</Name><Param><version>1</version>";
  // Every switch is written out, true or false. A name in the list counts only if it matches a key
  // exactly; repeats change nothing.
  for (const char* key : switches) {
    bool set = false;
    for (const std::string& o : in.on)
      set = set || o == key;
    s << "<" << key << ">" << (set ? "true" : "false") << "</" << key << ">";
  }
  s << "<gauge_invar_oper>" << (in.gauge_invar ? "true" : "false") << "</gauge_invar_oper>"
    << "<sym_shift_oper>" << (in.sym ? "true" : "false") << "</sym_shift_oper>"
    << "<loop_checkpoint>false</loop_checkpoint><src_seperation>1</src_seperation>"
    << "<boundary>" << in.boundary << "</boundary><nrow>" << in.nrow << "</nrow><t_srce>"
    << in.t_srce << "</t_srce>" << in.extra << "</Param>"
    << "<Inversion><Mass>" << in.mass << "</Mass><u0>" << in.u0 << "</u0><RsdCG>" << in.rsd
    << "</RsdCG><MaxCG>5000</MaxCG></Inversion>"
    << "<NamedObject><gauge_id>" << in.gauge_id << "</gauge_id></NamedObject></elem>";
  return s.str();
}

} // namespace spectrum_test
