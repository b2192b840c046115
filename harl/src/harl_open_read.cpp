/*
 * Opens a record file for reading on all nodes together. The master I/O node opens its file and
 * decodes the metadata, the volume format and dimensions are broadcast, the other nodes that need
 * a file open theirs, and then the site list and the user XML are read. Harl_open_read_io drives
 * these steps, and the nodes agree on a status between them. All state sits in Harl_Reader, which
 * owns its own layout copy; a null lrl_file_in marks a node that reads nothing. The record helpers
 * all move the same file position, so calls must follow the order of the records in the file.
 */
#include "harl_io.h"

#include <sorv.h>

#include <cstdlib>
#include <cstring>

namespace {

// The types at which Harl_find_record stops when stop_at_known is set. A type left out of this
// table is skipped there like a foreign record.
const char* const native_types[] = {
    Harl_LIME_PRIVATE_FILE_XML, Harl_LIME_SITELIST,   Harl_LIME_FILE_XML,          Harl_LIME_PRIVATE_RECORD_XML,
    Harl_LIME_RECORD_XML,       Harl_LIME_ILDG_FORMAT, Harl_LIME_ILDG_DATA_LFN,    Harl_LIME_BINARY_DATA,
    Harl_LIME_ILDG_BINARY_DATA, Harl_LIME_CHECKSUM};

// A null type matches nothing, so strcmp is never reached with it.
bool one_of(const char* type, const char* const* types, int n)
{
  for (int i = 0; i < n; ++i)
    if (type != nullptr && std::strcmp(type, types[i]) == 0) return true;
  return false;
}

bool is_master(const Harl_Reader* r)
{
  return r->layout->this_node == r->layout->master_io_node;
}

// Also takes readers whose opening stopped midway, where sites or lrl_file_in are still null. It
// closes the file itself, so a caller that has already closed it must null lrl_file_in first.
void free_reader(Harl_Reader* r)
{
  if (r == nullptr) return;
  if (r->lrl_file_in != nullptr) LRL_close_read_file(r->lrl_file_in);
  DML_free_sitelist(r->sites);
  DML_free_layout(r->layout);
  Harl_string_destroy(r->record_xml);
  Harl_string_destroy(r->ildgLFN);
  std::free(r);
}

const char* const non_telvar_file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NonTelvarFile/>\n";

} // namespace

// On success the record is left open and the caller must close it, usually through
// Harl_read_string_data. With a null result *status tells end of file, a failed open, a missing
// record or a failed seek apart. For example, seeking the user file XML with stop_at_known and
// meeting a record XML first puts the file back before that record and gives Harl_RECORD_MISSING.
LRL_RecordReader* Harl_find_record(Harl_Reader* r, const char* const* wanted, int nwanted, bool stop_at_known,
                                   uint64_t* rec_size, const char** lime_type, int* status)
{
  for (;;) {
    // Noted before the record is opened, because opening it moves the file on and the stop below
    // has to return to this place.
    const off_t before = LRL_get_reader_pointer(r->lrl_file_in);
    int st = 0;
    const char* type = nullptr;
    LRL_RecordReader* rr = LRL_open_read_record(r->lrl_file_in, rec_size, &type, &st);
    if (rr == nullptr) {
      *status = st == -1 ? Harl_END_OF_FILE : Harl_FAIL_OPEN_READ;
      return nullptr;
    }
    // The wanted types are tested before the known ones: they may be in native_types themselves
    // and would otherwise end the search.
    if (one_of(type, wanted, nwanted)) {
      if (lime_type != nullptr) *lime_type = type;
      *status = Harl_OK;
      return rr;
    }
    const bool known = one_of(type, native_types, static_cast<int>(sizeof native_types / sizeof native_types[0]));
    LRL_close_read_record(rr);
    if (stop_at_known && known) {
      *status = LRL_set_reader_pointer(r->lrl_file_in, before) == 0 ? Harl_RECORD_MISSING : Harl_FAIL_SEEK;
      return nullptr;
    }
  }
}

