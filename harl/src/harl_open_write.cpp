/*
 * Opens record files for writing and puts the header in place. Harl_open_write_io has each node
 * build a Harl_Writer and open its file if it needs one, agrees on the status with all nodes, and
 * then writes the header and agrees again. The header is made of the private file XML, the site
 * list and the user XML, split over the files by node role. The volume format and the serial or
 * parallel mode kept in the writer decide who opens and writes what, so they are settled before
 * any file is opened.
 */
#include "harl_io.h"

#include <sorv.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char* volfmt_name(int volfmt)
{
  return volfmt == Harl_SINGLEFILE ? "singlefile" : volfmt == Harl_MULTIFILE ? "multifile" : "partfile";
}

// Doesn't close the file: callers close lrl_file_out before calling this.
void free_writer(Harl_Writer* w)
{
  if (w == nullptr) return;
  DML_free_sitelist(w->sites);
  DML_free_layout(w->layout);
  Harl_string_destroy(w->ildgLFN);
  std::free(w);
}

// A node writes a file of its own in the multi-file format, as an I/O node
// in the partition format, in the parallel mode, and as the master.
bool opens_file(const Harl_Writer* w)
{
  const DML_Layout* l = w->layout;
  return w->volfmt == Harl_MULTIFILE || (w->volfmt == Harl_PARTFILE && l->ionode(l->this_node) == l->this_node) ||
         w->serpar == Harl_PARALLEL || l->this_node == l->master_io_node;
}

} // namespace

// Shared by the writing and the reading side. When the dimensions are to be discovered from the
// file, the list is created but not filled. The caller owns it and frees it with
// DML_free_sitelist.
DML_SiteList* Harl_create_sitelist(DML_Layout* layout, int volfmt, int serpar)
{
  static const char* const myname = "Harl_create_sitelist";
  DML_SiteList* sites = DML_init_sitelist(volfmt, serpar, layout);
  if (sites == nullptr) {
    std::printf("%s(%d): Error creating the sitelist structure\n", myname, layout->this_node);
    std::fflush(stdout);
    return nullptr;
  }
  if (!layout->discover_dims_mode && DML_fill_sitelist(sites, volfmt, serpar, layout) != 0) {
    std::printf("%s(%d): Error building the site list\n", myname, layout->this_node);
    std::fflush(stdout);
    DML_free_sitelist(sites);
    return nullptr;
  }
  return sites;
}

