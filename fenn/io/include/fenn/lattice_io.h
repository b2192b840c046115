#pragma once
// Whole lattice fields, or one site of them, moved between the nodes' site
// arrays and a binary file in global lexicographic site order (direction 0
// fastest). Every site passes through the primary node, which alone touches
// the file through a BinaryReader or BinaryWriter; each site object is
// nmemb big-endian words of size bytes on file.
//
// Collective: every function here. Every node calls them with the same
// arguments (and the same coordinate) in the same order relative to the
// other collective operations.
//
// A read that runs past the end of the file ends the job on every node:
// a field is never handed on with sites the file did not hold. A failed
// write leaves the writer in its fail state for the caller to test.

#include "fenn/binary.h"
#include "fenn/field.h"
#include "fenn/multi.h"

#include <cstddef>

namespace Fenn {

void writeOLattice(BinaryWriter& bin, const char* output, std::size_t size, std::size_t nmemb);
void writeOLattice(BinaryWriter& bin, const char* output, std::size_t size, std::size_t nmemb,
                   const multi1d<int>& coord);
void readOLattice(BinaryReader& bin, char* input, std::size_t size, std::size_t nmemb);
// Only the site at coord changes.
void readOLattice(BinaryReader& bin, char* input, std::size_t size, std::size_t nmemb, const multi1d<int>& coord);

// Fields and lattice-wide scalars by their site type: the word size is that
// of the site's real numbers.
template <class T>
void read(BinaryReader& bin, OLattice<T>& d) {
  using W = typename WordType<T>::Type_t;
  readOLattice(bin, reinterpret_cast<char*>(d.getF()), sizeof(W), sizeof(T) / sizeof(W));
}
template <class T>
void write(BinaryWriter& bin, const OLattice<T>& d) {
  using W = typename WordType<T>::Type_t;
  writeOLattice(bin, reinterpret_cast<const char*>(d.getF()), sizeof(W), sizeof(T) / sizeof(W));
}
template <class T>
void read(BinaryReader& bin, OLattice<T>& d, const multi1d<int>& coord) {
  using W = typename WordType<T>::Type_t;
  readOLattice(bin, reinterpret_cast<char*>(d.getF()), sizeof(W), sizeof(T) / sizeof(W), coord);
}
template <class T>
void write(BinaryWriter& bin, const OLattice<T>& d, const multi1d<int>& coord) {
  using W = typename WordType<T>::Type_t;
  writeOLattice(bin, reinterpret_cast<const char*>(d.getF()), sizeof(W), sizeof(T) / sizeof(W), coord);
}

// A lattice-wide scalar: one readArray over its words (the same on every
// node afterwards).
template <class T>
void read(BinaryReader& bin, OScalar<T>& d) {
  using W = typename WordType<T>::Type_t;
  bin.readArray(reinterpret_cast<char*>(&d.elem()), sizeof(W), sizeof(T) / sizeof(W));
}
template <class T>
void write(BinaryWriter& bin, const OScalar<T>& d) {
  using W = typename WordType<T>::Type_t;
  bin.writeArray(reinterpret_cast<const char*>(&d.elem()), sizeof(W), sizeof(T) / sizeof(W));
}

} // namespace Fenn