// Takes over rr and closes it on every path, so callers must not close it again. The buffer needs
// one byte more than the record for the terminator, so a 10-byte record asks for 11; a buffer that
// is already larger is kept.
int Harl_read_string_data(Harl_Reader* r, LRL_RecordReader* rr, Harl_String* s, uint64_t rec_size)
{
  if (Harl_string_length(s) < rec_size + 1) Harl_string_realloc(s, static_cast<size_t>(rec_size + 1));
  const uint64_t got = LRL_read_bytes(rr, s->string, rec_size);
  // Placed after the bytes that really arrived, so that even a short read leaves a terminated
  // string.
  s->string[got] = '\0';
  // Closed before the count is tested, so the record is released after a short read too. If both
  // went wrong, the count error is the one reported.
  const int closed = LRL_close_read_record(rr);
  if (got != rec_size) {
    std::printf("%s(%d): bytes read %llu != expected rec_size %llu\n", "Harl_read_string_data",
                r->layout->this_node, static_cast<unsigned long long>(got), static_cast<unsigned long long>(rec_size));
    return Harl_FAIL_READ_COUNT;
  }
  if (closed != 0) {
    std::printf("%s(%d): error skipping past the record's padding\n", "Harl_read_string_data", r->layout->this_node);
    return Harl_FAIL_SKIP;
  }
  return Harl_OK;
}

// Collective: every node has to call it, with the text already in the master's string.
int Harl_broadcast_string(Harl_Reader* r, Harl_String* s)
{
  const DML_Layout* l = r->layout;
  // Only the master's length matters; the value on the other nodes is overwritten by the
  // broadcast.
  uint64_t n = Harl_string_length(s);
  int status = DML_broadcast_bytes(&n, sizeof n, l->this_node, l->master_io_node);
  if (status != 0) return Harl_FAIL_OPEN_READ;
  // The receivers must have room for n bytes before the second broadcast writes into their
  // strings.
  if (!is_master(r)) Harl_string_realloc(s, static_cast<size_t>(n));
  // All nodes hold the same n by now, so for an empty string they all skip this broadcast together
  // and none is left waiting.
  if (n > 0) status = DML_broadcast_bytes(s->string, static_cast<size_t>(n), l->this_node, l->master_io_node);
  return status == 0 ? Harl_OK : Harl_FAIL_OPEN_READ;
}

// Opens whatever record comes next. A node without a file gets null with status Harl_OK, so
// callers must look at *status to tell that from a failure.
LRL_RecordReader* Harl_read_record_type(Harl_Reader* r, const char** lime_type, uint64_t* rec_size, int* status)
{
  *status = Harl_OK;
  if (r->lrl_file_in == nullptr) return nullptr;
  int st = 0;
  LRL_RecordReader* rr = LRL_open_read_record(r->lrl_file_in, rec_size, lime_type, &st);
  if (rr == nullptr) *status = st == -1 ? Harl_END_OF_FILE : Harl_FAIL_OPEN_READ;
  return rr;
}

// Leaves the search for the types to the record library, without the stop at known records that
// Harl_find_record offers. As in Harl_read_record_type, null with Harl_OK means that this node has
// no file.
LRL_RecordReader* Harl_open_read_target_record(Harl_Reader* r, const char* const* lime_types, int ntypes,
                                               const char** lime_type, uint64_t* rec_size, int* status)
{
  *status = Harl_OK;
  if (r->lrl_file_in == nullptr) return nullptr;
  int st = 0;
  LRL_RecordReader* rr = LRL_open_read_target_record(r->lrl_file_in, lime_types, ntypes, rec_size, lime_type, &st);
  if (rr == nullptr) *status = st == -1 ? Harl_END_OF_FILE : Harl_FAIL_OPEN_READ;
  return rr;
}

// Reads the next record of whatever type as a string and reports the type through lime_type. On a
// node without a file both s and *lime_type stay untouched.
int Harl_read_string(Harl_Reader* r, Harl_String* s, const char** lime_type)
{
  if (r->lrl_file_in == nullptr) return Harl_OK;
  uint64_t rec_size = 0;
  int status = Harl_OK;
  LRL_RecordReader* rr = Harl_read_record_type(r, lime_type, &rec_size, &status);
  if (rr == nullptr) return status;
  return Harl_read_string_data(r, rr, s, rec_size);
}

int Harl_close_read_record(LRL_RecordReader* lrl_record_in)
{
  return LRL_close_read_record(lrl_record_in) == 0 ? Harl_OK : Harl_FAIL_SKIP;
}

// The position can be handed to Harl_set_reader_pointer later to come back to the same place.
off_t Harl_get_reader_pointer(Harl_Reader* r)
{
  const off_t position = LRL_get_reader_pointer(r->lrl_file_in);
  HARL_SAY(4, "Harl_get_reader_pointer(%d): Got %llu\n", r->layout->this_node,
           static_cast<unsigned long long>(position));
  return position;
}

