/*
 * Writes a record of lattice or global data, with the metadata around it, from a set of nodes that
 * work in step. On the whole-record path, Harl_write lets the master write the XML and ILDG
 * records, then moves the binary data, and checks the summed byte count before a checksum record
 * ends the message. The piecewise path opens a field, writes one datum per call and closes it,
 * keeping its state in w->partial and w->partial_rw between calls. Statuses are agreed between the
 * nodes at set points, so all nodes must make these calls in the same order.
 */
#include "harl_io.h"

#include <cstring>

namespace {

bool is_master(const Harl_Writer* w)
{
  return w->layout->this_node == w->layout->master_io_node;
}

// ILDG precision of a gauge-field record, or 0 when the record is not one.
int ildg_precision(const Harl_Writer* w, const Harl_RecordInfo* ri)
{
  // Both counts must be 4 before the type string matters: a ColorMatrix record with datacount 1
  // gives 0 whatever its precision.
  if (Harl_get_datacount(ri) != 4 || w->layout->latdim != 4) return 0;
  const char* type = Harl_get_datatype(ri);
  if (std::strcmp(type, "Fenn_F3_ColorMatrix") == 0) return 32;
  if (std::strcmp(type, "Fenn_D3_ColorMatrix") == 0) return 64;
  return 0;
}

} // namespace

// Returns a null writer with status Harl_OK on a node that has no file or no part in the record,
// so callers must judge by the status and not by the pointer. The caller owns a non-null writer
// and gives it up through LRL_close_write_record.
LRL_RecordWriter* Harl_open_write_field(Harl_Writer* w, int msg_begin, int msg_end, int globaldata,
                                        size_t datum_size, const char* lime_type, int* takes_part, int* status)
{
  static const char* const myname = "Harl_open_write_field";
  const DML_Layout* l = w->layout;
  const bool master = is_master(w);
  uint64_t rec_size = 0;
  if (globaldata == Harl_GLOBAL_DATA) {
    rec_size = datum_size;
    HARL_SAY(4, "%s(%d): global data: size %llu\n", myname, l->this_node, static_cast<unsigned long long>(rec_size));
  } else {
    // In serial mode the header describes this node's own file, so only its I/O sites count. In
    // parallel mode one header covers the whole lattice: 256 sites of 576 bytes give a rec_size of
    // 147456 on each node.
    const uint64_t nsites = w->serpar == Harl_SERIAL ? w->sites->number_of_io_sites : l->volume;
    rec_size = nsites * datum_size;
    HARL_SAY(4, "%s(%d): field data: sites %llu datum %llu\n", myname, l->this_node,
             static_cast<unsigned long long>(nsites), static_cast<unsigned long long>(datum_size));
  }
  *takes_part = globaldata == Harl_FIELD_DATA || master ? 1 : 0;
  *status = Harl_OK;
  // Field data involves all nodes, even one without a file, which keeps takes_part at 1 and a null
  // writer. Global data involves the master alone.
  LRL_RecordWriter* rw = nullptr;
  if (w->lrl_file_out != nullptr && *takes_part) {
    // A serial node heads its own file, but a parallel file is shared and must get its header
    // once, from the master. The other nodes take a bare writer from LRL_create_record_writer,
    // which writes nothing.
    if (w->serpar == Harl_SERIAL || master) {
      HARL_SAY(4, "%s(%d): calling LRL_open_write_record size %llu\n", myname, l->this_node,
               static_cast<unsigned long long>(rec_size));
      rw = LRL_open_write_record(w->lrl_file_out, msg_begin, msg_end, rec_size, lime_type);
      if (rw == nullptr) *status = Harl_FAIL_OPEN_WRITE;
    } else if (globaldata == Harl_FIELD_DATA) {
      HARL_SAY(4, "%s(%d): calling LRL_create_record_header\n", myname, l->this_node);
      rw = LRL_create_record_writer(w->lrl_file_out);
      if (rw == nullptr) *status = Harl_FAIL_OPEN_WRITE;
    }
  } else {
    HARL_SAY(4, "%s(%d): skipping LRL_open_write_record\n", myname, l->this_node);
  }
  *status = DML_agree_status(*status);
  // Entered only after the agreement above, so that no node starts the synchronization while
  // another has failed to open its record. Global data needs none because a single node writes it.
  if (*status == Harl_OK && w->serpar == Harl_PARALLEL && globaldata == Harl_FIELD_DATA) {
    HARL_SAY(4, "%s(%d): Doing parallel write sync\n", myname, l->this_node);
    if (DML_synchronize_out(rw, w->layout) != 0) {
      std::printf("%s(%d): DML_synchronize returns error\n", myname, l->this_node);
      *status = Harl_FAIL_OPEN_WRITE;
    }
  }
  // The agreed status can be a failure on a node whose own open succeeded. Closing here frees that
  // writer, so a failed call leaves the caller nothing to release.
  if (*status != Harl_OK && rw != nullptr) {
    LRL_close_write_record(rw);
    rw = nullptr;
  }
  HARL_SAY(4, "%s(%d): finished\n", myname, l->this_node);
  return rw;
}

