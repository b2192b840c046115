#include "meas/inline/io/eigeninfo_io.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "fenn/broadcast.h"
#include "fenn/console.h"
#include "fenn/evaluate.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "init/named_obj.h"
#include "meas/inline/eig/eigeninfo.h"

namespace Tamrik {

namespace {

double value(const Fenn::Real& r) {
  return r.elem().elem().elem().elem();
}

// The bytes of the file, or of its per-node volumes (name.vol0000, ...),
// as the primary node sees them; the same on every node.
std::uintmax_t fileBytes(const std::string& file_name) {
  std::uintmax_t total = 0;
  if (Fenn::Layout::primaryNode()) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_regular_file(file_name, ec)) {
      total = fs::file_size(file_name, ec);
    } else {
      for (int k = 0;; ++k) {
        char suffix[16];
        std::snprintf(suffix, sizeof(suffix), ".vol%04d", k);
        const std::string volume = file_name + suffix;
        if (!fs::is_regular_file(volume, ec)) {
          break;
        }
        total += fs::file_size(volume, ec);
      }
    }
  }
  Fenn::Internal::broadcast(total);
  return total;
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
  // Every vector record holds at least a single-precision fermion per site.
  const std::uintmax_t vector_bytes =
      static_cast<std::uintmax_t>(Fenn::Layout::vol()) * sizeof(Fenn::FermionFSite);
  const std::uintmax_t room = fileBytes(file_name) / vector_bytes;
  if (n_vec < 0 || static_cast<std::uintmax_t>(n_vec) > room) {
    throw std::string("EigenInfo file ") + file_name + ": n_vec = " + std::to_string(n_vec) +
        " in its first record, but the file has room for 0 to " + std::to_string(room) +
        " eigenvectors\n";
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
