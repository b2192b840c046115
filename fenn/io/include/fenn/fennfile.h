#pragma once
// Record files of lattice objects: Fenn::FennFileWriter and
// Fenn::FennFileReader over the record-file library. A file holds a file
// XML and then records, each a record XML and the data of one lattice
// field, array of fields, lattice-wide scalar or array of scalars.
//
// Collective: every operation (construction with a file, open, write, read,
// close, the destructors): all nodes make the same calls with the same
// arguments in the same order. The XML texts matter on the primary node
// only. Local: is_open, bad, clear, eof.
//
// A record is read only into an object it fits: its datatype, precision,
// colours, spins, type size and count must be those of the destination in
// double or single precision; a single-precision record read into a
// double-precision object (or the reverse) is converted word by word. A
// record that does not fit, a failed open, a failed read, a failed write
// and a failed close (the writer's buffered data reach the file there) end
// the whole job with status 1.

#include "fenn/evaluate.h"
#include "fenn/field.h"
#include "fenn/multi.h"
#include "fenn/named_types.h"
#include "fenn/record_callbacks.h"
#include "fenn/xmlreader.h"
#include "fenn/xmlwriter.h"

#include <harl.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace Fenn {

enum Fenn_volfmt_t { SINGLEFILE = 0, MULTIFILE = 1, PARTFILE = 2 };
enum Fenn_serialparallel_t { FENN_SERIAL = 0, FENN_PARALLEL = 1 };
// 0 and 1 create or truncate the file, 2 appends to it.
enum Fenn_filemode_t { FENN_CREATE = 0, FENN_TRUNCATE = 1, FENN_APPEND = 2 };
using Fenn_iostate_t = std::uint32_t;
inline constexpr Fenn_iostate_t FENN_GOODBIT = 0;
inline constexpr Fenn_iostate_t FENN_BADBIT = 256;

// ---- record-info texts -----------------------------------------------------

template <class T>
struct HarlStringTraits;
template <>
struct HarlStringTraits<double> {
  static constexpr const char* tprec = "D";
};
template <>
struct HarlStringTraits<float> {
  static constexpr const char* tprec = "F";
};
template <>
struct HarlStringTraits<int> {
  static constexpr const char* tprec = "I";
};
template <class T>
struct HarlStringTraits<OLattice<T>> {
  static constexpr const char* tname = "Lattice";
};
template <class T>
struct HarlStringTraits<OScalar<T>> {
  static constexpr const char* tname = "Scalar";
};
template <class T>
struct HarlStringTraits<multi1d<OScalar<T>>> {
  static constexpr const char* tname = "Scalar";
};
template <class T>
struct HarlStringTraits<multi1d<OLattice<T>>> {
  static constexpr const char* tname = "Lattice";
};
template <>
struct HarlStringTraits<multi1d<LatticeColorMatrix>> {
  static constexpr const char* tname = "Fenn_D3_ColorMatrix";
};
template <>
struct HarlStringTraits<multi1d<LatticeColorMatrixF>> {
  static constexpr const char* tname = "Fenn_F3_ColorMatrix";
};

// Geometry callbacks of the record-file library.
int get_node_number(const int coords[]);
int get_node_index(const int coords[]);
void get_coords(int coords[], int node, int index);
int get_sites_on_node(int node);

namespace Internal {

// The site type with its real words replaced by W2 (integer words stay).
template <class T, class W2>
struct Reword {
  using Type_t = T;
};
template <class W2>
struct Reword<double, W2> {
  using Type_t = W2;
};
template <class W2>
struct Reword<float, W2> {
  using Type_t = W2;
};
template <template <class> class C, class T, class W2>
struct Reword<C<T>, W2> {
  using Type_t = C<typename Reword<T, W2>::Type_t>;
};
template <template <class, int> class C, class T, int N, class W2>
struct Reword<C<T, N>, W2> {
  using Type_t = C<typename Reword<T, W2>::Type_t, N>;
};

// What one record holds, as its record information says.
struct RecordKind {
  int globaldata = 0;
  std::string datatype;
  std::string precision;
  int colors = 0;
  int spins = 0;
  int typesize = 0;
  int datacount = 0;
};

// What a destination needs of a record; the colour-matrix datatypes carry
// no spin index, so their spins are not compared.
struct RecordExpect {
  int globaldata;
  const char* datatype;
  const char* precision;
  int typesize;
  int datacount;
  bool spin_index;
};

} // namespace Internal