namespace {

// Builds the writer and opens this node's file. On failure *status is set
// and null returned; the caller agrees on the status with the other nodes.
Harl_Writer* generic_open_write(const char* path, int volfmt, const Harl_Layout* layout,
                                const Harl_WriterOptions* opts, DML_io_node_fn ionode, int master, int* status)
{
  static const char* const myname = "Harl_generic_open_write";
  // The node number is needed for the messages even when no layout was given.
  const int this_node = layout != nullptr ? layout->this_node : Sorv_get_node_number();
  *status = Harl_OK;
  DML_Layout* copy = DML_copy_layout(layout, ionode, master);
  // Unlike reading, writing can't take its dimensions from a file, so they must be given. The
  // bound of 2^32 sites keeps site numbers within the 32 bits each gets in the site list record.
  if (copy == nullptr || copy->latdim <= 0 || copy->volume == 0 || copy->volume > (uint64_t{1} << 32)) {
    std::printf("%s(%d): can't malloc dml_layout\n", myname, this_node);
    DML_free_layout(copy);
    *status = Harl_FAIL_MEMORY;
    return nullptr;
  }
  auto* w = static_cast<Harl_Writer*>(std::calloc(1, sizeof(Harl_Writer)));
  if (w == nullptr) {
    DML_free_layout(copy);
    *status = Harl_FAIL_MEMORY;
    return nullptr;
  }
  w->layout = copy;
  // Changed before it is stored and checked, so on one node any requested format becomes a single
  // file.
  if (copy->number_of_nodes == 1) volfmt = Harl_SINGLEFILE;
  w->volfmt = volfmt;
  DML_checksum_init(&w->last_checksum);
  int mode = 1;
  w->serpar = Harl_SERIAL;
  w->ildgstyle = 1;
  if (opts != nullptr) {
    w->serpar = opts->serpar;
    mode = opts->mode;
    w->ildgstyle = opts->ildgstyle;
    if (opts->ildgLFN != nullptr) {
      w->ildgLFN = Harl_string_create();
      Harl_string_copy(w->ildgLFN, opts->ildgLFN);
    }
  }
  // No file is open yet, so freeing the writer is all the cleanup needed.
  if (volfmt < Harl_SINGLEFILE || volfmt > Harl_PARTFILE) {
    std::printf("%s(%d): bad volfmt parameter %d\n", myname, this_node, volfmt);
    free_writer(w);
    *status = Harl_FAIL_FILE_INFO;
    return nullptr;
  }
  // Has to come before opens_file, which lets every node in parallel mode open a file. Without the
  // change, part files with a parallel request would be opened on nodes that aren't I/O nodes.
  if (volfmt != Harl_SINGLEFILE && w->serpar == Harl_PARALLEL) {
    w->serpar = Harl_SERIAL;
    HARL_SAY(3, "%s(%d): changed mode from Harl_PARALLEL to Harl_SERIAL \n", myname, this_node);
  }
  // In parallel mode all nodes open the same single file; in serial mode only the master does.
  if (opens_file(w)) {
    char* name = Harl_filename_edit(path, volfmt, this_node);
    w->lrl_file_out = name != nullptr ? LRL_open_write_file(name, mode == Harl_APPEND ? LRL_APPEND_MODE : 1) : nullptr;
    std::free(name);
    if (w->lrl_file_out == nullptr) {
      std::printf("%s(%d): failed to open file for writing\n", myname, this_node);
      free_writer(w);
      *status = Harl_FAIL_OPEN_WRITE;
      return nullptr;
    }
    // Records appended to a file that already holds some follow its header.
    w->appending = mode == Harl_APPEND && ftello(w->lrl_file_out->file) > 0;
  }
  if (this_node == master && Harl_verbosity() >= 2) {
    std::printf("%s(%d): Opened %s for writing in %s format\n", myname, this_node, path, volfmt_name(volfmt));
  }
  w->sites = Harl_create_sitelist(copy, volfmt, w->serpar);
  if (w->sites == nullptr) {
    std::printf("%s(%d): error creating sitelist\n", myname, this_node);
    // Closed here because free_writer leaves the file alone.
    LRL_close_write_file(w->lrl_file_out);
    w->lrl_file_out = nullptr;
    free_writer(w);
    *status = Harl_FAIL_SITELIST;
    return nullptr;
  }
  HARL_SAY(4, "%s(%d): sitelist structure created \n", myname, this_node);
  HARL_SAY(4, "%s(%d): I/O for %llu sites \n", myname, this_node,
           static_cast<unsigned long long>(w->sites->number_of_io_sites));
  return w;
}

} // namespace

// Opens without writing a header and without agreeing on the result, so a null return concerns
// this node only.
Harl_Writer* Harl_generic_open_write(const char* filename, int volfmt, const Harl_Layout* layout,
                                     const Harl_WriterOptions* opts, DML_io_node_fn io_node,
                                     DML_master_io_node_fn master_io_node)
{
  int status = Harl_OK;
  return generic_open_write(filename, volfmt, layout, opts, io_node, master_io_node(), &status);
}

// Writes the string as one record including its terminating zero, so "abc" gives 4 bytes. A null
// string is written like an empty one, as a single byte. msg_begin and msg_end mark the first and
// last record of a message.
int Harl_write_string(Harl_Writer* w, int msg_begin, int msg_end, Harl_String* s, const char* lime_type)
{
  static const char* const myname = "Harl_write_string";
  const int this_node = w->layout->this_node;
  const char* text = s != nullptr && s->string != nullptr ? s->string : "";
  const uint64_t rec_size = std::strlen(text) + 1;
  LRL_RecordWriter* rw = LRL_open_write_record(w->lrl_file_out, msg_begin, msg_end, rec_size, lime_type);
  if (rw == nullptr) return Harl_FAIL_OPEN_WRITE;
  const uint64_t n = LRL_write_bytes(rw, text, rec_size);
  HARL_SAY(4, "%s(%d): wrote %llu bytes\n", myname, this_node, static_cast<unsigned long long>(n));
  if (n != rec_size) {
    std::printf("%s(%d): bytes written %llu != planned rec_size %llu\n", myname, this_node,
                static_cast<unsigned long long>(n), static_cast<unsigned long long>(rec_size));
    // The record is closed after a short write as well, so that rw is released; the count error is
    // still what the caller sees.
    LRL_close_write_record(rw);
    return Harl_FAIL_WRITE_COUNT;
  }
  if (LRL_close_write_record(rw) != 0) {
    std::printf("%s(%d): error closing the %s record\n", myname, this_node, lime_type);
    return Harl_FAIL_CLOSE;
  }
  HARL_SAY(4, "%s(%d): closed string record\n", myname, this_node);
  return Harl_OK;
}

