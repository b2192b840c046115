// XML forms of the lattice-wide scalars and their arrays.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fenn/layout.h"
#include "fenn/xml_scalars.h"
#include "fenn/xmlarray.h"

using namespace Fenn;

namespace {

// The parts of a Complex lie three elem() levels down, where real() and imag() give references
// that can be assigned.
Complex complex(double re, double im) {
  Complex c;
  c.elem().elem().elem().real() = re;
  c.elem().elem().elem().imag() = im;
  return c;
}

// A Real needs one elem() more than the parts of a Complex to reach the plain number.
double value(const Real& r) { return r.elem().elem().elem().elem(); }

} // namespace

TEST(XMLScalars, WrittenForms) {
  XMLBufferWriter b;
  push(b, "s");
  write(b, "r", Real(0.1));
  Seed seed;
  for (int i = 0; i < 4; ++i) {
    // The limbs become 11, 22, 33 and 44. Being distinct, they would show up any change of order
    // in the written text or on reading back.
    seed.elem().elem().elem(i).elem() = 11 * (i + 1);
  }
  write(b, "RNG", seed);
  multi1d<Complex> c(2);
  c[0] = complex(1.0, 0.0);
  c[1] = complex(-0.5, 1.0 / 3.0);
  write(b, "boundary", c);
  // An array of Complex puts each entry in an elem tag, so an empty one closes on a line of its
  // own. The empty Real array further down is a blank-separated list and gives an empty string
  // between its tags.
  write(b, "none", multi1d<Complex>());
  multi1d<Real> reals(2);
  reals[0] = Real(0.1);
  // Doubles are written with 15 significant digits, so this becomes 3.14159265358979. The value
  // read back is compared with that shorter number, not with the one stored here.
  reals[1] = Real(3.14159265358979323846);
  write(b, "reals", reals);
  multi1d<RealF> floats(1);
  // A single-precision value gets 7 digits, hence 0.3333333 where the double 1.0 / 3.0 above gives
  // 0.333333333333333.
  floats[0] = RealF(1.0f / 3.0f);
  write(b, "floats", floats);
  multi1d<Integer> ints(3);
  ints[0] = Integer(4);
  ints[1] = Integer(-4);
  ints[2] = Integer(8);
  write(b, "ints", ints);
  multi1d<Boolean> flags(2);
  // Inside an array a Boolean is written as 1 or 0, and the array read further down accepts those
  // digits.
  flags[0] = Boolean(true);
  flags[1] = Boolean(false);
  write(b, "flags", flags);
  write(b, "empty", multi1d<Real>());
  pop(b);
  // The text is compared on the primary node alone; the reads that follow run on every rank.
  if (Layout::primaryNode()) {
    EXPECT_EQ(b.printCurrentContext(),
              "\n<s>\n  <r>0.1</r>\n  <RNG>\n    <Seed>\n      <elem>11</elem>\n      <elem>22</elem>"
              "\n      <elem>33</elem>\n      <elem>44</elem>\n    </Seed>\n  </RNG>"
              "\n  <boundary>\n    <elem>\n      <re>1</re>\n      <im>0</im>\n    </elem>"
              "\n    <elem>\n      <re>-0.5</re>\n      <im>0.333333333333333</im>\n    </elem>\n  </boundary>"
              "\n  <none>\n  </none>\n  <reals>0.1 3.14159265358979</reals>\n  <floats>0.3333333</floats>"
              "\n  <ints>4 -4 8</ints>\n  <flags>1 0</flags>\n  <empty></empty>\n</s>");
  }

  XMLReader r(b);
  Real x;
  read(r, "/s/r", x);
  EXPECT_EQ(value(x), 0.1);
  Seed back;
  read(r, "/s/RNG", back);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(back.elem().elem().elem(i).elem(), 11 * (i + 1));
  }
  multi1d<Complex> cback;
  read(r, "/s/boundary", cback);
  ASSERT_EQ(cback.size(), 2);
  EXPECT_EQ(cback[1].elem().elem().elem().real(), -0.5);
  EXPECT_EQ(cback[1].elem().elem().elem().imag(), 0.333333333333333);
  multi1d<Integer> iback;
  read(r, "/s/ints", iback);
  ASSERT_EQ(iback.size(), 3);
  EXPECT_EQ(iback[1].elem().elem().elem().elem(), -4);
  multi1d<Boolean> fback;
  read(r, "/s/flags", fback);
  ASSERT_EQ(fback.size(), 2);
  EXPECT_TRUE(toBool(fback[0]));
  EXPECT_FALSE(toBool(fback[1]));
  multi1d<Real> rback;
  read(r, "/s/reals", rback);
  ASSERT_EQ(rback.size(), 2);
  EXPECT_EQ(value(rback[1]), 3.14159265358979);
}

TEST(XMLScalars, MalformedScalarInput) {
  // Three faults share one document: a Seed one limb short, a list whose second entry is no
  // number, and a complex number without its im element. Each read below meets one of them, and
  // the reader must stay usable after each exception.
  std::istringstream is(Layout::primaryNode() ? "<a><RNG><Seed><elem>1</elem><elem>2</elem><elem>3</elem></Seed></RNG>"
                                                "<reals>1.5 x</reals><c><re>1</re></c></a>"
                                              : "");
  XMLReader r(is);
  Seed s;
  try {
    read(r, "/a/RNG", s);
    ADD_FAILURE() << "three limbs accepted";
  } catch (const std::string& e) {
    EXPECT_EQ(e, "Seed at /a/RNG must have 4 limbs, found 3\n");
  }
  multi1d<Real> reals(1);
  try {
    read(r, "/a/reals", reals);
    ADD_FAILURE() << "1.5 x accepted";
  } catch (const std::string& e) {
    EXPECT_EQ(e, "Error in reading array /a/reals\n");
  }
  // The array keeps its size of 1, so a failed read must not resize the caller's array to the two
  // entries it found or to the one it could convert.
  EXPECT_EQ(reals.size(), 1);
  Complex c;
  try {
    read(r, "/a/c", c);
    ADD_FAILURE() << "complex without im accepted";
  } catch (const std::string& e) {
    // The path in the message is the caller's path with /im appended, which is how the parts of a
    // complex number are looked up.
    EXPECT_EQ(e, "XPath Query: /a/c Error:Failed to match imaginary part of RComplex Object with self constructed "
                 "path: /a/c/im");
  }
}

// Too few limbs throw, as the test above shows with three, but surplus ones are accepted: of the
// six here the first four fill the seed, and 5 and 6 have no effect.
TEST(XMLScalars, SeedLimbsAfterTheFourthAreNotUsed) {
  std::istringstream is(Layout::primaryNode()
                            ? "<a><RNG><Seed><elem>1</elem><elem>2</elem><elem>3</elem><elem>4</elem>"
                              "<elem>5</elem><elem>6</elem></Seed></RNG></a>"
                            : "");
  XMLReader r(is);
  Seed s;
  read(r, "/a/RNG", s);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.elem().elem().elem(i).elem(), i + 1);
  }
}
