#pragma once
// SPECTRUM_S: the staggered spectroscopy. It builds one ASQTAD action from
// "Inversion" (Mass, u0) with the "boundary" conditions, one solver, and
// under its switches runs the disconnected loops (ks_local_loops.h), the
// eight corner propagators with the pion, scalar and vector channels, the
// four-link singlet, the local nucleon, and the variational local/fuzzed
// pion and nucleon blocks, all into one "spectrum_s" block. Every source sits
// at the origin (time slice 0) and is carried to its corner gauge-covariantly,
// so "gauge_invar_oper" must be true whenever a propagator is made.
//
// Refused before anything is written, with a message naming the key, status
// 1 on every node: an "nrow" that is not the lattice, a "t_srce" other than
// the origin's time slice, "gauge_invar_oper" false with a switch that
// makes propagators, a fuzzing length below 1 when fuzzing. Inputs the
// switches leave unused are named in a warning on the console.
// Collective.

#include <string>

#include "actions/ferm/invert/syssolver_cg_params.h"
#include "fenn/xml.h"
#include "io/enum_types.h"
#include "meas/inline/abs_inline_measurement.h"

namespace Tamrik {

struct InlineStaggeredSpectrumParams {
  InlineStaggeredSpectrumParams();
  InlineStaggeredSpectrumParams(Fenn::XMLReader& xml, const std::string& path);
  void write(Fenn::XMLWriter& xml, const std::string& path) const;

  unsigned long frequency;

  struct Param_t {
    bool Meson_local = false;
    bool Baryon_local = false;
    bool Baryon_vary = false;
    bool LocalPion_vary = false;
    bool disconnected_local = false;
    bool disconnected_fuzz = false;
    bool singletPs_Conn_local = false;
    bool eight_pions = false;
    bool eight_scalars = false;
    bool eight_rhos = false;
    Fenn::Real GFAccu = 0.0;
    Fenn::Real OrPara = 0.0;
    int GFMax = 0;
    int Number_sample = 10;
    int CFGNO = 10;
    VolSrc volume_src = GAUSSIAN;
    bool gauge_invar_oper = false;
    bool sym_shift_oper = false;
    bool loop_checkpoint = false;
    int fuzz_width = 0;
    int src_seperation = 0;
    Fenn::multi1d<int> boundary;
    Fenn::multi1d<int> nrow;
    Fenn::multi1d<int> t_srce;
  } param;

  struct Quark_Prop_t {
    Fenn::Real Mass = 0.0;
    Fenn::Real u0 = 1.0;
    SysSolverCGParams cg_params;
  } quark_prop;

  struct NamedObject_t {
    std::string gauge_id;
  } named_obj;

  std::string xml_file;
};

class InlineStaggeredSpectrum : public AbsInlineMeasurement {
public:
  explicit InlineStaggeredSpectrum(const InlineStaggeredSpectrumParams& p) : params(p) {}
  unsigned long getFrequency() const override { return params.frequency; }
  void operator()(unsigned long update_no, Fenn::XMLWriter& xml_out) override;

private:
  void func(unsigned long update_no, Fenn::XMLWriter& xml_out);
  InlineStaggeredSpectrumParams params;
};

namespace InlineStaggeredSpectrumEnv {
extern const std::string name; // "SPECTRUM_S"
AbsInlineMeasurement* createMeasurement(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace InlineStaggeredSpectrumEnv

} // namespace Tamrik
