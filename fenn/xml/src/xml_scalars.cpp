/*
 * Moves lattice-wide scalars, and arrays of them, to and from XML by way of the plain C++ word
 * held inside the nested site types. Scalar arrays are copied to or from a multi1d of those words,
 * so the list format and its error checks are the ones used for built-in types. Seeds and complex
 * arrays are written as nested child elements instead.
 */
#include "fenn/xml_scalars.h"

#include <sstream>

#include "fenn/xmlarray.h"

namespace Fenn {

namespace {

// The word a lattice-wide scalar holds.
template <class W>
W& word(OScalar<PScalar<PScalar<RScalar<W>>>>& s) {
  return s.elem().elem().elem().elem();
}
template <class W>
const W& word(const OScalar<PScalar<PScalar<RScalar<W>>>>& s) {
  return s.elem().elem().elem().elem();
}

// W appears only in the return type, so callers must name it. Naming a type other than the
// scalar's own word would still compile and convert each value.
template <class W, class S>
multi1d<W> words(const multi1d<S>& a) {
  multi1d<W> w(a.size());
  for (int i = 0; i < a.size(); ++i) {
    w[i] = word(a[i]);
  }
  return w;
}

// Read as the words, so that a malformed list leaves the array unchanged.
template <class W, class S>
void readWords(XMLReader& xml, const std::string& path, multi1d<S>& a) {
  multi1d<W> w;
  read(xml, path, w);
  // A blank list gives an empty w, so the array shrinks to zero length.
  a.resize(w.size());
  for (int i = 0; i < w.size(); ++i) {
    word(a[i]) = w[i];
  }
}

} // namespace

void write(XMLWriter& xml, const std::string& path, const Real& r) {
  xml.openTag(path);
  xml.write(word(r));
  xml.closeTag();
}

void write(XMLWriter& xml, const std::string& path, const Seed& s) {
  push(xml, path);
  // This extra level must match the Seed read below, which asks for path + "/Seed".
  push(xml, "Seed");
  for (int i = 0; i < 4; ++i) {
    write(xml, "elem", s.elem().elem().elem(i).elem());
  }
  pop(xml);
  pop(xml);
}

void write(XMLWriter& xml, const std::string& path, const multi1d<Complex>& c) {
  push(xml, path);
  // An empty array leaves just the enclosing element.
  for (int i = 0; i < c.size(); ++i) {
    const RComplex<double>& z = c[i].elem().elem().elem();
    push(xml, "elem");
    write(xml, "re", z.real());
    write(xml, "im", z.imag());
    pop(xml);
  }
  pop(xml);
}

void write(XMLWriter& xml, const std::string& path, const multi1d<Real>& a) { write(xml, path, words<double>(a)); }
void write(XMLWriter& xml, const std::string& path, const multi1d<RealF>& a) { write(xml, path, words<float>(a)); }
void write(XMLWriter& xml, const std::string& path, const multi1d<Integer>& a) { write(xml, path, words<int>(a)); }
void write(XMLWriter& xml, const std::string& path, const multi1d<Boolean>& a) { write(xml, path, words<bool>(a)); }

void read(XMLReader& xml, const std::string& path, Real& r) { xml.get(path, word(r)); }

void read(XMLReader& xml, const std::string& path, Complex& c) { read(xml, path, c.elem().elem().elem()); }

void read(XMLReader& xml, const std::string& path, Seed& s) {
  // Read into a local array first, so that a short list leaves s untouched.
  multi1d<RScalar<int>> limbs;
  read(xml, path + "/Seed", limbs);
  // Limbs after the fourth are not used; fewer cannot make a seed.
  if (limbs.size() < 4) {
    std::ostringstream m;
    m << "Seed at " << path << " must have 4 limbs, found " << limbs.size() << std::endl;
    throw m.str();
  }
  for (int i = 0; i < 4; ++i) {
    s.elem().elem().elem(i) = limbs[i];
  }
}

void read(XMLReader& xml, const std::string& path, multi1d<Real>& a) { readWords<double>(xml, path, a); }
void read(XMLReader& xml, const std::string& path, multi1d<RealF>& a) { readWords<float>(xml, path, a); }
void read(XMLReader& xml, const std::string& path, multi1d<Integer>& a) { readWords<int>(xml, path, a); }
void read(XMLReader& xml, const std::string& path, multi1d<Boolean>& a) { readWords<bool>(xml, path, a); }

// A failed extraction shows in the stream state, whereas the XML read functions throw.
std::istream& operator>>(std::istream& is, Real& r) { return is >> word(r); }
std::istream& operator>>(std::istream& is, RealF& r) { return is >> word(r); }
std::istream& operator>>(std::istream& is, Integer& r) { return is >> word(r); }
std::istream& operator>>(std::istream& is, Boolean& r) { return is >> word(r); }

} // namespace Fenn