// Moves the data and then closes the record, which frees lrl_record_out even when the close fails;
// the caller must not touch it again. The status reports only the close: a short write shows up in
// *nbytes, which Harl_write compares with the expected size.
int Harl_write_field_data(Harl_Writer* w, LRL_RecordWriter* lrl_record_out, int globaldata, Harl_get_fn get,
                          int count, size_t datum_size, int word_size, void* arg, DML_Checksum* checksum,
                          uint64_t* nbytes)
{
  HARL_SAY(4, "%s(%d): starting DML call\n", "Harl_write_field_data", w->layout->this_node);
  if (globaldata == Harl_GLOBAL_DATA)
    *nbytes = DML_global_out(lrl_record_out, get, count, datum_size, word_size, arg, w->layout, w->volfmt, checksum);
  else
    *nbytes = DML_partition_out(lrl_record_out, get, count, datum_size, word_size, arg, w->layout, w->sites,
                                w->volfmt, w->serpar, checksum);
  // A node that takes part without a file has a null writer and nothing to close.
  if (lrl_record_out != nullptr && LRL_close_write_record(lrl_record_out) != 0) {
    std::printf("%s(%d): error closing the binary data record\n", "Harl_write_field_data", w->layout->this_node);
    return Harl_FAIL_CLOSE;
  }
  return Harl_OK;
}

// Opens, writes and closes one binary record in a single collective call. The checksum and *nbytes
// it hands back are this node's share, not totals.
int Harl_write_field(Harl_Writer* w, int msg_begin, int msg_end, int globaldata, Harl_get_fn get, int count,
                     size_t datum_size, int word_size, void* arg, DML_Checksum* checksum, uint64_t* nbytes,
                     const char* lime_type)
{
  int takes_part = 0;
  int status = Harl_OK;
  LRL_RecordWriter* rw =
      Harl_open_write_field(w, msg_begin, msg_end, globaldata, datum_size, lime_type, &takes_part, &status);
  *nbytes = 0;
  // Reset before the status test, so an early return or a node that takes no part still yields
  // zero bytes and an initial checksum. Harl_write later sums the bytes over the nodes and relies
  // on that.
  DML_checksum_init(checksum);
  if (status != Harl_OK) return status;
  if (takes_part) status = Harl_write_field_data(w, rw, globaldata, get, count, datum_size, word_size, arg, checksum, nbytes);
  // A record that failed to close on one node fails on all.
  return DML_agree_status(status);
}

