#include "fenn/lattice_xml.h"

#include "fenn/attribute.h"
#include "fenn/layout.h"
#include "fenn/transfer.h"

namespace Fenn {

namespace {

using XMLWriterAPI::Attribute;
using XMLWriterAPI::AttributeList;

void writeComplex(XMLWriter& xml, const RComplex<double>& z) {
  write(xml, "re", z.real());
  write(xml, "im", z.imag());
}

void openEntry(XMLWriter& xml, int row) {
  AttributeList attrs;
  attrs.push_back(Attribute("row", row));
  xml.openTag("elem", attrs);
}

void openEntry(XMLWriter& xml, int row, int col) {
  AttributeList attrs;
  attrs.push_back(Attribute("row", row));
  attrs.push_back(Attribute("col", col));
  xml.openTag("elem", attrs);
}

void writeSite(XMLWriter& xml, const ColorMatrixSite& s) { xml << s.elem(); }

void writeSite(XMLWriter& xml, const FermionSite& s) {
  xml.openTag("Vector");
  for (int i = 0; i < Ns; ++i) {
    openEntry(xml, i);
    xml.openTag("Vector");
    for (int c = 0; c < Nc; ++c) {
      openEntry(xml, c);
      writeComplex(xml, s.elem(i).elem(c));
      xml.closeTag();
    }
    xml.closeTag();
    xml.closeTag();
  }
  xml.closeTag();
}

template <int NS>
void writeSite(XMLWriter& xml, const PSpinMatrix<PColorMatrix<RComplex<double>, Nc>, NS>& s) {
  xml.openTag("Matrix");
  for (int i = 0; i < NS; ++i) {
    for (int j = 0; j < NS; ++j) {
      openEntry(xml, i, j);
      xml << s.elem(i, j);
      xml.closeTag();
    }
  }
  xml.closeTag();
}

// Every node walks every site so that each owner meets the primary node in
// the same transfer.
template <class T>
XMLWriter& writeField(XMLWriter& xml, const OLattice<T>& field) {
  xml.openTag("OLattice");
  const multi1d<int>& nrow = Layout::lattSize();
  const int vol = Layout::vol();
  const int me = Layout::nodeNumber();
  T buf;
  for (int s = 0; s < vol; ++s) {
    const multi1d<int> coord = crtesn(s, nrow);
    const int node = Layout::nodeNumber(coord);
    if (node == me) {
      buf = field.elem(Layout::linearSiteIndex(coord));
    }
    if (node != 0) {
      Internal::route(&buf, node, 0, static_cast<int>(sizeof(T)));
    }
    if (Layout::primaryNode()) {
      AttributeList attrs;
      attrs.push_back(Attribute("site", s));
      xml.openTag("elem", attrs);
      writeSite(xml, buf);
      xml.closeTag();
    }
  }
  xml.closeTag();
  return xml;
}

} // namespace

XMLWriter& operator<<(XMLWriter& xml, const PMatrix<RComplex<double>, Nc, PColorMatrix>& m) {
  xml.openTag("Matrix");
  for (int i = 0; i < Nc; ++i) {
    for (int j = 0; j < Nc; ++j) {
      openEntry(xml, i, j);
      writeComplex(xml, m.elem(i, j));
      xml.closeTag();
    }
  }
  xml.closeTag();
  return xml;
}

XMLWriter& operator<<(XMLWriter& xml, const LatticeColorMatrix& field) { return writeField(xml, field); }
XMLWriter& operator<<(XMLWriter& xml, const LatticeFermion& field) { return writeField(xml, field); }
XMLWriter& operator<<(XMLWriter& xml, const LatticePropagator& field) { return writeField(xml, field); }
XMLWriter& operator<<(XMLWriter& xml, const LatticeStaggeredPropagator& field) { return writeField(xml, field); }

} // namespace Fenn
