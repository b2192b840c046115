/*
 * Turns sums of noise samples into means and standard errors, one time slice at a time. The sums
 * are replaced in place, so a second call on the same array would divide by N again.
 */
#include "meas/hadron/stoch_var.h"

#include "fenn/init.h"

#include <cmath>

namespace Tamrik {

void stoch_var(Fenn::multi1d<Fenn::Complex>& sums, Fenn::multi2d<Fenn::Complex>& samples,
               Fenn::multi1d<Fenn::Real>& err_re, Fenn::multi1d<Fenn::Real>& err_im, int n_slices, int N) {
  if (N < 2) {
    Fenn::Fenn_error_exit("stoch_var: %d samples give no error estimate; at least 2 are needed", N);
  }
  if (n_slices < 0 || sums.size() < n_slices || err_re.size() < n_slices || err_im.size() < n_slices ||
      samples.size2() < N || samples.size1() < n_slices) {
    Fenn::Fenn_error_exit("stoch_var: arrays too small for %d slices and %d samples", n_slices, N);
  }
  const double n = static_cast<double>(N);
  // For N = 2 and samples 1 and 3 the mean is 2, the mean square 5, the variance 1 and the scale
  // 1, giving an error of 1.
  const double scale = 1.0 / std::sqrt(n - 1.0);
  for (int t = 0; t < n_slices; ++t) {
    auto& s = sums[t].elem().elem().elem();
    const double m_re = s.re / n;
    const double m_im = s.im / n;
    s = Fenn::RComplex<double>(m_re, m_im);
    double q_re = 0.0, q_im = 0.0;
    for (int i = 0; i < N; ++i) {
      const auto& c = samples(i, t).elem().elem().elem();
      q_re += std::pow(c.re, 2.0);
      q_im += std::pow(c.im, 2.0);
    }
    // The clamp keeps the square root real when nearly equal samples cancel.
    const double v_re = std::fmax(q_re / n - m_re * m_re, 0.0);
    const double v_im = std::fmax(q_im / n - m_im * m_im, 0.0);
    err_re[t].elem().elem().elem() = scale * std::sqrt(v_re);
    err_im[t].elem().elem().elem() = scale * std::sqrt(v_im);
  }
}

} // namespace Tamrik
