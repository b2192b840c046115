/*
 * Takes a reader through the metadata in front of a record's data. read_state tells how far it has
 * got: 0 before the record, 1 after the private info, 2 after the user XML, 3 after the ILDG
 * records, when the data can be read. Only the master reads the file here; Harl_read_record_info
 * runs the three steps in order and broadcasts their results. Files of the ILDG alien format get a
 * built-in description and a fixed XML text instead of stored ones.
 */
#include "harl_io.h"

#include <cstring>

namespace {

bool is_master(const Harl_Reader* r)
{
  return r->layout->this_node == r->layout->master_io_node;
}

const char* const non_telvar_record = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NonTelvarRecord/>\n";

// On the master: the next record's metadata.
int master_read_private_record_info(Harl_Reader* r)
{
  static const char* const myname = "Harl_read_private_record_info";
  const int node = r->layout->this_node;
  if (r->format == Harl_FORMAT_ILDG_ALIEN) {
    // A foreign file's records are its binary records; there must be one more.
    const char* const wanted[] = {Harl_LIME_ILDG_BINARY_DATA, Harl_LIME_BINARY_DATA};
    // The search moves the file position to the binary record itself. Going back afterwards lets
    // the data step find the same record again.
    const off_t before = LRL_get_reader_pointer(r->lrl_file_in);
    uint64_t rec_size = 0;
    int status = 0;
    LRL_RecordReader* rr = Harl_find_record(r, wanted, 2, false, &rec_size, nullptr, &status);
    if (rr == nullptr) return status;
    LRL_close_read_record(rr);
    if (LRL_set_reader_pointer(r->lrl_file_in, before) != 0) return Harl_FAIL_SEEK;
    // An ildg_precision of 32 selects the F3 type with 72; any other value selects the D3 type
    // with 144.
    const bool single = r->ildg_precision == 32;
    Harl_RecordInfo* ri = Harl_create_record_info(Harl_FIELD_DATA, single ? "Fenn_F3_ColorMatrix" : "Fenn_D3_ColorMatrix",
                                                  single ? "F" : "D", 3, 0, single ? 72 : 144, 4);
    if (ri == nullptr) return Harl_FAIL_MEMORY;
    r->record_info = *ri;
    Harl_destroy_record_info(ri);
    return Harl_OK;
  }
  const char* const wanted[] = {Harl_LIME_PRIVATE_RECORD_XML};
  uint64_t rec_size = 0;
  int status = 0;
  LRL_RecordReader* rr = Harl_find_record(r, wanted, 1, false, &rec_size, nullptr, &status);
  if (rr == nullptr) return status;
  Harl_String* s = Harl_string_create();
  status = Harl_read_string_data(r, rr, s, rec_size);
  if (status == Harl_OK) {
    HARL_SAY(4, "%s(%d): private XML = \"%s\"\n", myname, node, s->string);
    Harl_RecordInfo* ri = Harl_create_record_info(0, "", "", 0, 0, 0, 0);
    if (ri == nullptr) {
      status = Harl_FAIL_MEMORY;
    } else {
      if (Harl_decode_record_info(ri, s) != 0) status = Harl_FAIL_RECORD_HEADER;
      // Copied even when decoding failed, but the error status then keeps read_state at 0, so the
      // values are not taken as a valid record.
      r->record_info = *ri;
      Harl_destroy_record_info(ri);
    }
  }
  Harl_string_destroy(s);
  return status;
}

// On the master: the caller's record XML. A record without one gets an
// empty text, and the reader stays before the record that came instead.
int master_read_user_record_info(Harl_Reader* r)
{
  const char* const wanted[] = {Harl_LIME_RECORD_XML};
  uint64_t rec_size = 0;
  int status = 0;
  LRL_RecordReader* rr = Harl_find_record(r, wanted, 1, true, &rec_size, nullptr, &status);
  if (rr == nullptr) {
    if (status == Harl_RECORD_MISSING) {
      // The empty text is still a string, with length 1 for its terminator, and differs from a
      // string that was never set.
      Harl_string_set(r->record_xml, "");
      return Harl_OK;
    }
    std::printf("%s(%d): Error reading user record XML\n", "Harl_read_user_record_info", r->layout->this_node);
    return status;
  }
  return Harl_read_string_data(r, rr, r->record_xml, rec_size);
}

// On the master of a native file: the ILDG records between the record XML
// and the data.
int master_read_ildg_records(Harl_Reader* r)
{
  static const char* const myname = "Harl_read_ILDG_LFN";
  HARL_SAY(4, "%s(%d): looking for ILDG LFN \n", myname, r->layout->this_node);
  const char* const wanted[] = {Harl_LIME_ILDG_FORMAT, Harl_LIME_ILDG_DATA_LFN};
  // Accepts the two record types in either order. The normal way out is Harl_RECORD_MISSING, when
  // a record of another kind, such as the data, comes next.
  for (;;) {
    uint64_t rec_size = 0;
    int status = 0;
    const char* type = nullptr;
    LRL_RecordReader* rr = Harl_find_record(r, wanted, 2, true, &rec_size, &type, &status);
    if (rr == nullptr) return status == Harl_RECORD_MISSING ? Harl_OK : status;
    HARL_SAY(4, "%s(%d): found LIME type %s\n", myname, r->layout->this_node, type);
    if (std::strcmp(type, Harl_LIME_ILDG_FORMAT) == 0) {
      r->ildgstyle = 1;
      // Only the presence of the format record matters here, so it is closed without reading its
      // content.
      if (LRL_close_read_record(rr) != 0) return Harl_FAIL_SKIP;
      continue;
    }
    status = Harl_read_string_data(r, rr, r->ildgLFN, rec_size);
    if (status != Harl_OK) {
      std::printf("%s(%d): Error reading ILDG LFN\n", myname, r->layout->this_node);
      return status;
    }
    HARL_SAY(4, "%s(%d): ILDG LFN = \"%s\"\n", myname, r->layout->this_node, r->ildgLFN->string);
  }
}

} // namespace

