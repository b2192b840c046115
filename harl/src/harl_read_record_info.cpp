#include "harl_io.h"

#include <cstring>

namespace {

bool is_master(const Harl_Reader* r)
{
  return r->layout->this_node == r->layout->master_io_node;
}

const char* const non_telvar_record = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NonTelvarRecord/>\n";

// On the master: the next record's metadata.
int read_private_record_info(Harl_Reader* r)
{
  static const char* const myname = "Harl_read_private_record_info";
  const int node = r->layout->this_node;
  if (r->format == Harl_FORMAT_ILDG_ALIEN) {
    // A foreign file's records are its binary records; there must be one more.
    const char* const wanted[] = {Harl_LIME_ILDG_BINARY_DATA, Harl_LIME_BINARY_DATA};
    const off_t before = LRL_get_reader_pointer(r->lrl_file_in);
    uint64_t rec_size = 0;
    int status = 0;
    LRL_RecordReader* rr = Harl_find_record(r, wanted, 2, false, &rec_size, nullptr, &status);
    if (rr == nullptr) return status;
    LRL_close_read_record(rr);
    if (LRL_set_reader_pointer(r->lrl_file_in, before) != 0) return Harl_FAIL_SEEK;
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
      r->record_info = *ri;
      Harl_destroy_record_info(ri);
    }
  }
  Harl_string_destroy(s);
  return status;
}

// On the master: the caller's record XML. A record without one gets an
// empty text, and the reader stays before the record that came instead.
int read_user_record_info(Harl_Reader* r)
{
  if (r->format == Harl_FORMAT_ILDG_ALIEN) {
    Harl_string_set(r->record_xml, non_telvar_record);
    return Harl_OK;
  }
  const char* const wanted[] = {Harl_LIME_RECORD_XML};
  uint64_t rec_size = 0;
  int status = 0;
  LRL_RecordReader* rr = Harl_find_record(r, wanted, 1, true, &rec_size, nullptr, &status);
  if (rr == nullptr) {
    if (status == Harl_RECORD_MISSING) {
      Harl_string_set(r->record_xml, "");
      return Harl_OK;
    }
    std::printf("%s(%d): Error reading user record XML\n", "Harl_read_user_record_info", r->layout->this_node);
    return status;
  }
  return Harl_read_string_data(r, rr, r->record_xml, rec_size);
}

// On the master: the ILDG records between the record XML and the data.
int read_ildg_records(Harl_Reader* r)
{
  static const char* const myname = "Harl_read_ILDG_LFN";
  if (r->format == Harl_FORMAT_ILDG_ALIEN) {
    HARL_SAY(4, "Currently not grokking ILDG LFN from non Telvar produced files\n");
    return Harl_OK;
  }
  HARL_SAY(4, "%s(%d): looking for ILDG LFN \n", myname, r->layout->this_node);
  const char* const wanted[] = {Harl_LIME_ILDG_FORMAT, Harl_LIME_ILDG_DATA_LFN};
  for (;;) {
    uint64_t rec_size = 0;
    int status = 0;
    const char* type = nullptr;
    LRL_RecordReader* rr = Harl_find_record(r, wanted, 2, true, &rec_size, &type, &status);
    if (rr == nullptr) return status == Harl_RECORD_MISSING ? Harl_OK : status;
    HARL_SAY(4, "%s(%d): found LIME type %s\n", myname, r->layout->this_node, type);
    if (std::strcmp(type, Harl_LIME_ILDG_FORMAT) == 0) {
      r->ildgstyle = 1;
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

int Harl_read_record_info(Harl_Reader* r, Harl_RecordInfo* record_info, Harl_String* xml_record)
{
  static const char* const myname = "Harl_read_record_info";
  const DML_Layout* l = r->layout;
  if (r->read_state != 0) {
    // The metadata of the current record again, without reading.
    *record_info = r->record_info;
    if (xml_record != nullptr) Harl_string_copy(xml_record, r->record_xml);
    return Harl_OK;
  }
  Harl_string_destroy(r->record_xml);
  r->record_xml = Harl_string_create();
  int status = is_master(r) ? read_private_record_info(r) : Harl_OK;
  if ((status = DML_agree_status(status)) != Harl_OK) return status;
  if (DML_broadcast_bytes(&r->record_info, sizeof r->record_info, l->this_node, l->master_io_node) != 0)
    return DML_agree_status(Harl_FAIL_OPEN_READ);
  HARL_SAY(4, "%s(%d): Done broadcasting private record info\n", myname, l->this_node);
  r->read_state = 1;

  status = is_master(r) ? read_user_record_info(r) : Harl_OK;
  if (status == Harl_OK) status = Harl_broadcast_string(r, r->record_xml);
  if ((status = DML_agree_status(status)) != Harl_OK) return status;
  HARL_SAY(4, "%s(%d): Done broadcasting user record info \"%s\"\n", myname, l->this_node,
           r->record_xml->string != nullptr ? r->record_xml->string : "");
  r->read_state = 2;

  status = is_master(r) ? read_ildg_records(r) : Harl_OK;
  if ((status = DML_agree_status(status)) != Harl_OK) return status;
  if (DML_broadcast_bytes(&r->ildgstyle, sizeof r->ildgstyle, l->this_node, l->master_io_node) != 0 ||
      Harl_broadcast_string(r, r->ildgLFN) != Harl_OK)
    return DML_agree_status(Harl_FAIL_OPEN_READ);
  HARL_SAY(4, "%s(%d): Finished\n", myname, l->this_node);
  r->read_state = 3;
  *record_info = r->record_info;
  if (xml_record != nullptr) Harl_string_copy(xml_record, r->record_xml);
  return Harl_OK;
}
