#pragma once
// Tamrik::SimpleGaugeBC ("SIMPLE_GAUGEBC"): one complex factor per direction
// on the links that cross the end of the lattice, with its parameter record
// Tamrik::SimpleGaugeBCParams and its registration.
//
// Reading the record is collective (the XML reader); modify is local (site
// by site, from the global coordinates).

#include <string>

#include "actions/gauge/gaugebcs/gaugebc.h"
#include "fenn/xml.h"

namespace Tamrik {

struct SimpleGaugeBCParams {
  SimpleGaugeBCParams() = default;
  // Reads the complex array "boundary" (one elem with re and im per
  // direction) of the group at path and lists it on the console. A missing or
  // malformed array, or one of other than Nd = 4 entries, prints the reason
  // and ends the job with status 1.
  SimpleGaugeBCParams(Fenn::XMLReader& xml, const std::string& path);

  Fenn::multi1d<Fenn::Complex> boundary;
};

void read(Fenn::XMLReader& xml, const std::string& path, SimpleGaugeBCParams& p);
void write(Fenn::XMLWriter& xml, const std::string& path, const SimpleGaugeBCParams& p);

class SimpleGaugeBC : public GaugeBC<GaugeLinks, GaugeLinks> {
public:
  explicit SimpleGaugeBC(const SimpleGaugeBCParams& p) : boundary(p.boundary) {}

  // u[mu] on the last slice of direction mu times boundary[mu].
  void modify(GaugeLinks& u) const override;
  void zero(GaugeLinks&) const override {}
  // Links change but none is held fixed.
  bool nontrivialP() const override { return false; }

private:
  Fenn::multi1d<Fenn::Complex> boundary;
};

namespace SimpleGaugeBCEnv {
extern const std::string name;
GaugeBC<GaugeLinks, GaugeLinks>* createGaugeBC(Fenn::XMLReader& xml, const std::string& path);
bool registerAll();
} // namespace SimpleGaugeBCEnv

} // namespace Tamrik