// ---- writer ------------------------------------------------------------------

class FennFileWriter {
public:
  FennFileWriter() = default;
  FennFileWriter(XMLBufferWriter& file_xml, const std::string& path, Fenn_volfmt_t volfmt,
                 Fenn_serialparallel_t serpar);
  FennFileWriter(XMLBufferWriter& file_xml, const std::string& path, Fenn_volfmt_t volfmt,
                 Fenn_serialparallel_t serpar, Fenn_filemode_t mode);
  FennFileWriter(XMLBufferWriter& file_xml, const std::string& path, Fenn_volfmt_t volfmt,
                 Fenn_serialparallel_t serpar, const std::string& data_LFN);
  FennFileWriter(XMLBufferWriter& file_xml, const std::string& path, Fenn_volfmt_t volfmt,
                 Fenn_serialparallel_t serpar, Fenn_filemode_t mode, const std::string& data_LFN);
  ~FennFileWriter();
  FennFileWriter(const FennFileWriter&) = delete;
  FennFileWriter& operator=(const FennFileWriter&) = delete;

  void open(XMLBufferWriter& file_xml, const std::string& path, Fenn_volfmt_t volfmt, Fenn_serialparallel_t serpar);
  void open(XMLBufferWriter& file_xml, const std::string& path, Fenn_volfmt_t volfmt, Fenn_serialparallel_t serpar,
            const std::string& data_LFN);
  void open(XMLBufferWriter& file_xml, const std::string& path, Fenn_volfmt_t volfmt, Fenn_serialparallel_t serpar,
            Fenn_filemode_t mode, const std::string& data_LFN);
  void close();
  bool is_open() const { return iop; }
  bool bad() const { return iostate != FENN_GOODBIT; }
  void clear(Fenn_iostate_t state = FENN_GOODBIT) { iostate = state; }

  // One field: one object per site.
  template <class T>
  void write(XMLBufferWriter& record_xml, const OLattice<T>& field) {
    using W = typename WordType<T>::Type_t;
    writeRecord(record_xml, 0, HarlStringTraits<OLattice<T>>::tname, HarlStringTraits<W>::tprec,
                sizeof(T), 1, &FennOLatticeFactoryGet<T>, sizeof(W),
                const_cast<void*>(static_cast<const void*>(field.getF())));
  }
  // An array of fields: the elements' objects of a site one after another.
  template <class T>
  void write(XMLBufferWriter& record_xml, const multi1d<OLattice<T>>& fields) {
    using W = typename WordType<T>::Type_t;
    writeRecord(record_xml, 0, HarlStringTraits<multi1d<OLattice<T>>>::tname, HarlStringTraits<W>::tprec,
                sizeof(T), fields.size(), &FennOLatticeFactoryGetArray<T>, sizeof(W),
                const_cast<void*>(static_cast<const void*>(&fields)));
  }
  // A lattice-wide scalar, and an array of them: one datum for the lattice.
  template <class T>
  void write(XMLBufferWriter& record_xml, const OScalar<T>& value) {
    using W = typename WordType<T>::Type_t;
    writeRecord(record_xml, 1, HarlStringTraits<OScalar<T>>::tname, HarlStringTraits<W>::tprec, sizeof(T), 1,
                &FennOScalarFactoryGet<T>, sizeof(W), const_cast<void*>(static_cast<const void*>(&value.elem())));
  }
  template <class T>
  void write(XMLBufferWriter& record_xml, const multi1d<OScalar<T>>& values) {
    static_assert(sizeof(OScalar<T>) == sizeof(T), "lattice-wide scalars hold their site object alone");
    using W = typename WordType<T>::Type_t;
    writeRecord(record_xml, 1, HarlStringTraits<multi1d<OScalar<T>>>::tname, HarlStringTraits<W>::tprec, sizeof(T),
                values.size(), &FennOScalarFactoryGet<T>, sizeof(W),
                const_cast<void*>(static_cast<const void*>(values.data())));
  }

private:
  void writeRecord(XMLBufferWriter& record_xml, int globaldata, const char* datatype, const char* precision,
                   std::size_t typesize, int datacount, Harl_get_fn get, std::size_t word_size, void* arg);

