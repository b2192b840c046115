/*
 * Reads the data of a record whose metadata has been read (read state 3) and checks it against the
 * checksum stored after it. Harl_read_record_data does this in one call: open the record, pass its
 * data to the put callback, total the nodes' byte counts and checksums, compare. The same work can
 * be done in pieces with Harl_init_read_field, Harl_seek_read_field_datum, Harl_close_read_field
 * and Harl_finish_read_field, in that order. Reading data moves read_state from 3 to 4, and the
 * checksum step returns it to 0 for the next record.
 */
#include "harl_io.h"

#include <cstring>

namespace {

bool is_master(const Harl_Reader* r)
{
  return r->layout->this_node == r->layout->master_io_node;
}

const char* const binary_types[] = {Harl_LIME_BINARY_DATA, Harl_LIME_ILDG_BINARY_DATA};

} // namespace

// Some nodes search the file for the record, others only get a reader for it, and the rest get
// none, so a null return with status Harl_OK is a normal result. The outcome is summed over the
// nodes, so they must all make this call together.
LRL_RecordReader* Harl_open_read_field(Harl_Reader* r, int globaldata, size_t datum_size,
                                       const char* const* lime_types, int ntypes, const char** lime_type,
                                       int* status)
{
  static const char* const myname = "Harl_open_read_field";
  const DML_Layout* l = r->layout;
  const bool master = is_master(r);
  const bool checks = (r->lrl_file_in != nullptr && globaldata == Harl_FIELD_DATA) || master;
  // In parallel input only the master searches. The other nodes create a plain record reader for
  // field data, which is then passed to DML_synchronize_in.
  const bool opens_by_search = checks && (r->serpar == Harl_SERIAL || master);
  LRL_RecordReader* rr = nullptr;
  uint64_t rec_size = 0;
  int st = Harl_OK;
  // Without a list of wanted types the next record is taken whatever it is, and its type is handed
  // back through lime_type.
  if (opens_by_search && (lime_types == nullptr || ntypes <= 0)) {
    rr = Harl_read_record_type(r, lime_type, &rec_size, &st);
  } else if (opens_by_search) {
    // In the master's file the data follow the record's metadata; meeting
    // another record of the sequence first means they are missing.
    rr = Harl_find_record(r, lime_types, ntypes, master && r->format == Harl_FORMAT_NATIVE, &rec_size, lime_type,
                          &st);
    if (st == Harl_RECORD_MISSING) {
      std::printf("%s(%d): the record has no binary data\n", myname, l->this_node);
      st = Harl_FAIL_OPEN_READ;
    }
  } else {
    HARL_SAY(4, "%s(%d): skipping LRL_open_read_target_record\n", myname, l->this_node);
    if (r->serpar == Harl_PARALLEL && globaldata == Harl_FIELD_DATA) {
      rr = LRL_create_record_reader(r->lrl_file_in);
      if (rr == nullptr) st = Harl_FAIL_OPEN_READ;
    }
  }
  int not_found = st != Harl_OK;
  // Counted apart from not_found so that end of file is reported only when no node failed in
  // another way. Two nodes at end of file give 2 and 0, hence Harl_END_OF_FILE; one at end of file
  // and one with another error give 2 and 1, hence Harl_FAIL_OPEN_READ.
  int not_eof = st != Harl_OK && st != Harl_END_OF_FILE;
  DML_sum_int(&not_found);
  DML_sum_int(&not_eof);
  if (not_found > 0) {
    // This node may have opened its record while another failed; it gives the reader up because it
    // returns null as well.
    if (rr != nullptr) LRL_close_read_record(rr);
    *status = not_eof > 0 ? Harl_FAIL_OPEN_READ : Harl_END_OF_FILE;
    return nullptr;
  }
  if (r->serpar == Harl_PARALLEL && globaldata == Harl_FIELD_DATA && DML_synchronize_in(rr, r->layout) != 0) {
    LRL_close_read_record(rr);
    *status = Harl_FAIL_OPEN_READ;
    return nullptr;
  }
  int mismatch = 0;
  if (opens_by_search) {
    // Global data is stored once. In serial mode a file holds just the sites of its I/O node,
    // otherwise the whole lattice: a volume of 256 with a datum_size of 144 must give 36864 bytes.
    const uint64_t expect = globaldata == Harl_GLOBAL_DATA ? datum_size
                            : r->serpar == Harl_SERIAL     ? r->sites->number_of_io_sites * datum_size
                                                           : l->volume * datum_size;
    if (rec_size != expect) {
      std::printf("%s(%d): rec_size mismatch: found %llu expected %llu\n", myname, l->this_node,
                  static_cast<unsigned long long>(rec_size), static_cast<unsigned long long>(expect));
      mismatch = 1;
    }
  }
  // Only the searching nodes know the record size, so the sum tells the others to close their
  // readers and leave too.
  DML_sum_int(&mismatch);
  if (mismatch > 0) {
    if (rr != nullptr) LRL_close_read_record(rr);
    *status = Harl_FAIL_READ_COUNT;
    return nullptr;
  }
  HARL_SAY(4, "%s(%d): finished\n", myname, l->this_node);
  *status = Harl_OK;
  return rr;
}

