#include "fenn/fennfile.h"

#include "fenn/binary.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"

#include <sstream>

namespace Fenn {

// ---- geometry ----------------------------------------------------------------

namespace {

// Filled afresh from the current layout at every open; the library copies
// it, so the extents need only live through the open call.
struct LayoutRecord {
  int latsize[Nd];
  Harl_Layout layout;
  LayoutRecord() {
    for (int d = 0; d < Nd; ++d) {
      latsize[d] = Layout::lattSize()[d];
    }
    layout.node_number = &get_node_number;
    layout.node_index = &get_node_index;
    layout.get_coords = &get_coords;
    layout.num_sites = &get_sites_on_node;
    layout.latsize = latsize;
    layout.latdim = Nd;
    layout.volume = static_cast<std::uint64_t>(Layout::vol());
    layout.sites_on_node = Layout::sitesOnNode();
    layout.this_node = Layout::nodeNumber();
    layout.number_of_nodes = Layout::numNodes();
  }
};

// A Harl_String that is destroyed with its scope.
class HarlText {
public:
  HarlText() : s_(Harl_string_create()) {}
  ~HarlText() { Harl_string_destroy(s_); }
  HarlText(const HarlText&) = delete;
  HarlText& operator=(const HarlText&) = delete;
  Harl_String* get() const { return s_; }
  std::string text() const { return s_ != nullptr && s_->string != nullptr ? std::string(s_->string) : std::string(); }

private:
  Harl_String* s_;
};

} // namespace

// The record library asks these for every site it moves: the forms
// without temporaries.
int get_node_number(const int coords[]) { return Layout::nodeNumberOf(coords); }

int get_node_index(const int coords[]) { return Layout::linearSiteIndexOf(coords); }

void get_coords(int coords[], int node, int index) { Layout::siteCoordsOf(node, index, coords); }

int get_sites_on_node(int) { return Layout::sitesOnNode(); }

// ---- writer ------------------------------------------------------------------

FennFileWriter::FennFileWriter(XMLBufferWriter& file_xml, const std::string& path, Fenn_volfmt_t volfmt,
                               Fenn_serialparallel_t serpar) {
  open(file_xml, path, volfmt, serpar, FENN_TRUNCATE, std::string());
}

FennFileWriter::FennFileWriter(XMLBufferWriter& file_xml, const std::string& path, Fenn_volfmt_t volfmt,
                               Fenn_serialparallel_t serpar, Fenn_filemode_t mode) {
  open(file_xml, path, volfmt, serpar, mode, std::string());
}

FennFileWriter::FennFileWriter(XMLBufferWriter& file_xml, const std::string& path, Fenn_volfmt_t volfmt,
                               Fenn_serialparallel_t serpar, const std::string& data_LFN) {
  open(file_xml, path, volfmt, serpar, FENN_TRUNCATE, data_LFN);
}

FennFileWriter::FennFileWriter(XMLBufferWriter& file_xml, const std::string& path, Fenn_volfmt_t volfmt,
                               Fenn_serialparallel_t serpar, Fenn_filemode_t mode, const std::string& data_LFN) {
  open(file_xml, path, volfmt, serpar, mode, data_LFN);
}

FennFileWriter::~FennFileWriter() { close(); }

void FennFileWriter::open(XMLBufferWriter& file_xml, const std::string& path, Fenn_volfmt_t volfmt,
                          Fenn_serialparallel_t serpar) {
  open(file_xml, path, volfmt, serpar, FENN_TRUNCATE, std::string());
}

void FennFileWriter::open(XMLBufferWriter& file_xml, const std::string& path, Fenn_volfmt_t volfmt,
                          Fenn_serialparallel_t serpar, const std::string& data_LFN) {
  open(file_xml, path, volfmt, serpar, FENN_TRUNCATE, data_LFN);
}

void FennFileWriter::open(XMLBufferWriter& file_xml, const std::string& path, Fenn_volfmt_t volfmt,
                          Fenn_serialparallel_t, Fenn_filemode_t mode, const std::string& data_LFN) {
  LayoutRecord geometry;

  HarlText xml;
  if (xml.get() == nullptr) {
    // The library cannot take a missing string: nothing is opened.
    Internal::ioFatal("FennFileWriter - error in creating Harl string");
  }
  iostate = FENN_GOODBIT;
  Harl_string_set(xml.get(), file_xml.str().c_str());

  const int v = static_cast<int>(volfmt);
  if (v != SINGLEFILE && v != MULTIFILE && v != PARTFILE) {
    Internal::ioFatal("Unknown value for fenn_volfmt " + std::to_string(v));
  }
  const int m = static_cast<int>(mode);
  if (m != 0 && m != 1 && m != 2) {
    Internal::ioFatal("Unknown value for fenn_mode " + std::to_string(m));
  }

  HarlText lfn;
  Harl_WriterOptions opts{};
  opts.serpar = Harl_SERIAL;
  opts.mode = m;
  opts.ildgstyle = 1;
  opts.ildgLFN = nullptr;
  if (!data_LFN.empty()) {
    if (lfn.get() == nullptr) {
      Internal::ioFatal("FennFileWriter - error in creating Harl string");
    }
    Harl_string_set(lfn.get(), data_LFN.c_str());
    opts.ildgLFN = lfn.get();
  }

  handle = Harl_open_write(xml.get(), path.c_str(), v, &geometry.layout, &opts);
  if (handle == nullptr) {
    iostate = FENN_BADBIT;
    Internal::ioFatal("FennFileWriter: failed to open file " + path);
  }
  iostate = FENN_GOODBIT;
  iop = true;
}

void FennFileWriter::close() {
  if (iop) {
    // Buffered data reach the file only here: a failed close is a lost
    // file, and the status is the same on every node.
    const int status = Harl_close_write(handle);
    handle = nullptr;
    iop = false;
    iostate = FENN_BADBIT;
    if (status != 0) {
      Internal::ioFatal("FennFileWriter: error in close");
    }
  }
  iostate = FENN_BADBIT;
  iop = false;
}

void FennFileWriter::writeRecord(XMLBufferWriter& record_xml, int globaldata, const char* datatype,
                                 const char* precision, std::size_t typesize, int datacount, Harl_get_fn get,
                                 std::size_t word_size, void* arg) {
  if (!iop) {
    Internal::ioFatal("FennFileWriter: write to a record file that is not open");
  }
  Harl_RecordInfo* info = Harl_create_record_info(globaldata, datatype, precision, Nc, Ns,
                                                  static_cast<int>(typesize), datacount);
  HarlText xml;
  if (info == nullptr || xml.get() == nullptr) {
    Harl_destroy_record_info(info);
    Internal::ioFatal("FennFileWriter::write - error in creating XML string");
  }
  if (Layout::primaryNode()) {
    Harl_string_set(xml.get(), record_xml.str().c_str());
  }
  const std::size_t datum_size = typesize * static_cast<std::size_t>(datacount);
  const int status = Harl_write(handle, info, xml.get(), get, datum_size, static_cast<int>(word_size), arg);
  Harl_destroy_record_info(info);
  if (status != 0) {
    // The library returns the same status on every node: a record that was
    // not written ends the job rather than leave a short file behind.
    clear(FENN_BADBIT);
    Internal::ioFatal("FennFileWriter: error in write");
  }
}

// ---- reader ------------------------------------------------------------------

FennFileReader::FennFileReader(XMLReader& file_xml, const std::string& path, Fenn_serialparallel_t serpar) {
  open(file_xml, path, serpar);
}

FennFileReader::~FennFileReader() { close(); }

void FennFileReader::open(XMLReader& file_xml, const std::string& path, Fenn_serialparallel_t) {
  LayoutRecord geometry;
  HarlText xml;
  if (xml.get() == nullptr) {
    Internal::ioFatal("FennFileReader - error in creating Harl string");
  }
  handle = Harl_open_read(xml.get(), path.c_str(), &geometry.layout, nullptr);
  if (handle == nullptr) {
    iostate = FENN_BADBIT;
    Internal::ioFatal("FennFileReader: failed to open file " + path);
  }
  iostate = FENN_GOODBIT;

  std::istringstream is;
  if (Layout::primaryNode()) {
    is.str(xml.text());
  }
  file_xml.open(is);
  iop = true;
}

void FennFileReader::close() {
  if (iop) {
    Harl_close_read(handle);
    handle = nullptr;
  }
  iostate = FENN_BADBIT;
  iop = false;
}

Internal::RecordKind FennFileReader::readInfo(std::string& record_xml) {
  if (!iop) {
    Internal::ioFatal("FennFileReader: read from a record file that is not open");
  }
  Harl_RecordInfo info{};
  HarlText xml;
  const int status = xml.get() == nullptr ? Harl_FAIL_MEMORY : Harl_read_record_info(handle, &info, xml.get());
  if (status != 0) {
    // A foreign file's only record is its binary data, looked for after its
    // format record: say which record is missing instead of naming none.
    if (status == Harl_END_OF_FILE && Harl_get_read_format(handle) == Harl_FORMAT_ILDG_ALIEN) {
      Internal::ioFatal(std::string("FennFileReader: no binary-data record (\"") + Harl_LIME_ILDG_BINARY_DATA +
                        "\" or \"" + Harl_LIME_BINARY_DATA + "\") follows the \"" + Harl_LIME_ILDG_FORMAT +
                        "\" record: the file lacks it or holds it before the format record");
    }
    Internal::ioFatal("Failed to read the Record Info");
  }
  Internal::RecordKind kind;
  kind.globaldata = Harl_get_globaldata(&info);
  kind.datatype = Harl_get_datatype(&info) != nullptr ? Harl_get_datatype(&info) : "";
  kind.precision = Harl_get_precision(&info) != nullptr ? Harl_get_precision(&info) : "";
  kind.colors = Harl_get_colors(&info);
  kind.spins = Harl_get_spins(&info);
  kind.typesize = Harl_get_typesize(&info);
  kind.datacount = Harl_get_datacount(&info);
  record_xml = xml.text();
  return kind;
}

void FennFileReader::checkKind(const Internal::RecordKind& kind, const Internal::RecordExpect& expect) {
  const bool fits = kind.globaldata == expect.globaldata && kind.datatype == expect.datatype &&
                    kind.precision == expect.precision && kind.colors == Nc &&
                    (!expect.spin_index || kind.spins == Ns) && kind.typesize == expect.typesize &&
                    kind.datacount == expect.datacount;
  if (fits) {
    return;
  }
  // The record information is the same on every node, so is the verdict.
  std::ostringstream os;
  os << "FennFileReader: the record does not fit the object read: record has globaldata " << kind.globaldata
     << ", datatype \"" << kind.datatype << "\", precision \"" << kind.precision << "\", colors " << kind.colors
     << ", spins " << kind.spins << ", typesize " << kind.typesize << ", datacount " << kind.datacount
     << "; the object needs globaldata " << expect.globaldata << ", datatype \"" << expect.datatype
     << "\", precision \"" << expect.precision << "\", colors " << Nc;
  if (expect.spin_index) {
    os << ", spins " << Ns;
  }
  os << ", typesize " << expect.typesize << ", datacount " << expect.datacount;
  Internal::ioFatal(os.str());
}

void FennFileReader::announce(const char* message) { FennIO::cout << message << std::endl; }

void FennFileReader::readData(Harl_put_fn put, std::size_t datum_size, std::size_t word_size, void* arg) {
  if (Harl_read_record_data(handle, put, datum_size, static_cast<int>(word_size), arg) != 0) {
    clear(FENN_BADBIT);
    Internal::ioFatal("Failed to read data");
  }
  FennIO::cout << "Harl_read_finished" << std::endl;
}

void FennFileReader::openRecordXML(XMLReader& record_xml, const std::string& xml, bool tolerate_parse_error) {
  std::istringstream is;
  if (Layout::primaryNode()) {
    is.str(xml);
  }
  if (!tolerate_parse_error) {
    record_xml.open(is);
    return;
  }
  try {
    record_xml.open(is);
  } catch (const std::string&) {
    FennIO::cout << "Handling exception" << std::endl;
  }
}

} // namespace Fenn
