#pragma once
// The per-site callbacks through which the record-file library copies the
// site objects of fields, of arrays of fields and of lattice-wide scalars to
// and from its buffers. Each is a plain byte copy in storage order; byte order
// and precision on the file are the caller's business. All are local.
//
// Common signature: (byte buffer, node-local site index or value index, count,
// untyped argument). The argument is the site array of a field (single
// forms), a multi1d of fields (array forms; the count is not used, the array
// decides), or the contiguous values of lattice-wide scalars (scalar forms).

#include "fenn/field.h"
#include "fenn/multi.h"

#include <cstddef>
#include <cstring>

namespace Fenn {

template <class T>
void FennOLatticeFactoryGet(char* buf, std::size_t index, int count, void* arg) {
  const T* sites = static_cast<const T*>(arg);
  std::memcpy(buf, sites + index, static_cast<std::size_t>(count) * sizeof(T));
}

template <class T>
void FennOLatticeFactoryPut(char* buf, std::size_t index, int count, void* arg) {
  T* sites = static_cast<T*>(arg);
  std::memcpy(sites + index, buf, static_cast<std::size_t>(count) * sizeof(T));
}

// Site index of every field of the array, field 0 first.
template <class T>
void FennOLatticeFactoryGetArray(char* buf, std::size_t index, int, void* arg) {
  const multi1d<OLattice<T>>& fields = *static_cast<const multi1d<OLattice<T>>*>(arg);
  for (int k = 0; k < fields.size(); ++k) {
    std::memcpy(buf + static_cast<std::size_t>(k) * sizeof(T), &fields[k].elem(static_cast<int>(index)), sizeof(T));
  }
}

template <class T>
void FennOLatticeFactoryPutArray(char* buf, std::size_t index, int, void* arg) {
  multi1d<OLattice<T>>& fields = *static_cast<multi1d<OLattice<T>>*>(arg);
  for (int k = 0; k < fields.size(); ++k) {
    std::memcpy(&fields[k].elem(static_cast<int>(index)), buf + static_cast<std::size_t>(k) * sizeof(T), sizeof(T));
  }
}

// Values of lattice-wide scalars of site type T, one after another.
template <class T>
void FennOScalarFactoryGet(char* buf, std::size_t index, int count, void* arg) {
  const T* values = static_cast<const T*>(arg);
  std::memcpy(buf, values + index, static_cast<std::size_t>(count) * sizeof(T));
}

template <class T>
void FennOScalarFactoryPut(char* buf, std::size_t index, int count, void* arg) {
  T* values = static_cast<T*>(arg);
  std::memcpy(values + index, buf, static_cast<std::size_t>(count) * sizeof(T));
}

} // namespace Fenn
