/*
 * Moves a whole gauge field between memory and a single record of a record file, with the file XML
 * and record XML passing through the caller's readers and writers. The file object lives only for
 * the duration of one call, so no state is kept between calls.
 */
#include "io/gauge_io.h"

#include "fenn/console.h"
#include "fenn/init.h"

namespace Tamrik {

void readGauge(Fenn::XMLReader& file_xml, Fenn::XMLReader& record_xml,
               Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const std::string& path,
               Fenn::Fenn_serialparallel_t serpar) {
  Fenn::FennFileReader in(file_xml, path, serpar);
  // Read straight into double precision: a double-precision record keeps
  // every bit, a single-precision one is widened exactly.
  in.read(record_xml, u);
  if (in.bad()) {
    FennIO::cerr << "readGauge"
                 << ": error reading file " << path << std::endl;
    Fenn::Fenn_abort(1);
  }
  in.close();
}

void writeGauge(Fenn::XMLBufferWriter& file_xml, Fenn::XMLBufferWriter& record_xml,
                const Fenn::multi1d<Fenn::LatticeColorMatrix>& u, const std::string& path,
                Fenn::Fenn_volfmt_t volfmt, Fenn::Fenn_serialparallel_t serpar) {
  Fenn::FennFileWriter out(file_xml, path, volfmt, serpar, Fenn::FENN_TRUNCATE);
  auto check = [&] {
    if (out.bad()) {
      FennIO::cerr << "writeGauge"
                   << ": error writing file " << path << std::endl;
      Fenn::Fenn_abort(1);
    }
  };
  // A file that failed to open ends the job here, before the single-precision copy is allocated.
  check();
  // The narrowing goes through a copy, so the caller's double-precision links stay as they are.
  Fenn::multi1d<Fenn::LatticeColorMatrixF> uf(u.size());
  for (int mu = 0; mu < u.size(); ++mu) {
    uf[mu] = u[mu];
  }
  out.write(record_xml, uf);
  check();
  out.close();
}

} // namespace Tamrik
