// The anisotropy record and the mass-kappa conversions: reading, the
// defaults it falls back to, writing back, and the conversions' inverse
// relation.

#include <gtest/gtest.h>

#include <sstream>

#include "fenn/xml_scalars.h"
#include "io/aniso_io.h"
#include "io/param_io.h"

namespace {

// Small XML fragments are wrapped in a root element, read into records, and checked field by
// field. readAniso and massOrKappa do the wrapping, so a test spells out only the elements it is
// about. d reaches the number inside a Fenn::Real through its four elem() levels, which lets gtest
// compare plain doubles.
double d(const Fenn::Real& r) { return r.elem().elem().elem().elem(); }

Tamrik::AnisoParam_t readAniso(const std::string& body) {
  std::istringstream is("<AnisoParam>" + body + "</AnisoParam>");
  Fenn::XMLReader xml(is);
  Tamrik::AnisoParam_t p;
  Tamrik::read(xml, "/AnisoParam", p);
  return p;
}

TEST(AnisoParam, ReadsTheFieldsAnisotropicRecordsNeed) {
  const Tamrik::AnisoParam_t a = readAniso("<anisoP>true</anisoP><t_dir>3</t_dir><xi_0>2.0</xi_0>");
  EXPECT_TRUE(a.anisoP);
  EXPECT_EQ(a.t_dir, 3);
  EXPECT_EQ(d(a.xi_0), 2.0);
  // nu is absent from this input, so 1.0 is its default.
  EXPECT_EQ(d(a.nu), 1.0);
  const Tamrik::AnisoParam_t b = readAniso("<anisoP>true</anisoP><t_dir>0</t_dir><xi_0>2.5</xi_0><nu>0.75</nu>");
  EXPECT_EQ(b.t_dir, 0);
  EXPECT_EQ(d(b.nu), 0.75);
  // With anisoP false the record is the default one, whatever else it holds.
  const Tamrik::AnisoParam_t c = readAniso("<anisoP>false</anisoP><t_dir>0</t_dir><xi_0>-3</xi_0>");
  EXPECT_FALSE(c.anisoP);
  EXPECT_EQ(c.t_dir, 3);
  // The -3 in the input must not get through.
  EXPECT_EQ(d(c.xi_0), 1.0);
  // Written back with all four fields.
  Fenn::XMLBufferWriter out;
  Tamrik::write(out, "AnisoParam", c);
  std::istringstream back(out.printCurrentContext());
  Fenn::XMLReader xml(back);
  // Starts at a value the record cannot hold here, so a read that leaves t alone fails the check.
  int t = -1;
  Fenn::read(xml, "/AnisoParam/t_dir", t);
  EXPECT_EQ(t, 3);
  EXPECT_EQ(xml.count("/AnisoParam/nu"), 1);
  // Only nu may be missing from an anisotropic record: without t_dir the read throws.
  EXPECT_THROW(readAniso("<anisoP>true</anisoP><xi_0>2</xi_0>"), std::string);
}

Tamrik::MassOrKappa_t massOrKappa(const std::string& body) {
  std::istringstream is("<A>" + body + "</A>");
  Fenn::XMLReader xml(is);
  Fenn::XMLReader top(xml, "/A");
  return Tamrik::readMassOrKappa(top);
}

TEST(MassKappa, ConversionsAreEachOthersInverse) {
  EXPECT_EQ(d(Tamrik::kappaToMass(Fenn::Real(0.125))), 0.0);
  EXPECT_EQ(d(Tamrik::massToKappa(Fenn::Real(0.0))), 0.125);
  // The pairs follow mass = 1/(2 kappa) - 4: for 0.25 that is 2 - 4 = -2. These inputs are exact
  // in binary, hence the exact comparisons.
  EXPECT_EQ(d(Tamrik::kappaToMass(Fenn::Real(0.25))), -2.0);
  EXPECT_EQ(d(Tamrik::massToKappa(Fenn::Real(-2.0))), 0.25);
  Fenn::multi1d<Fenn::Real> k(3);
  k[0] = 0.11;
  k[1] = 0.1234;
  k[2] = 0.2;
  const Fenn::multi1d<Fenn::Real> back = Tamrik::massToKappa(Tamrik::kappaToMass(k));
  ASSERT_EQ(back.size(), 3);
  // These kappas are not exact in binary and both conversions round, so a small tolerance is
  // needed.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(d(back[i]), d(k[i]), 1e-15);

  const Tamrik::MassOrKappa_t m = massOrKappa("<Kappa>0.125</Kappa>");
  EXPECT_TRUE(m.kappaGiven);
  EXPECT_EQ(d(m.Mass), 0.0);
  const Tamrik::MassOrKappa_t m2 = massOrKappa("<Mass>0.3</Mass>");
  EXPECT_FALSE(m2.kappaGiven);
  EXPECT_EQ(d(m2.Mass), 0.3);
}

} // namespace
