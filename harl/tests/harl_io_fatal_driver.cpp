// A caller of the record-file reader that ends the job on any failure, as
// the lattice-field layer does: writes a gauge field, damages the file as
// argv[1] names, reads it back on every node and, when the reader fails,
// node 0 prints the status and ends the job with status 1.

#include "harl.h"
#include "harl_io.h"
#include "harl_io_support.h"

#include <sorv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using namespace harl_test;

namespace {

std::string scratch;  // removed by node 0 before it ends the job

void fail(const char* what, int status)
{
  if (this_node() == 0) {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    char text[256];
    std::snprintf(text, sizeof text, "harl_io_fatal_driver: %s status %d", what, status);
    Sorv_abort_string(1, text);
  }
  // The other nodes wait for node 0's abort.
  Sorv_barrier();
  std::exit(3);
}

size_t index_of_type(const std::vector<LimeRec>& recs, const char* type)
{
  for (size_t i = 0; i < recs.size(); ++i)
    if (recs[i].type == type) return i;
  std::fprintf(stderr, "no %s record\n", type);
  Sorv_abort(4);
}

} // namespace

int main(int argc, char** argv)
{
  int provided = 0;
  Sorv_init_msg_passing(&argc, &argv, 0, &provided);
  if (argc < 2) Sorv_abort_string(2, "usage: harl_io_fatal_driver case");
  const std::string what = argv[1];
  const int lat[4] = {4, 4, 4, 8};
  set_layout_for_nodes(lat);
  const int volfmt = what == "bad_sitelist" ? Harl_MULTIFILE : Harl_SINGLEFILE;
  {
    ScratchDir dir;
    scratch = dir.path;
    const std::string path = dir.file("cfg");
    Harl_String* fx = Harl_string_create();
    Harl_Layout l = layout();
    Harl_Writer* w = Harl_open_write(fx, path.c_str(), volfmt, &l, nullptr);
    if (w == nullptr) fail("open for writing", -1);
    Field field(gauge_d, 5);
    Harl_RecordInfo* ri = Harl_create_record_info(0, gauge_d.datatype, "D", 3, 4, 144, 4);
    int status = Harl_write(w, ri, fx, Field::get, gauge_d.datum_size(), 8, &field);
    if (status == Harl_OK) status = Harl_close_write(w);
    if (status != Harl_OK) fail("write", status);
    Harl_destroy_record_info(ri);

    if (this_node() == 0) {
      char* name = Harl_filename_edit(path.c_str(), volfmt, number_of_nodes() - 1);
      std::vector<LimeRec> recs = read_lime(name);
      if (what == "flip_byte") {
        recs[index_of_type(recs, Harl_LIME_ILDG_BINARY_DATA)].data[1000] ^= 0x04;
      } else if (what == "swap_sites") {
        std::vector<unsigned char>& d = recs[index_of_type(recs, Harl_LIME_ILDG_BINARY_DATA)].data;
        std::swap_ranges(d.begin(), d.begin() + 576, d.begin() + 576 * 9);
      } else if (what == "bad_sitelist") {
        std::vector<unsigned char>& d = recs[index_of_type(recs, Harl_LIME_SITELIST)].data;
        std::swap_ranges(d.begin(), d.begin() + 4, d.begin() + 12);
      }
      write_lime(name, recs);
      std::free(name);
    }
    Sorv_barrier();

    // Wrong dimensions: the reader's lattice is not the file's.
    if (what == "wrong_dims") {
      const int other[4] = {4, 4, 8, 4};
      set_layout_for_nodes(other);
    }
    l = layout();
    Harl_Reader* r = Harl_open_read_io(fx, path.c_str(), &l, nullptr, DML_io_node, DML_master_io_node, &status);
    if (r == nullptr) fail("open for reading", status);
    Harl_RecordInfo got;
    status = Harl_read_record_info(r, &got, nullptr);
    if (status != Harl_OK) fail("record info", status);
    Field in(gauge_d);
    status = Harl_read_record_data(r, Field::put, gauge_d.datum_size(), 8, &in);
    if (status != Harl_OK) fail("record data", status);
    Harl_close_read(r);
    Harl_string_destroy(fx);
  }
  if (this_node() == 0) std::fprintf(stderr, "harl_io_fatal_driver: no failure\n");
  Sorv_finalize_msg_passing();
  return 0;
}