int Harl_set_reader_pointer(Harl_Reader* r, off_t position)
{
  HARL_SAY(4, "Harl_set_reader_pointer(%d): Setting to %llu\n", r->layout->this_node,
           static_cast<unsigned long long>(position));
  return LRL_set_reader_pointer(r->lrl_file_in, position) == 0 ? Harl_OK : Harl_FAIL_SEEK;
}

namespace {

// Every node makes its reader; the master opens its file. *status tells
// why a reader is null, or the master's file could not be opened.
Harl_Reader* create_reader(const char* path, const Harl_Layout* layout, const Harl_ReaderOptions* opts,
                           DML_io_node_fn ionode, int master, int* status)
{
  static const char* const myname = "Harl_create_reader";
  *status = Harl_OK;
  // The reader works on its own copy, since the dimensions and flags in it are changed during
  // opening and the caller's layout must not follow. free_reader releases it.
  DML_Layout* copy = DML_copy_layout(layout, ionode, master);
  // No dimensions at all is accepted and means they come from the file. Otherwise the volume must
  // lie between 1 and 2^32: a 256x256x256x256 lattice has exactly 2^32 sites and still passes, its
  // highest site number, 2^32 - 1, just fitting into 32 bits.
  if (copy == nullptr || (copy->latdim > 0 && (copy->volume == 0 || copy->volume > (uint64_t{1} << 32)))) {
    DML_free_layout(copy);
    *status = Harl_FAIL_MEMORY;
    return nullptr;
  }
  copy->discover_dims_mode = copy->latdim == 0;
  // On by default; Harl_suppress_global_broadcast clears it.
  copy->broadcast_globaldata = 1;
  // The zeroed memory matters: free_reader relies on null for the members not yet filled.
  auto* r = static_cast<Harl_Reader*>(std::calloc(1, sizeof(Harl_Reader)));
  if (r == nullptr) {
    std::printf("%s(%d): Can't malloc Harl_Reader\n", myname, copy->this_node);
    DML_free_layout(copy);
    *status = Harl_FAIL_MEMORY;
    return nullptr;
  }
  r->layout = copy;
  r->record_xml = Harl_string_create();
  r->ildgLFN = Harl_string_create();
  DML_checksum_init(&r->last_checksum);
  r->serpar = opts != nullptr ? opts->serpar : Harl_SERIAL;
  r->volfmt = opts != nullptr ? opts->volfmt : Harl_VOLFMT_UNKNOWN;
  // One node has nothing to partition, so the caller's choice of format is overridden.
  if (copy->number_of_nodes == 1) r->volfmt = Harl_SINGLEFILE;
  // Provisional: the type of the first record decides in Harl_read_private_file_info.
  r->format = Harl_FORMAT_NATIVE;
  // The other nodes open nothing yet. Which of them need a file depends on the volume format,
  // which they learn only from the broadcast.
  if (!is_master(r)) return r;

  // The plain path is tried first when the format is unknown or single-file. If that fails,
  // control falls through to the part-file name instead of giving up.
  if (r->volfmt == Harl_VOLFMT_UNKNOWN || r->volfmt == Harl_SINGLEFILE) {
    HARL_SAY(4, "%s(%d): Calling LRL_open_read_file %s\n", myname, copy->this_node, path);
    r->lrl_file_in = LRL_open_read_file(path);
    if (r->lrl_file_in != nullptr) {
      r->volfmt = Harl_SINGLEFILE;
      return r;
    }
    std::printf("%s(%d): Can't open %s in singlefile format.  Will try partfile or multifle.\n", myname,
                copy->this_node, path);
  }
  // The part-file name is used here whatever the requested format, since the real one is known
  // only once the metadata has been read.
  char* name = Harl_filename_edit(path, Harl_PARTFILE, copy->this_node);
  HARL_SAY(4, "%s(%d): Calling LRL_open_read_file %s\n", myname, copy->this_node, name != nullptr ? name : "");
  r->lrl_file_in = name != nullptr ? LRL_open_read_file(name) : nullptr;
  if (r->lrl_file_in == nullptr) {
    std::printf("%s(%d): Can't open %s\n", myname, copy->this_node, name != nullptr ? name : path);
    std::free(name);
    *status = Harl_FAIL_OPEN_READ;
    // Returned together with the failure status, so the caller has to free this reader;
    // Harl_create_reader and Harl_open_read_io both do.
    return r;
  }
  std::free(name);
  // A first guess, replaced by the format in the file's metadata in open_read_master.
  if (r->volfmt == Harl_VOLFMT_UNKNOWN) r->volfmt = Harl_PARTFILE;
  return r;
}

} // namespace