// Writes the records that precede the binary data and settles the message flags for it. There is
// no early return before the broadcast, because each node must reach it whatever its own status.
int Harl_write_record_info(Harl_Writer* w, Harl_RecordInfo* ri, size_t datum_size, int /*word_size*/,
                           Harl_String* xml_record, int* msg_begin, int* msg_end)
{
  static const char* const myname = "Harl_write_record_info";
  const DML_Layout* l = w->layout;
  const bool master = is_master(w);
  // Widened before the multiplication, so that a large type size times datacount cannot overflow
  // int.
  const uint64_t per_site = static_cast<uint64_t>(Harl_get_typesize(ri)) * static_cast<uint64_t>(Harl_get_datacount(ri));
  int status = Harl_OK;
  if (datum_size != per_site) {
    std::printf("%s(%d): bytes per site mismatch %llu != %d * %d\n", myname, l->this_node,
                static_cast<unsigned long long>(datum_size), Harl_get_typesize(ri), Harl_get_datacount(ri));
    status = Harl_FAIL_WRITE_COUNT;
  }
  *msg_begin = 1;
  *msg_end = 0;
  // After a size mismatch the master writes nothing, yet still goes on to the broadcast below.
  if (master && status == Harl_OK) {
    Harl_String* s = Harl_string_create();
    // A record XML cut by its buffer would be written as if whole.
    status = Harl_encode_record_info(s, ri);
    if (status == Harl_OK) status = Harl_write_string(w, *msg_begin, *msg_end, s, Harl_LIME_PRIVATE_RECORD_XML);
    if (status != Harl_OK) std::printf("%s(%d): Error writing private record XML\n", myname, l->this_node);
    HARL_SAY(3, "%s(%d): private record XML = \"%s\"\n", myname, l->this_node, s->string != nullptr ? s->string : "");
    Harl_string_destroy(s);
    *msg_begin = 0;
    // Once the private XML has opened the message, later records carry msg_begin 0. The user XML
    // follows only if the private one was written.
    if (status == Harl_OK) {
      status = Harl_write_string(w, 0, 0, xml_record, Harl_LIME_RECORD_XML);
      if (status != Harl_OK) std::printf("%s(%d): Error writing user record XML\n", myname, l->this_node);
      HARL_SAY(4, "%s(%d): user record XML = \"%s\"\n", myname, l->this_node,
               xml_record != nullptr && xml_record->string != nullptr ? xml_record->string : "");
    }
  }
  // In the shared file the master has already begun the message, so the binary record continues it
  // on all nodes. In serial mode Harl_write_record_data resets the flags for the other nodes.
  if (w->serpar == Harl_PARALLEL) *msg_begin = 0;

  // The master decides whether the record is an ILDG gauge record; every
  // node takes its verdict, so that the binary records of all volume files
  // are labelled alike.
  int precision = master && w->ildgstyle ? ildg_precision(w, ri) : 0;
  // Holds the style flag and the precision together, so that one broadcast replaces both on the
  // other nodes. A double-precision gauge record sends {ildgstyle, 64}.
  int ildg[2] = {w->ildgstyle, precision};
  if (master && w->ildgstyle && precision == 0 && status == Harl_OK) {
    ildg[0] = 0;
    HARL_SAY(1,
             "%s(%d): ILDG format not supported for datatype %s and datacount %d and dimension %d.  ILDG format "
             "cancelled.\n",
             myname, l->this_node, Harl_get_datatype(ri), Harl_get_datacount(ri), l->latdim);
  }
  if (DML_broadcast_bytes(ildg, sizeof ildg, l->this_node, l->master_io_node) != 0 && status == Harl_OK)
    status = Harl_FAIL_WRITE_COUNT;
  // Stored in the writer because Harl_write_record_data picks the LIME type from it. A cancelled
  // style stays cancelled for later records of this writer.
  w->ildgstyle = ildg[0];
  precision = ildg[1];
  // From here on only the master writes. The precision is 32 or 64 at this point, since a 0 would
  // have cleared the style above.
  if (status != Harl_OK || !master || !w->ildgstyle) return status;

  Harl_IldgFormatInfo* fi = Harl_create_ildg_format_info(precision, l->latsize);
  Harl_String* s = Harl_string_create();
  status = Harl_encode_ILDG_format_info(s, fi);
  Harl_destroy_ildg_format_info(fi);
  if (status == Harl_OK) status = Harl_write_string(w, 0, 0, s, Harl_LIME_ILDG_FORMAT);
  Harl_string_destroy(s);
  if (status != Harl_OK) {
    std::printf("%s(%d): Error writing ILDG format record\n", myname, l->this_node);
    return status;
  }
  if (w->ildgLFN != nullptr) {
    status = Harl_write_string(w, 0, 0, w->ildgLFN, Harl_LIME_ILDG_DATA_LFN);
    if (status != Harl_OK) {
      std::printf("%s(%d): Error writing ILDG LFN record\n", myname, l->this_node);
      return status;
    }
    HARL_SAY(3, "%s(%d): LFN = \"%s\"\n", myname, l->this_node,
             w->ildgLFN->string != nullptr ? w->ildgLFN->string : "");
  }
  return Harl_OK;
}