// Takes over lrl_record_in and closes it. The result is always Harl_OK: a short read shows only in
// *nbytes, which counts for this node and has to be checked by the caller.
int Harl_read_field_data(Harl_Reader* r, LRL_RecordReader* lrl_record_in, int globaldata, Harl_put_fn put,
                         int count, size_t datum_size, int word_size, void* arg, DML_Checksum* checksum,
                         uint64_t* nbytes)
{
  static const char* const myname = "Harl_read_field_data";
  const int node = r->layout->this_node;
  if (globaldata == Harl_GLOBAL_DATA) {
    *nbytes = DML_global_in(lrl_record_in, put, count, datum_size, word_size, arg, r->layout, r->volfmt,
                            r->layout->broadcast_globaldata, checksum);
    HARL_SAY(4, "%s(%d): done with DML_global_in\n", myname, node);
  } else {
    *nbytes = DML_partition_in(lrl_record_in, put, count, datum_size, word_size, arg, r->layout, r->sites, r->volfmt,
                               r->serpar, checksum);
    HARL_SAY(4, "%s(%d): done with DML_partition_in\n", myname, node);
  }
  // A node with a null reader still takes part in the transfer above and has only the close to
  // skip.
  if (lrl_record_in != nullptr) LRL_close_read_record(lrl_record_in);
  HARL_SAY(4, "%s(%d): record closed\n", myname, node);
  return Harl_OK;
}

// Reads the next record whatever its type, without looking at read_state or at the record's
// metadata. The checksum and *nbytes are left as this node's own share.
int Harl_read_field(Harl_Reader* r, int globaldata, Harl_put_fn put, int count, size_t datum_size, int word_size,
                    void* arg, DML_Checksum* checksum, uint64_t* nbytes, const char** lime_type)
{
  *nbytes = 0;
  DML_checksum_init(checksum);
  int status = Harl_OK;
  LRL_RecordReader* rr = Harl_open_read_field(r, globaldata, datum_size, nullptr, 0, lime_type, &status);
  if (status != Harl_OK) return status;
  return Harl_read_field_data(r, rr, globaldata, put, count, datum_size, word_size, arg, checksum, nbytes);
}

// Needs read state 3 and moves to 4 on success; on failure the state stays as it was. The checksum
// and byte count are not yet combined over the nodes, which Harl_read_record_data does afterwards.
int Harl_generic_read_record_data(Harl_Reader* r, Harl_put_fn put, size_t datum_size, int word_size, void* arg,
                                  DML_Checksum* checksum, uint64_t* nbytes)
{
  static const char* const myname = "Harl_generic_read_record_data";
  const DML_Layout* l = r->layout;
  const Harl_RecordInfo* ri = &r->record_info;
  *nbytes = 0;
  DML_checksum_init(checksum);
  if (r->read_state != 3) {
    std::printf("%s(%d): Bad read state %d\n", myname, l->this_node, r->read_state);
    return Harl_FAIL_READ_STATE;
  }
  // Both factors are widened first so that the product is formed in 64 bits. A type size of 72
  // with a count of 4 requires a datum_size of 288.
  const uint64_t per_site = static_cast<uint64_t>(Harl_get_typesize(ri)) * static_cast<uint64_t>(Harl_get_datacount(ri));
  if (datum_size != per_site) {
    std::printf("%s(%d): requested byte count %llu disagrees with the record %d * %d\n", myname, l->this_node,
                static_cast<unsigned long long>(datum_size), Harl_get_typesize(ri), Harl_get_datacount(ri));
    if (is_master(r))
      std::printf("%s(%d): Record header says \n                         datatype %s globaltype %d \n"
                  "                         precision %s colors %d spins %d count %d\n",
                  myname, l->this_node, Harl_get_datatype(ri), Harl_get_globaldata(ri), Harl_get_precision(ri),
                  Harl_get_colors(ri), Harl_get_spins(ri), Harl_get_datacount(ri));
    return Harl_FAIL_READ_COUNT;
  }
  const int globaldata = Harl_get_globaldata(ri);
  int status = Harl_OK;
  const char* type = nullptr;
  LRL_RecordReader* rr = Harl_open_read_field(r, globaldata, datum_size, binary_types, 2, &type, &status);
  if (status != Harl_OK) return status;
  Harl_read_field_data(r, rr, globaldata, put, Harl_get_datacount(ri), datum_size, word_size, arg, checksum, nbytes);
  HARL_SAY(4, "%s(%d): done reading field\n", myname, l->this_node);
  // Holds this node's part only, until Harl_read_record_data replaces it with the combined
  // checksum.
  r->last_checksum = *checksum;
  if (is_master(r) && Harl_verbosity() >= 3)
    std::printf("%s(%d): Read field. datatype %s globaltype %d \n                         precision %s colors %d "
                "spins %d count %d\n",
                myname, l->this_node, Harl_get_datatype(ri), globaldata, Harl_get_precision(ri), Harl_get_colors(ri),
                Harl_get_spins(ri), Harl_get_datacount(ri));
  r->read_state = 4;
  return Harl_OK;
}

