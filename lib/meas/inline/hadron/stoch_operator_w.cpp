/*
 * Flattens stochastic meson and baryon operators into arrays of complex numbers and writes a
 * source and a sink operator as two records of one file. Each serialize first checks that the
 * tables agree in shape, then stores the extents in a few leading entries and the values behind
 * them in a fixed loop order. A reader needs both the extents and that order to find a value
 * again. writeOperatorFile flattens both operators, opens the file and stores each array with the
 * XML header that the matching write overload produces.
 */
#include "meas/inline/hadron/stoch_operator_w.h"

#include <climits>
#include <cstddef>

#include "fenn/builders.h"
#include "fenn/console.h"
#include "fenn/fennfile.h"
#include "fenn/init.h"
#include "fenn/xml_scalars.h"

namespace Tamrik {

namespace {

const char* const meson_name = "STOCH_MESON";
const char* const baryon_name = "STOCH_BARYON";

[[noreturn]] void refuse(const char* who, const std::string& text) {
  FennIO::cerr << who << text << std::endl;
  Fenn::Fenn_abort(1);
}

// Packs two counts into one entry so that extents can travel in the same array as the values:
// pair(12, 8) is 12 + 8i.
Fenn::Complex pair(std::size_t a, std::size_t b) {
  return Fenn::cmplx(Fenn::Real(static_cast<double>(a)), Fenn::Real(static_cast<double>(b)));
}

// The flat length, refused when a record's count (an int) cannot hold it.
int flatLength(const char* who, std::size_t values, std::size_t header) {
  // Subtracting on the right avoids forming a sum that exceeds the limit. With a 32-bit int and
  // header = 3, up to 2147483644 values are accepted.
  if (values > static_cast<std::size_t>(INT_MAX) - header) {
    refuse(who, ": operator record of " + std::to_string(values) + " values is too large for one record");
  }
  return static_cast<int>(values + header);
}

void writeSeed(Fenn::XMLWriter& xml, const std::string& name, const Fenn::Seed& s) { Fenn::write(xml, name, s); }

// The text goes in as it is, so it has to be well-formed XML by itself or the whole document no
// longer parses.
void writeRaw(Fenn::XMLWriter& xml, const std::string& name, const std::string& text) {
  Fenn::push(xml, name);
  xml.writeXML(text);
  Fenn::pop(xml);
}

// openBlock and closeBlock must get the same path, otherwise a push is left without its pop.
void openBlock(Fenn::XMLWriter& xml, const std::string& path) {
  if (path != ".") Fenn::push(xml, path);
}
void closeBlock(Fenn::XMLWriter& xml, const std::string& path) {
  if (path != ".") Fenn::pop(xml);
}

template <class Op>
void writeFile(const std::string& who, Fenn::XMLBufferWriter& file_xml, const std::string& path, const Op& source,
               const Op& sink, const std::string& kind) {
  // Flattened before the file is opened: a refused record leaves no file.
  const Fenn::multi1d<Fenn::Complex> source_data = source.serialize();
  const Fenn::multi1d<Fenn::Complex> sink_data = sink.serialize();
  Fenn::FennFileWriter to(file_xml, path, Fenn::SINGLEFILE, Fenn::FENN_SERIAL, Fenn::FENN_TRUNCATE);
  // bad() is the same on every node: the library's status is shared.
  auto check = [&] {
    if (to.bad()) {
      FennIO::cerr << who << ": error writing operator file " << path << std::endl;
      Fenn::Fenn_abort(1);
    }
  };
  // Tested after opening and again after each record, so a failure ends the job before more data
  // is written.
  check();
  {
    // Each record gets a buffer of its own, which keeps the source header out of the sink record.
    Fenn::XMLBufferWriter record_xml;
    // The operator's type selects the write overload and kind only names the element: "Meson"
    // gives "SourceMesonOperator".
    write(record_xml, "Source" + kind + "Operator", source);
    to.write(record_xml, source_data);
    check();
  }
  {
    Fenn::XMLBufferWriter record_xml;
    write(record_xml, "Sink" + kind + "Operator", sink);
    to.write(record_xml, sink_data);
    check();
  }
  Fenn::close(to);
}

} // namespace

bool sameSeed(const Fenn::Seed& a, const Fenn::Seed& b) {
  for (int i = 0; i < 4; ++i) {
    if (a.elem().elem().elem(i).elem() != b.elem().elem().elem(i).elem()) return false;
  }
  return true;
}

Fenn::multi1d<Fenn::Complex> MesonOperator_t::serialize() const {
  const std::size_t G = insertions.size();
  // The order of these tests matters: G == 0 is settled before insertions[0] is touched, and both
  // extents before elements(0, 0) is read below.
  if (G == 0 || insertions[0].elements.size2() == 0 || insertions[0].elements.size1() == 0) {
    refuse(meson_name, ": an operator without insertions or dilutions has no layout");
  }
  // size2() is the range of the first index and size1() that of the second, so elements(j, k) has
  // j < nl and k < nr, and values(p, t) has p < M and t < T.
  const std::size_t nl = insertions[0].elements.size2();
  const std::size_t nr = insertions[0].elements.size1();
  const std::size_t M = insertions[0].elements(0, 0).values.size2();
  const std::size_t T = insertions[0].elements(0, 0).values.size1();
  // Every table has the first one's extents, or the flat array would lie.
  for (std::size_t g = 0; g < G; ++g) {
    const auto& e = insertions[g].elements;
    if (static_cast<std::size_t>(e.size2()) != nl || static_cast<std::size_t>(e.size1()) != nr) {
      refuse(meson_name, ": size mismatch in serialization");
    }
    for (std::size_t j = 0; j < nl; ++j)
      for (std::size_t k = 0; k < nr; ++k) {
        const auto& v = e(j, k).values;
        if (static_cast<std::size_t>(v.size2()) != M || static_cast<std::size_t>(v.size1()) != T) {
          refuse(meson_name, ": size mismatch in serialization");
        }
      }
  }
  // Three leading entries hold the extents. For G = 16, nl = nr = 2, M = 5 and T = 8 there are
  // 2560 values and N is 2563. The value at g = 0, j = 1, k = 0, p = 2, t = 3 then stands at 3 + 8
  // * (5 * 2 + 2) + 3 = 102.
  const int N = flatLength(meson_name, G * nl * nr * M * T, 3);
  Fenn::multi1d<Fenn::Complex> out(N);
  int n = 0;
  out[n++] = pair(G, 0);
  out[n++] = pair(nl, nr);
  out[n++] = pair(M, T);
  for (std::size_t g = 0; g < G; ++g)
    for (std::size_t j = 0; j < nl; ++j)
      for (std::size_t k = 0; k < nr; ++k) {
        const auto& v = insertions[g].elements(j, k).values;
        for (std::size_t p = 0; p < M; ++p)
          for (std::size_t t = 0; t < T; ++t) out[n++] = v(p, t);
      }
  // Ties the length formula to the loops: a change to one without the other ends the job here,
  // before the array is returned.
  if (n != N) refuse(meson_name, ": size mismatch in serialization");
  return out;
}

Fenn::multi1d<Fenn::Complex> BaryonOperator_t::serialize() const {
  const std::size_t G = insertions.size();
  // Evaluated from left to right, so each level is known to be non-empty before the next one is
  // indexed.
  if (G == 0 || insertions[0].indices.size3() == 0 || insertions[0].indices.size2() == 0 ||
      insertions[0].indices.size1() == 0 || insertions[0].indices(0, 0, 0).components.size() == 0) {
    refuse(baryon_name, ": an operator without insertions, dilutions or components has no layout");
  }
  const auto& first = insertions[0].indices;
  const std::size_t na = first.size3();
  const std::size_t nb = first.size2();
  const std::size_t nc = first.size1();
  const std::size_t C = first(0, 0, 0).components.size();
  const std::size_t M = first(0, 0, 0).components[0].size2();
  const std::size_t T = first(0, 0, 0).components[0].size1();
  // The orderings permute the dilution extents, so only their product is
  // shared; every entry must have the first one's components and tables.
  for (std::size_t g = 0; g < G; ++g) {
    const auto& x = insertions[g].indices;
    // Extents 2, 3, 4 in the first insertion and 4, 2, 3 in a later one both give 24 and pass.
    if (static_cast<std::size_t>(x.size3()) * x.size2() * x.size1() != na * nb * nc) {
      refuse(baryon_name, ": size mismatch in serialization");
    }
    for (int a = 0; a < x.size3(); ++a)
      for (int b = 0; b < x.size2(); ++b)
        for (int c = 0; c < x.size1(); ++c) {
          const auto& comps = x(a, b, c).components;
          if (static_cast<std::size_t>(comps.size()) != C) refuse(baryon_name, ": size mismatch in serialization");
          for (int m = 0; m < comps.size(); ++m) {
            if (static_cast<std::size_t>(comps[m].size2()) != M || static_cast<std::size_t>(comps[m].size1()) != T) {
              refuse(baryon_name, ": size mismatch in serialization");
            }
          }
        }
  }
  // Four leading entries here. For G = 6, extents 2, 3, 4, C = 4, M = 1 and T = 8 there are 4608
  // values and N is 4612.
  const int N = flatLength(baryon_name, G * na * nb * nc * C * M * T, 4);
  Fenn::multi1d<Fenn::Complex> out(N);
  int n = 0;
  out[n++] = pair(G, 0);
  // These are the extents of insertion 0 only; a later insertion's permuted ones are not recorded
  // in the array. The first quark's extent na follows in the next entry, next to C.
  out[n++] = pair(nb, nc);
  out[n++] = pair(na, C);
  out[n++] = pair(M, T);
  // Each insertion in its own extents, which an ordering may permute.
  for (std::size_t g = 0; g < G; ++g) {
    // Equal products make the insertions equally long, so insertion g starts at 4 + g * na * nb *
    // nc * C * M * T. In the example above a block has 768 values and insertion 2 starts at 1540.
    const auto& x = insertions[g].indices;
    for (int a = 0; a < x.size3(); ++a)
      for (int b = 0; b < x.size2(); ++b)
        for (int c = 0; c < x.size1(); ++c)
          for (std::size_t m = 0; m < C; ++m) {
            const auto& v = x(a, b, c).components[m];
            for (std::size_t p = 0; p < M; ++p)
              for (std::size_t t = 0; t < T; ++t) out[n++] = v(p, t);
          }
  }
  if (n != N) refuse(baryon_name, ": size mismatch in serialization");
  return out;
}

void write(Fenn::XMLWriter& xml, const std::string& path, const MesonOperator_t& op) {
  openBlock(xml, path);
  Fenn::write(xml, "version", 1);
  Fenn::write(xml, "mom2_max", op.mom2_max);
  Fenn::write(xml, "j_decay", op.j_decay);
  writeSeed(xml, "seed_l", op.seed_l);
  writeSeed(xml, "seed_r", op.seed_r);
  // The groups' texts stand as XML elements, not as escaped text.
  writeRaw(xml, "smearing_l", op.smearing_l);
  writeRaw(xml, "smearing_r", op.smearing_r);
  closeBlock(xml, path);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const BaryonOperator_t& op) {
  openBlock(xml, path);
  Fenn::write(xml, "version", 1);
  Fenn::write(xml, "mom2_max", op.mom2_max);
  Fenn::write(xml, "j_decay", op.j_decay);
  writeSeed(xml, "seed_l", op.seed_l);
  writeSeed(xml, "seed_m", op.seed_m);
  writeSeed(xml, "seed_r", op.seed_r);
  // One "elem" per ordering, each holding that ordering's integers, in the sequence of perms.
  Fenn::push(xml, "perms");
  for (int i = 0; i < op.perms.size(); ++i) Fenn::write(xml, "elem", op.perms[i]);
  Fenn::pop(xml);
  closeBlock(xml, path);
}

void writeOperatorFile(const std::string& who, Fenn::XMLBufferWriter& file_xml, const std::string& path,
                       const MesonOperator_t& source, const MesonOperator_t& sink) {
  // The kind text must fit the operator type, because it names the header elements while the type
  // decides the layout of the data.
  writeFile(who, file_xml, path, source, sink, "Meson");
}

void writeOperatorFile(const std::string& who, Fenn::XMLBufferWriter& file_xml, const std::string& path,
                       const BaryonOperator_t& source, const BaryonOperator_t& sink) {
  writeFile(who, file_xml, path, source, sink, "Baryon");
}

} // namespace Tamrik
