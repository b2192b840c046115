#include "meas/inline/io/eigeninfo_io.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "fenn/broadcast.h"
#include "fenn/console.h"
#include "fenn/evaluate.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/reduce.h"
#include "init/named_obj.h"
#include "meas/inline/eig/eigeninfo.h"

namespace Tamrik {

namespace {

double value(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}

// How many vectors of vector_bytes_per_site bytes a site the file could
// hold, judged by what each node itself reads: the primary node the single
// file when there is one (the record reader takes it first), otherwise every
// node its own volume (name.vol0000, ...), which holds its own sites (an I/O
// node's partfile volume holds more, so this bound is looser there, never
// tighter). On node-local disks no node sees the others' volumes. A node
// that reads nothing bounds nothing. Collective: every node returns the
// smallest bound.
double vectorRoom(const std::string& file_name, double vector_bytes_per_site) {
  namespace fs = std::filesystem;
  std::error_code ec;
  int single = 0;
  if (Fenn::Layout::primaryNode()) {
    single = fs::is_regular_file(file_name, ec) ? 1 : 0;
  }
  Fenn::Internal::broadcast(single);
  double room = std::numeric_limits<double>::max();
  const auto fits = [&](const std::string& path, double sites) {
    const std::uintmax_t bytes = fs::file_size(path, ec);
    return ec ? 0.0 : std::floor(static_cast<double>(bytes) / (sites * vector_bytes_per_site));
  };
  if (single == 1) {
    if (Fenn::Layout::primaryNode()) {
      room = fits(file_name, static_cast<double>(Fenn::Layout::vol()));
    }
  } else {
    char suffix[32];
    std::snprintf(suffix, sizeof(suffix), ".vol%04d", Fenn::Layout::nodeNumber());
    const std::string volume = file_name + suffix;
    if (fs::is_regular_file(volume, ec)) {
      room = fits(volume, static_cast<double>(Fenn::Layout::sitesOnNode()));
    }
  }
  // Every node puts its bound in its own slot of a global sum and takes the
  // least of them all.
  std::vector<double> all(static_cast<std::size_t>(Fenn::Layout::numNodes()), 0.0);
  all[static_cast<std::size_t>(Fenn::Layout::nodeNumber())] = room;
  Fenn::Internal::globalSumDoubles(all.data(), all.size());
  return *std::min_element(all.begin(), all.end());
}

} // namespace

void HarlWriteEigenInfo(const std::string& object_id, const std::string& file_name,
                        Fenn::Fenn_volfmt_t volfmt, Fenn::Fenn_serialparallel_t serpar) {
  NamedObjectMap& map = TheNamedObjectMap::Instance();
  Fenn::XMLBufferWriter file_xml;
  Fenn::XMLBufferWriter record_xml;
  const EigenInfo& info = map.getData<EigenInfo>(object_id);
  map.get(object_id).getFileXML(file_xml);
  map.get(object_id).getRecordXML(record_xml);

  const int n = info.evals.size();
  if (info.evecs.size() != n) {
    throw std::string("EigenInfo ") + object_id + " holds " + std::to_string(n) +
        " eigenvalues but " + std::to_string(info.evecs.size()) +
        " eigenvectors; its file would not say how many vectors it holds\n";
  }
  Fenn::multi1d<Fenn::Real> largest(1);
  largest[0] = info.largest;
  Fenn::multi1d<Fenn::Real> evals(n);
  for (int i = 0; i < n; ++i) {
    evals[i] = info.evals[i];
  }

  Fenn::FennFileWriter to(file_xml, file_name, volfmt, serpar, Fenn::FENN_TRUNCATE);
  Fenn::XMLBufferWriter count_xml;
  push(count_xml, "NumElem");
  write(count_xml, "n_vec", n);
  pop(count_xml);
  write(to, count_xml, largest);
  write(to, record_xml, evals);
  for (int i = 0; i < n; ++i) {
    Fenn::XMLBufferWriter vec_xml;
    push(vec_xml, "dummy_record_xml");
    pop(vec_xml);
    write(to, vec_xml, info.evecs[i]);
  }
  close(to);
}

void HarlReadEigenInfo(const std::string& object_id, const std::string& file_name,
                       Fenn::Fenn_serialparallel_t serpar) {
  Fenn::multi1d<Fenn::Real> largest(1);
  Fenn::multi1d<Fenn::Real> evals;
  Fenn::LatticeFermion vec;
  Fenn::XMLReader file_xml;
  Fenn::XMLReader record_xml;
  Fenn::XMLReader count_xml;

  Fenn::FennFileReader from(file_xml, file_name, serpar);
  NamedObjectMap& map = TheNamedObjectMap::Instance();
  map.create<EigenInfo>(object_id);

  read(from, count_xml, largest);
  int n_vec = 0;
  try {
    Fenn::read(count_xml, "/NumElem/n_vec", n_vec);
  } catch (const std::string& e) {
    FennIO::cerr << "Caught Exception while reading XML: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
  // Every vector record holds at least a single-precision fermion per site;
  // the count is checked before anything is sized by it.
  const double room = vectorRoom(file_name, static_cast<double>(sizeof(Fenn::FermionFSite)));
  if (n_vec < 0 || static_cast<double>(n_vec) > room) {
    throw std::string("EigenInfo file ") + file_name + ": n_vec = " + std::to_string(n_vec) +
        " in its first record, but the file has room for 0 to " +
        std::to_string(static_cast<long long>(room)) + " eigenvectors\n";
  }
  EigenInfo& info = map.getData<EigenInfo>(object_id);
  info.largest = largest[0];

  evals.resize(n_vec);
  read(from, record_xml, evals);
  FennIO::cout << "Read " << n_vec << "Evals " << std::endl;
  for (int i = 0; i < n_vec; ++i) {
    FennIO::cout << "Eval[" << i << "] = " << value(evals[i]) << std::endl;
  }
  info.evals.resize(n_vec);
  for (int i = 0; i < n_vec; ++i) {
    info.evals[i] = evals[i];
  }
  info.evecs.resize(n_vec);
  for (int i = 0; i < n_vec; ++i) {
    Fenn::XMLReader vec_xml;
    read(from, vec_xml, vec);
    info.evecs[i] = vec;
  }
  map.get(object_id).setFileXML(file_xml);
  map.get(object_id).setRecordXML(record_xml);
  close(from);
}

} // namespace Tamrik