// Null is the normal result on nodes other than the master, so it signals an error only on the
// master. If the master fails after the state check, read_state stays 4 until check_checksum
// resets it.
Harl_ChecksumInfo* Harl_read_checksum(Harl_Reader* r)
{
  static const char* const myname = "Harl_read_checksum";
  const int node = r->layout->this_node;
  if (r->read_state != 4) {
    std::printf("%s(%d): Bad read state %d\n", myname, node, r->read_state);
    return nullptr;
  }
  if (!is_master(r)) {
    r->read_state = 0;
    return nullptr;
  }
  Harl_ChecksumInfo* ci = Harl_create_checksum_info(0, 0);
  if (ci == nullptr) return nullptr;
  // For other formats nothing is read and the info keeps the zero sums it was created with.
  if (r->format == Harl_FORMAT_NATIVE) {
    const char* const wanted[] = {Harl_LIME_CHECKSUM};
    uint64_t rec_size = 0;
    int status = 0;
    LRL_RecordReader* rr = Harl_find_record(r, wanted, 1, true, &rec_size, nullptr, &status);
    Harl_String* s = Harl_string_create();
    if (rr != nullptr) status = Harl_read_string_data(r, rr, s, rec_size);
    if (rr == nullptr || status != Harl_OK) {
      std::printf("%s(%d): Error reading checksum\n", myname, node);
      Harl_string_destroy(s);
      Harl_destroy_checksum_info(ci);
      return nullptr;
    }
    HARL_SAY(4, "%s(%d): checksum = %s\n", myname, node, s->string != nullptr ? s->string : "");
    const int err = Harl_decode_checksum_info(ci, s);
    Harl_string_destroy(s);
    if (err != 0) {
      std::printf("%s(%d): bad checksum record\n", myname, node);
      Harl_destroy_checksum_info(ci);
      return nullptr;
    }
  }
  r->read_state = 0;
  return ci;
}

// Wraps the computed sums in a Harl_ChecksumInfo so that both sides can be compared in the same
// form.
int Harl_compare_checksum(int this_node, const Harl_ChecksumInfo* checksum_info, const DML_Checksum* checksum)
{
  Harl_ChecksumInfo* found = Harl_create_checksum_info(checksum->suma, checksum->sumb);
  if (found == nullptr) return Harl_FAIL_MEMORY;
  const int status = Harl_compare_checksum_info(found, checksum_info, "Harl_compare_checksum", this_node);
  Harl_destroy_checksum_info(found);
  return status;
}

namespace {

// After the data of a record: its checksum record read (on the master) and,
// for a file of this library, compared with the checksum of the data.
// Every node ends before the next record.
int check_checksum(Harl_Reader* r)
{
  Harl_ChecksumInfo* ci = Harl_read_checksum(r);
  int status = Harl_OK;
  // Other nodes and foreign formats report Harl_OK here; the callers spread the master's verdict
  // with DML_agree_status.
  if (is_master(r) && r->format == Harl_FORMAT_NATIVE)
    status = ci != nullptr ? Harl_compare_checksum(r->layout->this_node, ci, &r->last_checksum)
                           : Harl_FAIL_CHECKSUM_INFO;
  Harl_destroy_checksum_info(ci);
  // Also covers the paths on which Harl_read_checksum returned early without changing the state.
  r->read_state = 0;
  return status;
}

} // namespace