// Turns a reader with a failed status into null. The nodes don't agree on the outcome here, so one
// node may get null while others hold a reader.
Harl_Reader* Harl_create_reader(const char* filename, const Harl_Layout* layout, const Harl_ReaderOptions* opts,
                                DML_io_node_fn io_node, DML_master_io_node_fn master_io_node)
{
  int status = Harl_OK;
  Harl_Reader* r = create_reader(filename, layout, opts, io_node, master_io_node(), &status);
  if (status != Harl_OK) {
    free_reader(r);
    return nullptr;
  }
  return r;
}

// Tells the kind of file by its first record, so the file must still stand at its start. Private
// file XML means a native file; anything else is taken as an alien ILDG file, whose dimensions
// come from the ILDG format record. The caller owns the result. Null is returned on failure, and
// also on nodes other than the master.
Harl_FileInfo* Harl_read_private_file_info(Harl_Reader* r)
{
  static const char* const myname = "Harl_read_private_file_info";
  const int node = r->layout->this_node;
  if (!is_master(r) || r->lrl_file_in == nullptr) return nullptr;
  HARL_SAY(4, "%s(%d): Reading xml_file_private\n", myname, node);
  uint64_t rec_size = 0;
  int status = 0;
  const char* type = nullptr;
  LRL_RecordReader* rr = LRL_open_read_record(r->lrl_file_in, &rec_size, &type, &status);
  if (rr == nullptr) {
    std::printf("%s(%d): error %d finding private file XML\n", myname, node, status);
    return nullptr;
  }
  Harl_String* s = Harl_string_create();
  Harl_FileInfo* fi = nullptr;
  if (std::strcmp(type, Harl_LIME_PRIVATE_FILE_XML) == 0) {
    r->format = Harl_FORMAT_NATIVE;
    status = Harl_read_string_data(r, rr, s, rec_size);
    if (status != Harl_OK) {
      std::printf("%s(%d): error %d reading private file XML\n", myname, node, status);
    } else {
      HARL_SAY(4, "%s(%d): private file XML = %s\n", myname, node, s->string);
      // Created empty and filled by the decoding. Whether the dimensions were really there is
      // tested afterwards with Harl_defined_spacetime and Harl_defined_dims.
      fi = Harl_create_file_info(1, nullptr, 0);
      if (fi != nullptr) Harl_decode_file_info(fi, s);
    }
    Harl_string_destroy(s);
    return fi;
  }
  r->format = Harl_FORMAT_ILDG_ALIEN;
  HARL_SAY(3, "%s(%d): Non-Telvar file.  Attempting to read as an alien ILDG lattice file\n", myname, node);
  // If the first record is the ILDG format record itself, it is already open and is read below
  // without a search.
  if (std::strcmp(type, Harl_LIME_ILDG_FORMAT) != 0) {
    if (LRL_close_read_record(rr) != 0) {
      std::printf("%s(%d): error %d closing alien record\n", myname, node, Harl_FAIL_SKIP);
      Harl_string_destroy(s);
      return nullptr;
    }
    const char* const wanted[] = {Harl_LIME_ILDG_FORMAT};
    // Searches without stopping at known types, because in an alien file other records, even ones
    // listed in native_types, may come before the format record.
    rr = Harl_find_record(r, wanted, 1, false, &rec_size, &type, &status);
    if (rr == nullptr) {
      std::printf("%s(%d): error %d finding ILDG format record\n", myname, node, status);
      Harl_string_destroy(s);
      return nullptr;
    }
  }
  r->ildgstyle = 1;
  status = Harl_read_string_data(r, rr, s, rec_size);
  if (status != Harl_OK) {
    std::printf("%s(%d): error %d reading ILDG format record\n", myname, node, status);
    Harl_string_destroy(s);
    return nullptr;
  }
  HARL_SAY(4, "%s(%d): ILDG format XML = %s\n", myname, node, s->string);
  Harl_IldgFormatInfo* ifi = Harl_create_ildg_format_info(0, nullptr);
  if (ifi != nullptr) {
    Harl_decode_ILDG_format_info(ifi, s);
    r->ildg_precision = Harl_get_ildgformat_precision(ifi);
    // The order is x, y, z, t, and an ILDG file is always taken as four-dimensional. The reader's
    // present volfmt is put into the file info, so open_read_master, which copies it back, leaves
    // the format found at opening as it was.
    const int dims[4] = {Harl_get_ildgformat_lx(ifi), Harl_get_ildgformat_ly(ifi), Harl_get_ildgformat_lz(ifi),
                         Harl_get_ildgformat_lt(ifi)};
    fi = Harl_create_file_info(4, dims, r->volfmt);
    Harl_destroy_ildg_format_info(ifi);
  }
  Harl_string_destroy(s);
  return fi;
}

