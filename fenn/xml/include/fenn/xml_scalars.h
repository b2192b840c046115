#pragma once
// XML forms of the lattice-wide scalars: Real, RealF, Integer, Boolean,
// Complex and Seed, alone and in arrays.
//
// A Real is written as its double (15 significant digits); arrays of Real,
// RealF, Integer and Boolean are blank-separated lists like arrays of their
// words; an array of Complex is one "elem" per entry holding "re" and "im";
// a Seed is the element holding "Seed" with its four limbs as "elem"s.
//
// Writers are local (text on the primary node only); readers are collective
// like every read of the parallel reader.

#include <istream>
#include <string>

#include "fenn/multi.h"
#include "fenn/named_types.h"
#include "fenn/xmlreader.h"
#include "fenn/xmlwriter.h"

namespace Fenn {

void write(XMLWriter& xml, const std::string& path, const Real& r);
void write(XMLWriter& xml, const std::string& path, const Seed& s);
void write(XMLWriter& xml, const std::string& path, const multi1d<Complex>& c);
void write(XMLWriter& xml, const std::string& path, const multi1d<Real>& a);
void write(XMLWriter& xml, const std::string& path, const multi1d<RealF>& a);
void write(XMLWriter& xml, const std::string& path, const multi1d<Integer>& a);
void write(XMLWriter& xml, const std::string& path, const multi1d<Boolean>& a);

void read(XMLReader& xml, const std::string& path, Real& r);
// The element at path with children re and im.
void read(XMLReader& xml, const std::string& path, Complex& c);
// The four limbs held by path/Seed; any other number of limbs is an error.
void read(XMLReader& xml, const std::string& path, Seed& s);
void read(XMLReader& xml, const std::string& path, multi1d<Real>& a);
void read(XMLReader& xml, const std::string& path, multi1d<RealF>& a);
void read(XMLReader& xml, const std::string& path, multi1d<Integer>& a);
void read(XMLReader& xml, const std::string& path, multi1d<Boolean>& a);

// Extraction of the held value.
std::istream& operator>>(std::istream& is, Real& r);
std::istream& operator>>(std::istream& is, RealF& r);
std::istream& operator>>(std::istream& is, Integer& r);
std::istream& operator>>(std::istream& is, Boolean& r);

} // namespace Fenn