// Writes one 32-bit number for each site this node handles, so 1000 sites make a 4000-byte record.
// Single files, and nodes that aren't I/O nodes in the partition format, have no list to write and
// succeed at once.
int Harl_write_sitelist(Harl_Writer* w, int msg_begin, int msg_end, const char* lime_type)
{
  static const char* const myname = "Harl_write_sitelist";
  const DML_Layout* l = w->layout;
  if (w->volfmt == Harl_SINGLEFILE) return Harl_OK;
  if (w->volfmt == Harl_PARTFILE && l->ionode(l->this_node) != l->this_node) return Harl_OK;
  const uint64_t n = w->sites->number_of_io_sites;
  const uint64_t rec_size = 4 * n;
  if (l->this_node == l->master_io_node)
    HARL_SAY(4, "%s(%d) allocating %llu for output sitelist\n", myname, l->this_node,
             static_cast<unsigned long long>(rec_size));
  std::vector<uint32_t> out;
  try {
    // Works on a copy, because the byte swap below is done in place and would spoil the list the
    // writer keeps.
    out.assign(w->sites->list, w->sites->list + n);
  } catch (const std::bad_alloc&) {
    std::printf("%s(%d) no room for output sitelist\n", myname, l->this_node);
    std::fflush(stdout);
    return Harl_FAIL_MEMORY;
  }
  // The numbers are big-endian in the file whatever the machine's byte order.
  if (!DML_big_endian()) DML_byterevn32(out.data(), static_cast<size_t>(n));
  LRL_RecordWriter* rw = LRL_open_write_record(w->lrl_file_out, msg_begin, msg_end, rec_size, lime_type);
  if (rw == nullptr) return Harl_FAIL_OPEN_WRITE;
  const uint64_t got = LRL_write_bytes(rw, out.data(), rec_size);
  // Closed before the count is checked, so the record is released on both paths.
  const int closed = LRL_close_write_record(rw);
  if (got != rec_size) {
    std::printf("%s(%d): Error writing site list. Wrote %llu bytes expected %llu\n", myname, l->this_node,
                static_cast<unsigned long long>(got), static_cast<unsigned long long>(rec_size));
    return Harl_FAIL_WRITE_COUNT;
  }
  if (closed != 0) {
    std::printf("%s(%d): error closing the site list record\n", myname, l->this_node);
    return Harl_FAIL_CLOSE;
  }
  HARL_SAY(4, "%s(%d): wrote sitelist\n", myname, l->this_node);
  return Harl_OK;
}

// The master writes the private XML, the site list and the user XML as one message; other I/O
// nodes write only their site list. The order matters to the reader, which expects private XML
// first and reads the list before the user XML.
int Harl_write_file_header(Harl_Writer* w, Harl_String* xml_file)
{
  static const char* const myname = "Harl_write_file_header";
  const DML_Layout* l = w->layout;
  const bool master = l->this_node == l->master_io_node;
  // A file that is appended to keeps the header it has.
  if (w->lrl_file_out == nullptr || w->appending) return Harl_OK;
  Harl_FileInfo* fi = Harl_create_file_info(l->latdim, l->latsize, w->volfmt);
  if (fi == nullptr) {
    std::printf("%s(%d): Can't create file info structure\n", myname, l->this_node);
    return Harl_FAIL_FILE_INFO;
  }
  Harl_String* s = Harl_string_create();
  int status = Harl_encode_file_info(s, fi) == Harl_OK ? Harl_OK : Harl_FAIL_FILE_HEADER;
  Harl_destroy_file_info(fi);
  // These flags follow the records through the message. On the master with part files they go 1,0
  // for the private XML, 0,0 for the site list and 0,1 for the user XML.
  int msg_begin = 1;
  int msg_end = 0;
  if (master && status == Harl_OK) {
    if (Harl_write_string(w, msg_begin, msg_end, s, Harl_LIME_PRIVATE_FILE_XML) != Harl_OK) {
      std::printf("%s(%d): error writing private file XML\n", myname, l->this_node);
      status = Harl_FAIL_FILE_HEADER;
    }
    HARL_SAY(4, "%s(%d): private file XML = %s\n", myname, l->this_node, Harl_string_ptr(s));
    msg_begin = 0;
  }
  Harl_string_destroy(s);
  if (status != Harl_OK) return status;
  if (w->serpar == Harl_PARALLEL) msg_begin = 0;
  // The site list is the only header record in the file of another I/O node, so it both begins and
  // ends its message: flags 1,1.
  if (!master && w->serpar == Harl_SERIAL) msg_end = 1;
  if (Harl_write_sitelist(w, msg_begin, msg_end, Harl_LIME_SITELIST) != Harl_OK) {
    std::printf("%s(%d): error writing the site list\n", myname, l->this_node);
    return Harl_FAIL_SITELIST;
  }
  if (master) {
    if (Harl_write_string(w, 0, 1, xml_file, Harl_LIME_FILE_XML) != Harl_OK) {
      std::printf("%s(%d): error writing the user file XML\n", myname, l->this_node);
      return Harl_FAIL_FILE_INFO;
    }
    HARL_SAY(4, "%s(%d): wrote user file XML  = \"%s\"\n", myname, l->this_node,
             xml_file != nullptr && xml_file->string != nullptr ? xml_file->string : "");
  }
  return Harl_OK;
}