// Copies the sizes into the reader's layout, so latsize stays the caller's. Storage is reallocated
// only when the number of dimensions changes. On failure the layout is unchanged.
int Harl_set_latdim(Harl_Reader* r, int latdim, const int* latsize)
{
  DML_Layout* l = r->layout;
  if (latdim < 0 || latdim > Harl_MAXINTARRAY) {
    std::printf("%s(%d): Can't malloc space for latsize dim %d\n", "Harl_set_latdim", l->this_node, latdim);
    return Harl_FAIL_MEMORY;
  }
  if (latdim != l->latdim) {
    // At least one element is requested, since a realloc to size zero may free the block. The
    // result goes to p first, so the old array isn't lost if this fails.
    int* p = static_cast<int*>(std::realloc(l->latsize, sizeof(int) * static_cast<size_t>(latdim > 0 ? latdim : 1)));
    if (p == nullptr) {
      std::printf("%s(%d): Can't malloc space for latsize dim %d\n", "Harl_set_latdim", l->this_node, latdim);
      return Harl_FAIL_MEMORY;
    }
    l->latsize = p;
    l->latdim = latdim;
  }
  for (int i = 0; i < latdim; ++i) l->latsize[i] = latsize[i];
  return Harl_OK;
}

// Passes only if the comparison finds no difference and the file also states its dimensions in the
// right number. A file that gives three dimensions for a layout of four makes complete false, and
// so fails whatever the comparison says. file_info remains the caller's.
int Harl_check_file_info(DML_Layout* layout, Harl_FileInfo* file_info)
{
  static const char* const myname = "Harl_check_file_info";
  const bool complete = Harl_defined_spacetime(file_info) == 1 && Harl_defined_dims(file_info) == 1 &&
                        Harl_get_spacetime(file_info) == layout->latdim;
  Harl_FileInfo* expect = Harl_create_file_info(layout->latdim, layout->latsize, Harl_SINGLEFILE);
  const int err =
      expect != nullptr ? Harl_compare_file_info(file_info, expect, myname, layout->this_node) : Harl_FAIL_MEMORY;
  Harl_destroy_file_info(expect);
  if (err != 0 || !complete) {
    std::printf("%s(%d): Error %d checking file info\n", myname, layout->this_node,
                err != 0 ? err : Harl_FAIL_FILE_INFO);
    return Harl_FAIL_FILE_INFO;
  }
  return Harl_OK;
}

namespace {

// The master's part of opening: the file's metadata, checked against the
// caller's lattice or taken from the file.
int open_read_master(Harl_Reader* r)
{
  static const char* const myname = "Harl_open_read_master";
  DML_Layout* l = r->layout;
  Harl_FileInfo* fi = Harl_read_private_file_info(r);
  if (fi == nullptr) return Harl_FAIL_FILE_INFO;
  int status = Harl_OK;
  // Without dimensions from the caller there is nothing to compare with, so the number of
  // dimensions is only held to 1..Harl_MAXINTARRAY, the range the broadcast array can take.
  if (l->discover_dims_mode) {
    // Dimensions taken from the file must be there.
    if (Harl_defined_spacetime(fi) != 1 || Harl_defined_dims(fi) != 1 || Harl_get_spacetime(fi) < 1 ||
        Harl_get_spacetime(fi) > Harl_MAXINTARRAY) {
      std::printf("%s(%d): the file's lattice dimensions are missing\n", myname, l->this_node);
      status = Harl_FAIL_FILE_INFO;
    }
  } else {
    status = Harl_check_file_info(l, fi);
  }
  if (status == Harl_OK) {
    // The file's own statement replaces the format guessed from which name could be opened.
    r->volfmt = Harl_get_volfmt(fi);
    HARL_SAY(4, "%s(%d): set volfmt to %d\n", myname, l->this_node, r->volfmt);
    if (l->discover_dims_mode) status = Harl_set_latdim(r, Harl_get_spacetime(fi), Harl_get_dims(fi));
  }
  Harl_destroy_file_info(fi);
  return status;
}

} // namespace