  Fenn_iostate_t iostate = FENN_BADBIT;
  bool iop = false;
  Harl_Writer* handle = nullptr;
};

// ---- reader ------------------------------------------------------------------

class FennFileReader {
public:
  FennFileReader() = default;
  FennFileReader(XMLReader& file_xml, const std::string& path, Fenn_serialparallel_t serpar);
  ~FennFileReader();
  FennFileReader(const FennFileReader&) = delete;
  FennFileReader& operator=(const FennFileReader&) = delete;

  void open(XMLReader& file_xml, const std::string& path, Fenn_serialparallel_t serpar);
  void close();
  bool is_open() const { return iop; }
  // Records carry no end mark; the caller knows how many to read.
  bool eof() const { return false; }
  bool bad() const { return iostate != FENN_GOODBIT; }
  void clear(Fenn_iostate_t state = FENN_GOODBIT) { iostate = state; }

  template <class T>
  void read(XMLReader& record_xml, OLattice<T>& field) {
    std::string xml;
    const Internal::RecordKind kind = readInfo(xml);
    dispatch<T>(kind, 0, HarlStringTraits<OLattice<T>>::tname, nullptr, 1, "Reading I or U precisions",
                [&](auto form) {
                  using F = typename decltype(form)::type;
                  using WF = typename WordType<F>::Type_t;
                  if constexpr (std::is_same_v<F, T>) {
                    readData(&FennOLatticeFactoryPut<T>, sizeof(T), sizeof(WF), field.getF());
                  } else {
                    OLattice<F> tmp;
                    readData(&FennOLatticeFactoryPut<F>, sizeof(F), sizeof(WF), tmp.getF());
                    field = tmp;
                  }
                });
    openRecordXML(record_xml, xml, false);
  }

  // The array is sized by the caller; its size is the count read.
  template <class T>
  void read(XMLReader& record_xml, multi1d<OLattice<T>>& fields) {
    std::string xml;
    const Internal::RecordKind kind = readInfo(xml);
    const int n = fields.size();
    dispatch<T>(kind, 0, HarlStringTraits<multi1d<OLattice<T>>>::tname,
                &HarlStringTraits<multi1d<OLattice<typename Internal::Reword<T, float>::Type_t>>>::tname, n,
                "Reading I or U Precision", [&](auto form) {
                  using F = typename decltype(form)::type;
                  using WF = typename WordType<F>::Type_t;
                  if constexpr (std::is_same_v<F, T>) {
                    readData(&FennOLatticeFactoryPutArray<T>, sizeof(T) * static_cast<std::size_t>(n), sizeof(WF),
                             &fields);
                  } else {
                    multi1d<OLattice<F>> tmp(n);
                    readData(&FennOLatticeFactoryPutArray<F>, sizeof(F) * static_cast<std::size_t>(n), sizeof(WF),
                             &tmp);
                    for (int i = 0; i < n; ++i) {
                      fields[i] = tmp[i];
                    }
                  }
                });
    openRecordXML(record_xml, xml, isColorMatrixArray<T>());
  }