// Must follow Harl_write_record_info, which sets both the message flags and w->ildgstyle used
// here.
int Harl_write_record_data(Harl_Writer* w, Harl_RecordInfo* ri, Harl_get_fn get, size_t datum_size, int word_size,
                           void* arg, DML_Checksum* checksum, uint64_t* nbytes, int* msg_begin, int* msg_end)
{
  static const char* const myname = "Harl_write_record_data";
  const DML_Layout* l = w->layout;
  if (!is_master(w) && w->serpar == Harl_SERIAL) {
    // Such a node writes this record alone into its own file.
    *msg_begin = 1;
    *msg_end = 1;
  }
  const char* type = w->ildgstyle ? Harl_LIME_ILDG_BINARY_DATA : Harl_LIME_BINARY_DATA;
  const int status = Harl_write_field(w, *msg_begin, *msg_end, Harl_get_globaldata(ri), get, Harl_get_datacount(ri),
                                      datum_size, word_size, arg, checksum, nbytes, type);
  if (status != Harl_OK) {
    std::printf("%s(%d): Error writing field data\n", myname, l->this_node);
    return status;
  }
  HARL_SAY(4, "%s(%d): wrote field\n", myname, l->this_node);
  // This is still the node's own checksum; Harl_write replaces it with the combined one.
  w->last_checksum = *checksum;
  return Harl_OK;
}

// Writes with msg_end 1, closing the message that the private XML began. Other nodes return
// Harl_OK at once, so a caller must agree on the status to learn of a failure on the master.
int Harl_write_checksum(Harl_Writer* w, const DML_Checksum* checksum)
{
  if (!is_master(w)) return Harl_OK;
  Harl_ChecksumInfo* ci = Harl_create_checksum_info(checksum->suma, checksum->sumb);
  Harl_String* s = Harl_string_create();
  int status = Harl_encode_checksum_info(s, ci);
  Harl_destroy_checksum_info(ci);
  if (status == Harl_OK) status = Harl_write_string(w, 0, 1, s, Harl_LIME_CHECKSUM);
  Harl_string_destroy(s);
  if (status != Harl_OK) std::printf("%s(%d): Error writing checksum\n", "Harl_write_checksum", w->layout->this_node);
  return status;
}

int Harl_generic_write(Harl_Writer* w, Harl_RecordInfo* record_info, Harl_String* xml_record, Harl_get_fn get,
                       size_t datum_size, int word_size, void* arg, DML_Checksum* checksum, uint64_t* nbytes,
                       int* msg_begin, int* msg_end)
{
  *nbytes = 0;
  DML_checksum_init(checksum);
  // The data movement is collective: no node starts it when any node
  // failed to write the metadata.
  int status = Harl_write_record_info(w, record_info, datum_size, word_size, xml_record, msg_begin, msg_end);
  if ((status = DML_agree_status(status)) != Harl_OK) return status;
  return Harl_write_record_data(w, record_info, get, datum_size, word_size, arg, checksum, nbytes, msg_begin,
                                msg_end);
}

// Returns the same kind of status on all nodes, but only after the totals are checked: data that
// came out short never gets a checksum record.
int Harl_write(Harl_Writer* w, Harl_RecordInfo* record_info, Harl_String* xml_record, Harl_get_fn get,
               size_t datum_size, int word_size, void* arg)
{
  static const char* const myname = "Harl_write";
  const DML_Layout* l = w->layout;
  int msg_begin = 1;
  int msg_end = 0;
  DML_Checksum checksum;
  uint64_t nbytes = 0;
  int status = Harl_generic_write(w, record_info, xml_record, get, datum_size, word_size, arg, &checksum, &nbytes,
                                  &msg_begin, &msg_end);
  if (status != Harl_OK) return status;

  // Each node has checksummed and counted only its own share, so both are merged before use. For
  // 256 sites of 576 bytes the counts must add up to 147456; for global data the total is just
  // datum_size, since only the master wrote.
  DML_checksum_combine(&checksum);
  w->last_checksum = checksum;
  DML_sum_uint64_t(&nbytes);
  const uint64_t expect =
      Harl_get_globaldata(record_info) == Harl_GLOBAL_DATA ? datum_size : l->volume * datum_size;
  if (nbytes != expect) {
    // The checksum record is not written: the record's data are not good.
    std::printf("%s(%d): bytes written %llu != expected rec_size %llu\n", myname, l->this_node,
                static_cast<unsigned long long>(nbytes), static_cast<unsigned long long>(expect));
    return Harl_FAIL_WRITE_COUNT;
  }
  status = DML_agree_status(Harl_write_checksum(w, &w->last_checksum));
  if (is_master(w) && Harl_verbosity() >= 3) {
    std::printf("%s(%d): Wrote field. datatype %s globaltype %d \n              precision %s colors %d spins %d "
                "count %d\n",
                myname, l->this_node, Harl_get_datatype(record_info), Harl_get_globaldata(record_info),
                Harl_get_precision(record_info), Harl_get_colors(record_info), Harl_get_spins(record_info),
                Harl_get_datacount(record_info));
    std::printf("%s(%d): checksums %0x %0x\n", myname, l->this_node, w->last_checksum.suma, w->last_checksum.sumb);
  }
  return status;
}