int Harl_read_private_record_info(Harl_Reader* r, Harl_RecordInfo* record_info)
{
  // In a later state the stored info is returned without touching the file. On nodes other than
  // the master the state advances without a read, and r->record_info becomes valid there only with
  // the broadcast in Harl_read_record_info.
  if (r->read_state == 0) {
    // The text of the previous record is dropped, so nothing of it can be taken for this record's.
    Harl_string_destroy(r->record_xml);
    r->record_xml = Harl_string_create();
    const int status = is_master(r) ? master_read_private_record_info(r) : Harl_OK;
    if (status != Harl_OK) return status;
    r->read_state = 1;
  }
  *record_info = r->record_info;
  return Harl_OK;
}

int Harl_read_user_record_info(Harl_Reader* r, Harl_String* xml_record)
{
  if (r->read_state == 1) {
    int status = Harl_OK;
    // Every node can set this fixed text itself, since nothing has to come from the file.
    if (r->format == Harl_FORMAT_ILDG_ALIEN)
      Harl_string_set(r->record_xml, non_telvar_record);
    else if (is_master(r))
      status = master_read_user_record_info(r);
    if (status != Harl_OK) return status;
    HARL_SAY(4, "%s(%d): user XML = \"%s\"\n", "Harl_read_user_record_info", r->layout->this_node,
             r->record_xml->string != nullptr ? r->record_xml->string : "");
    r->read_state = 2;
  }
  if (xml_record != nullptr) Harl_string_copy(xml_record, r->record_xml);
  return Harl_OK;
}

int Harl_read_ILDG_LFN(Harl_Reader* r)
{
  // In any state but 2 this does nothing and still reports success.
  if (r->read_state != 2) return Harl_OK;
  // These nodes have nothing to read but must reach state 3 with the master, or the data step
  // would refuse them.
  if (!is_master(r) || r->format == Harl_FORMAT_ILDG_ALIEN) {
    HARL_SAY(4, "Currently not grokking ILDG LFN from non Telvar produced files\n");
  } else {
    const int status = master_read_ildg_records(r);
    if (status != Harl_OK) return status;
  }
  r->read_state = 3;
  return Harl_OK;
}

int Harl_read_record_info(Harl_Reader* r, Harl_RecordInfo* record_info, Harl_String* xml_record)
{
  static const char* const myname = "Harl_read_record_info";
  const DML_Layout* l = r->layout;
  // Holds until the checksum step has set the state back to 0, so the metadata can be asked for
  // again before or after the data are read.
  if (r->read_state != 0) {
    // The metadata of the current record again, without reading.
    *record_info = r->record_info;
    if (xml_record != nullptr) Harl_string_copy(xml_record, r->record_xml);
    return Harl_OK;
  }
  // Each step's status is agreed before the next; a failure leaves every
  // node before the record, in read state 0.
  auto fail = [r](int status) {
    // Nodes other than the master advance without reading. If the master fails in the first step
    // it is still at 0 while they are at 1, so all are set back together.
    r->read_state = 0;
    return status;
  };
  int status = DML_agree_status(Harl_read_private_record_info(r, record_info));
  if (status != Harl_OK) return fail(status);
  // Sent as raw bytes, so Harl_RecordInfo must keep its contents inside the struct; a pointer
  // member would mean nothing on another node.
  if (DML_broadcast_bytes(&r->record_info, sizeof r->record_info, l->this_node, l->master_io_node) != 0)
    return fail(DML_agree_status(Harl_FAIL_OPEN_READ));
  HARL_SAY(4, "%s(%d): Done broadcasting private record info\n", myname, l->this_node);

  // Passes null because the caller's copy is made at the end, once the text has reached every
  // node.
  status = Harl_read_user_record_info(r, nullptr);
  if (status == Harl_OK) status = Harl_broadcast_string(r, r->record_xml);
  if ((status = DML_agree_status(status)) != Harl_OK) return fail(status);
  HARL_SAY(4, "%s(%d): Done broadcasting user record info \"%s\"\n", myname, l->this_node,
           r->record_xml->string != nullptr ? r->record_xml->string : "");

  if ((status = DML_agree_status(Harl_read_ILDG_LFN(r))) != Harl_OK) return fail(status);
  if (DML_broadcast_bytes(&r->ildgstyle, sizeof r->ildgstyle, l->this_node, l->master_io_node) != 0 ||
      Harl_broadcast_string(r, r->ildgLFN) != Harl_OK)
    return fail(DML_agree_status(Harl_FAIL_OPEN_READ));
  HARL_SAY(4, "%s(%d): Finished\n", myname, l->this_node);
  *record_info = r->record_info;
  if (xml_record != nullptr) Harl_string_copy(xml_record, r->record_xml);
  return Harl_OK;
}