Harl_Writer* Harl_open_write(Harl_String* xml_file, const char* path, int volfmt, const Harl_Layout* layout,
                             const Harl_WriterOptions* opts)
{
  int status = Harl_OK;
  return Harl_open_write_io(xml_file, path, volfmt, layout, opts, DML_io_node, DML_master_io_node, &status);
}

// Collective. Gives a writer on every node or null on every node; *status_out holds the agreed
// status.
Harl_Writer* Harl_open_write_io(Harl_String* xml_file, const char* path, int volfmt, const Harl_Layout* layout,
                                const Harl_WriterOptions* opts, DML_io_node_fn ionode, DML_master_io_node_fn master,
                                int* status_out)
{
  int status = Harl_OK;
  Harl_Writer* w = generic_open_write(path, volfmt, layout, opts, ionode, master(), &status);
  *status_out = status = DML_agree_status(status);
  if (status != Harl_OK) {
    // This node may have succeeded while another failed. Its file is then closed and its writer
    // freed, so that no node goes on alone.
    if (w != nullptr) {
      LRL_close_write_file(w->lrl_file_out);
      w->lrl_file_out = nullptr;
      free_writer(w);
    }
    return nullptr;
  }
  // Every node's file is open (and truncated) before the master writes.
  if (w->serpar == Harl_PARALLEL) DML_sync();
  status = Harl_write_file_header(w, xml_file);
  *status_out = status = DML_agree_status(status);
  if (status != Harl_OK) {
    LRL_close_write_file(w->lrl_file_out);
    w->lrl_file_out = nullptr;
    free_writer(w);
    return nullptr;
  }
  return w;
}

// Collective for a non-null writer, and the writer is freed even if closing fails. A null writer
// returns without joining the agreement, so it must be null on all nodes alike.
int Harl_close_write(Harl_Writer* w)
{
  if (w == nullptr) return Harl_OK;
  int status = Harl_OK;
  if (w->lrl_file_out != nullptr && LRL_close_write_file(w->lrl_file_out) != 0) status = Harl_FAIL_CLOSE;
  w->lrl_file_out = nullptr;
  free_writer(w);
  return DML_agree_status(status);
}

uint32_t Harl_get_writer_last_checksuma(const Harl_Writer* w)
{
  return w->last_checksum.suma;
}

uint32_t Harl_get_writer_last_checksumb(const Harl_Writer* w)
{
  return w->last_checksum.sumb;
}

// Replaces the ILDG settings of an open writer. The old name is destroyed before the new one is
// copied, so opts->ildgLFN must not be the writer's own string. A null name in opts leaves the
// writer without one.
void Harl_reset_writer_ILDG_flags(Harl_Writer* w, const Harl_WriterOptions* opts)
{
  if (w == nullptr || opts == nullptr) return;
  w->ildgstyle = opts->ildgstyle;
  Harl_string_destroy(w->ildgLFN);
  w->ildgLFN = nullptr;
  if (opts->ildgLFN != nullptr) {
    w->ildgLFN = Harl_string_create();
    Harl_string_copy(w->ildgLFN, opts->ildgLFN);
  }
}