  // The array is sized by the caller; its size is the count read.
  template <class T>
  void read(XMLReader& record_xml, multi1d<OScalar<T>>& values) {
    static_assert(sizeof(OScalar<T>) == sizeof(T), "lattice-wide scalars hold their site object alone");
    std::string xml;
    const Internal::RecordKind kind = readInfo(xml);
    const int n = values.size();
    dispatch<T>(kind, 1, HarlStringTraits<multi1d<OScalar<T>>>::tname, nullptr, n, "Reading I or U Precision",
                [&](auto form) {
                  using F = typename decltype(form)::type;
                  using WF = typename WordType<F>::Type_t;
                  if constexpr (std::is_same_v<F, T>) {
                    readData(&FennOScalarFactoryPut<T>, sizeof(T) * static_cast<std::size_t>(n), sizeof(WF),
                             values.data());
                  } else {
                    multi1d<OScalar<F>> tmp(n);
                    readData(&FennOScalarFactoryPut<F>, sizeof(F) * static_cast<std::size_t>(n), sizeof(WF),
                             tmp.data());
                    for (int i = 0; i < n; ++i) {
                      values[i] = tmp[i];
                    }
                  }
                });
    openRecordXML(record_xml, xml, false);
  }

private:
  template <class F>
  struct Form {
    using type = F;
  };

  template <class T>
  static constexpr bool isColorMatrixArray() {
    using TD = typename Internal::Reword<T, double>::Type_t;
    return std::is_same_v<TD, ColorMatrixSite>;
  }

  // Picks the stored form (double, single, or the destination's own for
  // integer data), checks that the record fits it and hands it to read_as.
  // datatype_f names the single-precision form's datatype where it differs.
  template <class T, class ReadAs>
  void dispatch(const Internal::RecordKind& kind, int globaldata, const char* datatype,
                const char* const* datatype_f, int datacount, const char* other_message, ReadAs read_as) {
    using W = typename WordType<T>::Type_t;
    using TD = typename Internal::Reword<T, double>::Type_t;
    using TF = typename Internal::Reword<T, float>::Type_t;
    const bool spin_index = !isColorMatrixArray<T>();
    const char p = kind.precision.empty() ? '\0' : kind.precision[0];
    if constexpr (std::is_floating_point_v<W>) {
      if (p == 'D') {
        const char* dt = datatype_f != nullptr ? HarlStringTraits<multi1d<OLattice<TD>>>::tname : datatype;
        checkKind(kind, {globaldata, dt, "D", static_cast<int>(sizeof(TD)), datacount, spin_index});
        announce("Reading Double Precision");
        read_as(Form<TD>{});
      } else if (p == 'F') {
        const char* dt = datatype_f != nullptr ? *datatype_f : datatype;
        checkKind(kind, {globaldata, dt, "F", static_cast<int>(sizeof(TF)), datacount, spin_index});
        announce("Single Precision Read");
        read_as(Form<TF>{});
      } else {
        checkKind(kind, {globaldata, datatype, HarlStringTraits<W>::tprec, static_cast<int>(sizeof(T)), datacount,
                         spin_index});
      }
    } else {
      checkKind(kind, {globaldata, datatype, HarlStringTraits<W>::tprec, static_cast<int>(sizeof(T)), datacount,
                       spin_index});
      announce(other_message);
      read_as(Form<T>{});
    }
  }

  Internal::RecordKind readInfo(std::string& record_xml);
  // Ends the job on every node when the record does not fit.
  static void checkKind(const Internal::RecordKind& kind, const Internal::RecordExpect& expect);
  static void announce(const char* message);
  void readData(Harl_put_fn put, std::size_t datum_size, std::size_t word_size, void* arg);
  // A colour-matrix array's reader reports a record XML that does not parse
  // and goes on.
  static void openRecordXML(XMLReader& record_xml, const std::string& xml, bool tolerate_parse_error);

  Fenn_iostate_t iostate = FENN_BADBIT;
  bool iop = false;
  Harl_Reader* handle = nullptr;
};

// ---- free forms ----------------------------------------------------------------

template <class T>
void write(FennFileWriter& w, XMLBufferWriter& record_xml, const T& data) {
  w.write(record_xml, data);
}
inline void close(FennFileWriter& w) { w.close(); }
inline bool is_open(FennFileWriter& w) { return w.is_open(); }

template <class T>
void read(FennFileReader& r, XMLReader& record_xml, T& data) {
  r.read(record_xml, data);
}
inline void close(FennFileReader& r) { r.close(); }
inline bool is_open(FennFileReader& r) { return r.is_open(); }

} // namespace Fenn