int Harl_read_record_data(Harl_Reader* r, Harl_put_fn put, size_t datum_size, int word_size, void* arg)
{
  static const char* const myname = "Harl_read_record_data";
  const DML_Layout* l = r->layout;
  DML_Checksum checksum;
  uint64_t nbytes = 0;
  const int status = Harl_generic_read_record_data(r, put, datum_size, word_size, arg, &checksum, &nbytes);
  if (status != Harl_OK) return status;

  // Each node counted only its own bytes. With 256 sites of 144 bytes shared equally by two nodes,
  // 18432 and 18432 add up to 36864.
  DML_sum_uint64_t(&nbytes);
  // The whole volume is right even when the data are spread over several files, because nbytes is
  // now the total over all nodes.
  const uint64_t expect = Harl_get_globaldata(&r->record_info) == Harl_GLOBAL_DATA ? datum_size : l->volume * datum_size;
  // Must come before check_checksum, which compares the stored sums with r->last_checksum and
  // needs the value for the whole record there.
  DML_checksum_combine(&checksum);
  r->last_checksum = checksum;
  if (nbytes != expect) {
    std::printf("%s(%d): bytes read %llu != expected rec_size %llu\n", myname, l->this_node,
                static_cast<unsigned long long>(nbytes), static_cast<unsigned long long>(expect));
    // Skips the checksum so that the next record can still be read.
    r->read_state = 0;
    return Harl_FAIL_READ_COUNT;
  }
  const int checked = DML_agree_status(check_checksum(r));
  HARL_SAY(4, "%s(%d): done with Harl_read_record_data\n", myname, l->this_node);
  return checked;
}

// Starts a piecewise read. The open record and its partition reader stay in r->partial_rr and
// r->partial until Harl_close_read_field; read_state remains 3 until a datum has been read.
int Harl_init_read_field(Harl_Reader* r, int globaldata, size_t datum_size, const char* const* lime_types,
                         int ntypes, DML_Checksum* checksum, const char** lime_type)
{
  static const char* const myname = "Harl_init_read_field";
  if (r->read_state != 3) {
    std::printf("%s(%d): Bad read state %d\n", myname, r->layout->this_node, r->read_state);
    return Harl_FAIL_READ_STATE;
  }
  int status = Harl_OK;
  r->partial_rr = Harl_open_read_field(r, globaldata, datum_size, lime_types, ntypes, lime_type, &status);
  // The status is already common to all nodes here. Each kind of open failure, end of file and
  // size mismatch included, is returned as Harl_FAIL_OPEN_READ.
  if (status != Harl_OK) {
    std::printf("%s(%d): Harl_open_read_field failed\n", myname, r->layout->this_node);
    return Harl_FAIL_OPEN_READ;
  }
  r->partial = DML_partition_open_in(r->partial_rr, datum_size, 1, r->layout, r->sites, r->volfmt, r->serpar, checksum);
  if (r->partial == nullptr) {
    std::printf("%s(%d): Open record failed\n", myname, r->layout->this_node);
    status = Harl_FAIL_OPEN_READ;
  }
  status = DML_agree_status(status);
  // Reached on every node if one of them failed, so a node whose own open succeeded also releases
  // what it holds.
  if (status != Harl_OK) {
    DML_partition_close_in(r->partial);
    r->partial = nullptr;
    if (r->partial_rr != nullptr) LRL_close_read_record(r->partial_rr);
    r->partial_rr = nullptr;
  }
  HARL_SAY(4, "%s(%d): finished\n", myname, r->layout->this_node);
  return status;
}

int Harl_seek_read_field_datum(Harl_Reader* r, uint32_t rank, Harl_put_fn put, int count, size_t datum_size,
                               int word_size, void* arg)
{
  int status = Harl_OK;
  // A missing partition reader counts as a failed read instead of an early return, so this node
  // still joins the status agreement below.
  if (r->partial == nullptr ||
      DML_partition_sitedata_in(r->partial, put, rank, count, datum_size, word_size, arg, r->layout) != 0) {
    std::printf("%s(%d): DML error %d reading site datum\n", "Harl_seek_read_field_datum", r->layout->this_node, 1);
    status = Harl_FAIL_READ_COUNT;
  }
  status = DML_agree_status(status);
  // State 4 is what lets Harl_finish_read_field read the checksum. It is not tested on entry, so
  // further data can be read with more calls.
  if (status == Harl_OK) r->read_state = 4;
  return status;
}

int Harl_close_read_field(Harl_Reader* r, uint64_t* nbytes)
{
  // Copied before the partition reader is closed, since the checksum is reached through it.
  // Harl_finish_read_field works on this copy, so it has to be called after this method.
  if (r->partial != nullptr) r->last_checksum = *r->partial->checksum;
  *nbytes = DML_partition_close_in(r->partial);
  r->partial = nullptr;
  if (r->partial_rr != nullptr) LRL_close_read_record(r->partial_rr);
  r->partial_rr = nullptr;
  HARL_SAY(4, "Harl_close_read_field(%d): finished\n", r->layout->this_node);
  return Harl_OK;
}

int Harl_finish_read_field(Harl_Reader* r)
{
  // The copy saved at close covers only what this node read; the stored checksum is compared with
  // the combined one.
  DML_checksum_combine(&r->last_checksum);
  return DML_agree_status(check_checksum(r));
}