// Only the master has the metadata after this; the other nodes return with a bare reader and need
// Harl_broadcast_file_reader_info next.
Harl_Reader* Harl_open_read_master(const char* filename, const Harl_Layout* layout, const Harl_ReaderOptions* opts,
                                   DML_io_node_fn io_node, DML_master_io_node_fn master_io_node)
{
  Harl_Reader* r = Harl_create_reader(filename, layout, opts, io_node, master_io_node);
  if (r == nullptr || !is_master(r)) return r;
  if (open_read_master(r) != Harl_OK) {
    free_reader(r);
    return nullptr;
  }
  return r;
}

// Collective, and called after the master has read the metadata. Every node fills info with its
// own values and the master's then replace them.
int Harl_broadcast_file_reader_info(Harl_Reader* r, int discover_dims_mode)
{
  DML_Layout* l = r->layout;
  // Besides the volume format and the dimensions, every node learns whether
  // the file is a foreign one and its ILDG precision, which shape the
  // record info and record XML on every node.
  int info[6] = {r->volfmt, discover_dims_mode, r->format, r->ildgstyle, r->ildg_precision, l->latdim};
  if (DML_broadcast_bytes(info, sizeof info, l->this_node, l->master_io_node) != 0) return Harl_FAIL_OPEN_READ;
  HARL_SAY(4, "%s(%d): volume format info was broadcast\n", "Harl_broadcast_file_reader_info", l->this_node);
  r->volfmt = info[0];
  r->format = info[2];
  r->ildgstyle = info[3];
  r->ildg_precision = info[4];
  // Tested on the broadcast flag, not on the argument, so all nodes agree on whether a second
  // broadcast follows.
  if (!info[1]) return Harl_OK;
  int dims[Harl_MAXINTARRAY] = {};
  // Derived from the broadcast count, so the message size is the same on every node. A count of 4
  // sends four ints; a count outside 1..Harl_MAXINTARRAY sends one.
  const int n = info[5] >= 1 && info[5] <= Harl_MAXINTARRAY ? info[5] : 1;
  // The bound by the node's own latdim matters on receivers, which may still have no dimensions;
  // their zeros are overwritten by the broadcast.
  for (int i = 0; i < l->latdim && i < n; ++i) dims[i] = l->latsize[i];
  if (DML_broadcast_bytes(dims, sizeof(int) * static_cast<size_t>(n), l->this_node, l->master_io_node) != 0)
    return Harl_FAIL_OPEN_READ;
  HARL_SAY(4, "%s(%d): lattice dimension info was broadcast\n", "Harl_broadcast_file_reader_info", l->this_node);
  return Harl_set_latdim(r, n, dims);
}