// Starts a piecewise write. On success w->partial and w->partial_rw stay set until
// Harl_close_write_field; w->partial_rw may be null on a node without a file.
int Harl_init_write_field(Harl_Writer* w, int msg_begin, int msg_end, int globaldata, size_t datum_size,
                          DML_Checksum* checksum, const char* lime_type)
{
  static const char* const myname = "Harl_init_write_field";
  int takes_part = 0;
  int status = Harl_OK;
  w->partial_rw =
      Harl_open_write_field(w, msg_begin, msg_end, globaldata, datum_size, lime_type, &takes_part, &status);
  if (status != Harl_OK) return status;
  w->partial = DML_partition_open_out(w->partial_rw, datum_size, 1, w->layout, w->sites, w->volfmt, w->serpar, checksum);
  if (w->partial == nullptr) {
    std::printf("%s(%d): Open record failed\n", myname, w->layout->this_node);
    status = Harl_FAIL_OPEN_WRITE;
  }
  // One node's failure must undo the open on all of them, or the others would keep a half-open
  // record. Hence the cleanup tests the agreed status and not the local one.
  status = DML_agree_status(status);
  if (status != Harl_OK) {
    DML_partition_close_out(w->partial);
    w->partial = nullptr;
    if (w->partial_rw != nullptr) LRL_close_write_record(w->partial_rw);
    w->partial_rw = nullptr;
  }
  HARL_SAY(4, "%s(%d): finished\n", myname, w->layout->this_node);
  return status;
}

// Each call ends in an agreement, so all nodes must make the same number of calls, including those
// whose own part fails. Calling it with no open field is reported as a failed write.
int Harl_seek_write_field_datum(Harl_Writer* w, uint32_t rank, Harl_get_fn get, int count, size_t datum_size,
                                int word_size, void* arg)
{
  int status = Harl_OK;
  if (w->partial == nullptr ||
      DML_partition_sitedata_out(w->partial, get, rank, count, datum_size, word_size, arg, w->layout) != 0) {
    std::printf("%s(%d): Error writing site datum\n", "Harl_seek_write_site_data", w->layout->this_node);
    status = Harl_FAIL_WRITE_COUNT;
  }
  return DML_agree_status(status);
}

int Harl_close_write_field(Harl_Writer* w, uint64_t* nbytes)
{
  // The checksum is reached through w->partial, so it is copied out before that is closed and
  // dropped.
  if (w->partial != nullptr) w->last_checksum = *w->partial->checksum;
  *nbytes = DML_partition_close_out(w->partial);
  w->partial = nullptr;
  int status = Harl_OK;
  if (w->partial_rw != nullptr && LRL_close_write_record(w->partial_rw) != 0) {
    std::printf("%s(%d): error closing the binary data record\n", "Harl_close_write_field", w->layout->this_node);
    status = Harl_FAIL_CLOSE;
  }
  // Cleared even after a failed close, because LRL_close_write_record has freed the writer either
  // way.
  w->partial_rw = nullptr;
  HARL_SAY(4, "Harl_close_write_field(%d): finished\n", w->layout->this_node);
  return DML_agree_status(status);
}