// Runs on every node, the master included, and needs the broadcast volume format. The mode is
// settled here as well, before Harl_read_check_sitelist uses it.
int Harl_open_read_nonmaster(Harl_Reader* r, const char* path, const Harl_ReaderOptions* /*opts*/)
{
  static const char* const myname = "Harl_open_read_nonmaster";
  const DML_Layout* l = r->layout;
  const bool master = is_master(r);
  // Parallel reading applies to a single shared file only.
  if (r->volfmt != Harl_SINGLEFILE && r->serpar == Harl_PARALLEL) {
    r->serpar = Harl_SERIAL;
    HARL_SAY(3, "%s(%d): changed mode from Harl_PARALLEL to Harl_SERIAL \n", myname, l->this_node);
  }
  const char* const fmt_name = r->volfmt == Harl_SINGLEFILE ? "singlefile"
                               : r->volfmt == Harl_MULTIFILE ? "multifile"
                                                             : "partfile";
  if (r->volfmt < Harl_SINGLEFILE || r->volfmt > Harl_PARTFILE) {
    std::printf("%s(%d): bad volfmt parameter %d\n", myname, l->this_node, r->volfmt);
    return Harl_FAIL_FILE_INFO;
  }
  // The master's file has been open since create_reader, so opening it again here would lose that
  // handle and its position.
  if (master) {
    if (Harl_verbosity() >= 2) std::printf("%s(%d): Opened %s for reading in %s mode\n", myname, l->this_node, path, fmt_name);
    std::fflush(stdout);
    return Harl_OK;
  }
  // With part files and I/O nodes 0 and 4, node 4 opens its part while node 5 keeps a null
  // lrl_file_in and still succeeds. A single file in serial mode is opened by the master alone.
  const bool opens = (r->volfmt == Harl_SINGLEFILE && r->serpar == Harl_PARALLEL) || r->volfmt == Harl_MULTIFILE ||
                     (r->volfmt == Harl_PARTFILE && l->ionode(l->this_node) == l->this_node);
  if (!opens) return Harl_OK;
  char* name = Harl_filename_edit(path, r->volfmt, l->this_node);
  HARL_SAY(4, "%s(%d): Calling LRL_open_read_file %s\n", myname, l->this_node, name != nullptr ? name : "");
  r->lrl_file_in = name != nullptr ? LRL_open_read_file(name) : nullptr;
  if (r->lrl_file_in == nullptr) {
    std::printf("%s(%d): Can't open %s for reading\n", myname, l->this_node, name != nullptr ? name : path);
    std::free(name);
    return Harl_FAIL_OPEN_READ;
  }
  std::free(name);
  return Harl_OK;
}

// A single file holds no site list record, as Harl_write_sitelist writes none for it, so the file
// position isn't touched in that case.
int Harl_read_sitelist(Harl_Reader* r, const char** lime_type)
{
  static const char* const myname = "Harl_read_sitelist";
  const DML_Layout* l = r->layout;
  const bool reads = r->volfmt == Harl_MULTIFILE ||
                     (r->volfmt == Harl_PARTFILE && l->ionode(l->this_node) == l->this_node);
  if (!reads) return Harl_OK;
  const int err = DML_read_sitelist(r->sites, r->lrl_file_in, r->volfmt, r->layout, lime_type);
  if (err != 0) {
    std::printf("%s(%d): Error %d reading site list\n", myname, l->this_node, err);
    return Harl_FAIL_SITELIST;
  }
  return Harl_OK;
}

// Needs the final volfmt and serpar, since both shape the list. A list from an earlier call is
// freed first.
int Harl_read_check_sitelist(Harl_Reader* r)
{
  static const char* const myname = "Harl_read_check_sitelist";
  const DML_Layout* l = r->layout;
  DML_free_sitelist(r->sites);
  r->sites = Harl_create_sitelist(r->layout, r->volfmt, r->serpar);
  if (r->sites == nullptr) {
    std::printf("%s(%d): error creating sitelist\n", myname, l->this_node);
    return Harl_FAIL_SITELIST;
  }
  // Alien files have no site list record, so the list just built stands as it is.
  if (r->format == Harl_FORMAT_ILDG_ALIEN) return Harl_OK;
  const char* type = nullptr;
  if (Harl_read_sitelist(r, &type) != Harl_OK) return Harl_FAIL_SITELIST;
  HARL_SAY(4, "%s(%d): Sitelist was read\n", myname, l->this_node);
  return Harl_OK;
}

// Only the master gets the text; the other nodes receive it later through Harl_broadcast_string.
int Harl_read_user_file_xml(Harl_String* xml_file, Harl_Reader* r)
{
  static const char* const myname = "Harl_read_user_file_xml";
  const DML_Layout* l = r->layout;
  HARL_SAY(4, "%s(%d): Reading user file XML\n", myname, l->this_node);
  if (!is_master(r)) return Harl_OK;
  if (r->format == Harl_FORMAT_ILDG_ALIEN) {
    // Alien files have no user XML in the native sense, so a fixed document takes its place.
    Harl_string_set(xml_file, non_telvar_file);
  } else {
    const char* const wanted[] = {Harl_LIME_FILE_XML};
    uint64_t rec_size = 0;
    int status = 0;
    // Stopping at known types keeps a file without user XML from being searched into its data
    // records; that case ends as Harl_FAIL_FILE_HEADER.
    LRL_RecordReader* rr = Harl_find_record(r, wanted, 1, true, &rec_size, nullptr, &status);
    if (rr != nullptr) status = Harl_read_string_data(r, rr, xml_file, rec_size);
    if (status != Harl_OK) {
      std::printf("%s(%d): error %d reading user file XML\n", myname, l->this_node, status);
      return Harl_FAIL_FILE_HEADER;
    }
  }
  HARL_SAY(4, "%s(%d): user file XML = \"%s\"\n", myname, l->this_node, xml_file->string);
  return Harl_OK;
}

Harl_Reader* Harl_open_read(Harl_String* xml_file, const char* path, const Harl_Layout* layout,
                            const Harl_ReaderOptions* opts)
{
  int status = Harl_OK;
  return Harl_open_read_io(xml_file, path, layout, opts, DML_io_node, DML_master_io_node, &status);
}

// Collective. Returns a reader on every node or null on every node.
Harl_Reader* Harl_open_read_io(Harl_String* xml_file, const char* path, const Harl_Layout* layout,
                               const Harl_ReaderOptions* opts, DML_io_node_fn ionode, DML_master_io_node_fn master,
                               int* status_out)
{
  int status = Harl_OK;
  Harl_Reader* r = create_reader(path, layout, opts, ionode, master(), &status);
  if (status == Harl_OK && is_master(r)) status = open_read_master(r);
  // Past this point every node has a reader, so the steps below can use r without testing it.
  if ((*status_out = DML_agree_status(status)) != Harl_OK) {
    free_reader(r);
    return nullptr;
  }
  // Each step's status is agreed on before the next, so that all nodes stop
  // at the same step.
  status = Harl_broadcast_file_reader_info(r, r->layout->discover_dims_mode);
  if (status == Harl_OK) status = Harl_open_read_nonmaster(r, path, opts);
  // Each step runs only if the previous one succeeded on all nodes. If one node can't open its
  // part, the agreed status is a failure everywhere, the site list and XML steps are skipped on
  // every node, and all of them free their readers.
  if ((*status_out = DML_agree_status(status)) == Harl_OK) status = Harl_read_check_sitelist(r);
  if (*status_out == Harl_OK && (*status_out = DML_agree_status(status)) == Harl_OK)
    status = Harl_read_user_file_xml(xml_file, r);
  if (*status_out == Harl_OK) *status_out = DML_agree_status(status);
  if (*status_out != Harl_OK) {
    free_reader(r);
    return nullptr;
  }
  if ((*status_out = Harl_broadcast_string(r, xml_file)) != Harl_OK) {
    // Broadcast failures are the same on every node.
    free_reader(r);
    return nullptr;
  }
  HARL_SAY(4, "%s(%d): Done with user file XML\n", "Harl_open_read", r->layout->this_node);
  return r;
}

// Collective for a non-null reader. A null one returns before the agreement, so it must be null on
// all nodes alike.
int Harl_close_read(Harl_Reader* r)
{
  if (r == nullptr) return Harl_OK;
  int status = Harl_OK;
  if (r->lrl_file_in != nullptr && LRL_close_read_file(r->lrl_file_in) != 0) status = Harl_FAIL_CLOSE;
  // Keeps free_reader from closing the file a second time.
  r->lrl_file_in = nullptr;
  free_reader(r);
  return DML_agree_status(status);
}

int Harl_get_reader_latdim(const Harl_Reader* r) { return r->layout->latdim; }
// Points into the reader's own layout, so it is valid only while the reader lives and its
// dimensions aren't reset.
const int* Harl_get_reader_latsize(const Harl_Reader* r) { return r->layout->latsize; }
uint32_t Harl_get_reader_last_checksuma(const Harl_Reader* r) { return r->last_checksum.suma; }
uint32_t Harl_get_reader_last_checksumb(const Harl_Reader* r) { return r->last_checksum.sumb; }
const char* Harl_get_ILDG_LFN(const Harl_Reader* r) { return r->ildgLFN->string != nullptr ? r->ildgLFN->string : ""; }
int Harl_get_ildgstyle(const Harl_Reader* r) { return r->ildgstyle; }
int Harl_get_read_volfmt(const Harl_Reader* r) { return r->volfmt; }
int Harl_get_read_format(const Harl_Reader* r) { return r->format; }
void Harl_set_record_info(Harl_Reader* r, const Harl_RecordInfo* record_info) { r->record_info = *record_info; }
void Harl_suppress_global_broadcast(Harl_Reader* r) { r->layout->broadcast_globaldata = 0; }
