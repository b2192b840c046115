// The single steps of the writer and the reader, called one by one through
// the public step interface: files read step by step give the data and
// checksums that the whole operations give, the record-access steps walk a
// file's records, and the buffered record access moves sites in the chunks
// and places it promises.

#include "harl_steps.h"
#include "harl_io_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace harl_test;

const int lat[4] = {4, 4, 4, 8};

// The parameter is the volume format. The scratch directory is a member, so it is made before
// SetUp runs and removed after the test body, and both of these synchronise the nodes.
class HarlSteps : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override { set_layout_for_nodes(lat); }
  ScratchDir dir;
};

bool master() { return this_node() == DML_master_io_node(); }

// The master's record info on every node, as the whole read gives it.
void share_record_info(Harl_Reader* r, Harl_RecordInfo* ri)
{
  // Only the struct's own bytes are sent, and every node must make the call. Storing the result in
  // the reader comes second, so that each node's reader gets the master's values and not its own
  // empty ones.
  DML_broadcast_bytes(ri, sizeof *ri, this_node(), DML_master_io_node());
  Harl_set_record_info(r, ri);
}

std::string text_of(Harl_String* s)
{
  // A string without a buffer counts as empty, because building a std::string from a null pointer
  // is undefined.
  return Harl_string_ptr(s) != nullptr ? Harl_string_ptr(s) : "";
}

// Opening goes in a fixed order: the master's open, the broadcast of what it learned about the
// file, the other nodes' open, the site list check and then the file XML. Each record then follows
// the same pattern of private info, user info, LFN, data and checksum.
TEST_P(HarlSteps, AFileReadStepByStepGivesItsDataAndChecksums)
{
  const int volfmt = GetParam();
  const std::string path = dir.file("steps");
  ASSERT_EQ(write_file(path, volfmt, {&gauge_d, &propagator, &lattice_value}, 60), Harl_OK);

  Harl_Layout l = layout();
  Harl_Reader* r = Harl_open_read_master(path.c_str(), &l, nullptr, DML_io_node, DML_master_io_node);
  ASSERT_TRUE(all_nodes(r != nullptr));
  EXPECT_EQ(Harl_broadcast_file_reader_info(r, 0), Harl_OK);
  // On one node the reader reports a single file, even when the multifile format was asked for in
  // writing.
  EXPECT_EQ(Harl_get_read_volfmt(r), number_of_nodes() == 1 ? Harl_SINGLEFILE : volfmt);
  EXPECT_EQ(Harl_open_read_nonmaster(r, path.c_str(), nullptr), Harl_OK);
  EXPECT_EQ(Harl_read_check_sitelist(r), Harl_OK);
  Harl_String* fx = Harl_string_create();
  EXPECT_EQ(Harl_read_user_file_xml(fx, r), Harl_OK);
  if (master()) {
    EXPECT_EQ(text_of(fx), "<file/>");
  }

  const Kind* kinds[] = {&gauge_d, &propagator, &lattice_value};
  for (int i = 0; i < 3; ++i) {
    const Kind& k = *kinds[i];
    Harl_RecordInfo ri{};
    // The call succeeds on every node, but only the master's info is checked here. The other nodes
    // get theirs from share_record_info, which has to come before the data is read.
    ASSERT_EQ(Harl_read_private_record_info(r, &ri), Harl_OK);
    if (master()) {
      EXPECT_STREQ(Harl_get_datatype(&ri), k.datatype);
    }
    share_record_info(r, &ri);
    Harl_String* rx = Harl_string_create();
    ASSERT_EQ(Harl_read_user_record_info(r, rx), Harl_OK);
    if (master()) {
      EXPECT_EQ(text_of(rx), std::string("<r>") + k.name + "</r>");
    }
    Harl_string_destroy(rx);
    // This step runs for every kind and must succeed for each, whether or not the record was
    // written with an ILDG format.
    ASSERT_EQ(Harl_read_ILDG_LFN(r), Harl_OK);

    Field in(k);
    DML_Checksum sum;
    uint64_t nbytes = 0;
    ASSERT_EQ(Harl_generic_read_record_data(r, Field::put, k.datum_size(), k.word_size, &in, &sum, &nbytes), Harl_OK);
    DML_sum_uint64_t(&nbytes);
    // After the sum over the nodes a field counts volume() data, while a lattice-wide value counts
    // one datum however many nodes there are.
    EXPECT_EQ(nbytes, k.globaldata ? k.datum_size() : volume() * k.datum_size()) << k.name;
    // write_file raises its seed by one per record, so record i was filled with seed 60 + i; the
    // propagator, at i = 1, has 61. Rebuilding the field from that seed gives the expected bytes
    // without keeping the written ones.
    EXPECT_EQ(in.bytes, Field(k, 60 + static_cast<uint64_t>(i)).bytes) << k.name;
    // Until this call sum covers only this node's share, and it would not match the checksum of
    // the whole record.
    DML_checksum_combine(&sum);

    Harl_ChecksumInfo* ci = Harl_read_checksum(r);
    EXPECT_EQ(ci != nullptr, master()) << k.name;
    if (ci != nullptr) {
      EXPECT_EQ(Harl_compare_checksum(this_node(), ci, &sum), Harl_OK) << k.name;
      DML_Checksum wrong = sum;
      // One flipped bit in sumb, with suma still right, must be enough for a mismatch, so both
      // halves have to be compared.
      wrong.sumb ^= 0x80u;
      EXPECT_EQ(Harl_compare_checksum(this_node(), ci, &wrong), Harl_FAIL_CHECKSUM) << k.name;
    }
    Harl_destroy_checksum_info(ci);
  }
  // A checksum read out of turn fails and reads nothing.
  EXPECT_EQ(Harl_read_checksum(r), nullptr);
  Harl_RecordInfo ri{};
  // Only the master meets the end of the file. The other nodes have nothing to read in this step
  // and report Harl_OK.
  EXPECT_EQ(Harl_read_private_record_info(r, &ri), master() ? Harl_END_OF_FILE : Harl_OK);
  EXPECT_EQ(Harl_close_read(r), Harl_OK);
  Harl_string_destroy(fx);
  EXPECT_TRUE(all_nodes(!::testing::Test::HasFailure()));
}

// Harl_read_field is given no list of wanted types. It takes the record that comes next and
// reports its type, so the info must be read first to bring the reader to the binary data.
TEST_P(HarlSteps, TheNextRecordIsReadWhateverItsType)
{
  const int volfmt = GetParam();
  const std::string path = dir.file("next");
  ASSERT_EQ(write_file(path, volfmt, {&gauge_f}, 70), Harl_OK);
  Harl_String* fx = Harl_string_create();
  Harl_Layout l = layout();
  Harl_Reader* r = Harl_open_read(fx, path.c_str(), &l, nullptr);
  ASSERT_NE(r, nullptr);
  Harl_RecordInfo ri;
  ASSERT_EQ(Harl_read_record_info(r, &ri, nullptr), Harl_OK);
  Field in(gauge_f);
  DML_Checksum sum;
  uint64_t nbytes = 0;
  const char* type = nullptr;
  ASSERT_EQ(Harl_read_field(r, Harl_FIELD_DATA, Field::put, gauge_f.datacount, gauge_f.datum_size(),
                            gauge_f.word_size, &in, &sum, &nbytes, &type),
            Harl_OK);
  // The type is checked only on nodes that got one back; elsewhere the pointer may still be null.
  if (type != nullptr) {
    EXPECT_STREQ(type, Harl_LIME_ILDG_BINARY_DATA);
  }
  EXPECT_EQ(in.bytes, Field(gauge_f, 70).bytes);
  DML_checksum_combine(&sum);
  // The checksum the file carries.
  Harl_ChecksumInfo* ci = nullptr;
  // The checksum record directly follows the data, so the master can take it as the next string.
  // This has to wait until the field has been read, and sum must already be combined on all nodes.
  if (master()) {
    Harl_String* s = Harl_string_create();
    EXPECT_EQ(Harl_read_string(r, s, &type), Harl_OK);
    EXPECT_STREQ(type, Harl_LIME_CHECKSUM);
    // The zeros are placeholders that decoding replaces with the values from the file.
    ci = Harl_create_checksum_info(0, 0);
    EXPECT_EQ(Harl_decode_checksum_info(ci, s), 0);
    EXPECT_EQ(Harl_compare_checksum(this_node(), ci, &sum), Harl_OK);
    Harl_string_destroy(s);
  }
  Harl_destroy_checksum_info(ci);
  EXPECT_EQ(Harl_close_read(r), Harl_OK);
  Harl_string_destroy(fx);
  EXPECT_TRUE(all_nodes(!::testing::Test::HasFailure()));
}

TEST_P(HarlSteps, RecordsWrittenStepByStepReadBackWhole)
{
  const int volfmt = GetParam();
  const std::string path = dir.file("written");
  Harl_Layout l = layout();
  Harl_Writer* w = Harl_generic_open_write(path.c_str(), volfmt, &l, nullptr, DML_io_node, DML_master_io_node);
  ASSERT_TRUE(all_nodes(w != nullptr));
  Harl_String* fx = Harl_string_create();
  Harl_string_set(fx, "<steps/>");
  // The header must come before any record. The same string serves below as the user XML of both
  // records.
  ASSERT_EQ(Harl_write_file_header(w, fx), Harl_OK);

  // A field through the whole record step, a lattice-wide value through
  // its metadata and field steps.
  Field field(propagator, 80);
  Harl_RecordInfo* ri = Harl_create_record_info(0, propagator.datatype, propagator.precision, 3, 4,
                                                propagator.typesize, propagator.datacount);
  DML_Checksum sum;
  uint64_t nbytes = 0;
  // Both records use these two flags: the first write takes and updates them through the pointers,
  // and the second record's info step carries on from there.
  int mb = 1;
  int me = 0;
  ASSERT_EQ(Harl_generic_write(w, ri, fx, Field::get, propagator.datum_size(), propagator.word_size, &field, &sum,
                               &nbytes, &mb, &me),
            Harl_OK);
  DML_sum_uint64_t(&nbytes);
  EXPECT_EQ(nbytes, volume() * propagator.datum_size());
  // The record step leaves the checksum per node and does not write it, so combining and writing
  // are the caller's last two steps for each record.
  DML_checksum_combine(&sum);
  EXPECT_EQ(Harl_write_checksum(w, &sum), Harl_OK);
  Harl_destroy_record_info(ri);

  Field value(lattice_value, 81);
  ri = Harl_create_record_info(1, lattice_value.datatype, lattice_value.precision, 1, 1, lattice_value.typesize,
                               lattice_value.datacount);
  ASSERT_EQ(Harl_write_record_info(w, ri, lattice_value.datum_size(), lattice_value.word_size, fx, &mb, &me), Harl_OK);
  int takes_part = -1;
  int status = -1;
  LRL_RecordWriter* rw = Harl_open_write_field(w, mb, me, Harl_GLOBAL_DATA, lattice_value.datum_size(),
                                               Harl_LIME_BINARY_DATA, &takes_part, &status);
  // Outside the master a null record writer is the normal result, so success is judged by the
  // status and not by the pointer.
  ASSERT_EQ(status, Harl_OK);
  // Only the master moves a lattice-wide value.
  EXPECT_EQ(takes_part, master() ? 1 : 0);
  EXPECT_EQ(rw != nullptr, master());
  // Every node makes this call, those with a null record writer too. They must add nothing to the
  // byte count, since the sum below has to equal a single datum.
  ASSERT_EQ(Harl_write_field_data(w, rw, Harl_GLOBAL_DATA, Field::get, lattice_value.datacount,
                                  lattice_value.datum_size(), lattice_value.word_size, &value, &sum, &nbytes),
            Harl_OK);
  DML_sum_uint64_t(&nbytes);
  EXPECT_EQ(nbytes, lattice_value.datum_size());
  DML_checksum_combine(&sum);
  EXPECT_EQ(Harl_write_checksum(w, &sum), Harl_OK);
  Harl_destroy_record_info(ri);
  EXPECT_EQ(Harl_close_write(w), Harl_OK);

  Harl_Reader* r = Harl_open_read(fx, path.c_str(), &l, nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(text_of(fx), "<steps/>");
  Harl_RecordInfo got;
  ASSERT_EQ(Harl_read_record_info(r, &got, nullptr), Harl_OK);
  Field back(propagator);
  EXPECT_EQ(Harl_read_record_data(r, Field::put, propagator.datum_size(), propagator.word_size, &back), Harl_OK);
  EXPECT_EQ(back.bytes, field.bytes);
  ASSERT_EQ(Harl_read_record_info(r, &got, nullptr), Harl_OK);
  Field value_back(lattice_value);
  EXPECT_EQ(Harl_read_record_data(r, Field::put, lattice_value.datum_size(), lattice_value.word_size, &value_back),
            Harl_OK);
  // Checked on every node, so the read has to hand the value to all of them although only the
  // master wrote it. Each node can build the expected value itself, because a lattice-wide Field
  // does not depend on the node.
  EXPECT_EQ(value_back.bytes, value.bytes);
  EXPECT_EQ(Harl_read_record_info(r, &got, nullptr), Harl_END_OF_FILE);
  EXPECT_EQ(Harl_close_read(r), Harl_OK);
  Harl_string_destroy(fx);
  EXPECT_TRUE(all_nodes(!::testing::Test::HasFailure()));
}

INSTANTIATE_TEST_SUITE_P(VolumeFormats, HarlSteps, ::testing::Values(Harl_SINGLEFILE, Harl_MULTIFILE),
                         [](const ::testing::TestParamInfo<int>& i) {
                           // Suffixes must differ between the parameters, as they become part of
                           // the test names.
                           return std::string(i.param == Harl_SINGLEFILE ? "single" : "multi");
                         });

// The master walks its file record by record; the other nodes of a single
// file have none and get nothing.
TEST(HarlRecordAccess, RecordsAreWalkedSoughtAndRevisited)
{
  set_layout_for_nodes(lat);
  ScratchDir dir;
  const std::string path = dir.file("walk");
  ASSERT_EQ(write_file(path, Harl_SINGLEFILE, {&gauge_d, &propagator}, 90), Harl_OK);
  Harl_String* fx = Harl_string_create();
  Harl_Layout l = layout();
  Harl_Reader* r = Harl_open_read(fx, path.c_str(), &l, nullptr);
  ASSERT_NE(r, nullptr);
  const char* type = nullptr;
  uint64_t rec_size = 0;
  // A value no call is expected to return, so that a call which leaves the status alone is
  // noticed.
  int status = -99;
  if (!master()) {
    // A null record alone is ambiguous; the status tells a node without a file, Harl_OK, from a
    // master at its end, Harl_END_OF_FILE.
    EXPECT_EQ(Harl_read_record_type(r, &type, &rec_size, &status), nullptr);
    EXPECT_EQ(status, Harl_OK);
    EXPECT_EQ(Harl_read_string(r, fx, &type), Harl_OK);
  } else {
    // The records of this library's sequence after the file header.
    const std::vector<std::string> expect = {
        Harl_LIME_PRIVATE_RECORD_XML, Harl_LIME_RECORD_XML,         Harl_LIME_ILDG_FORMAT,
        Harl_LIME_ILDG_BINARY_DATA,   Harl_LIME_CHECKSUM,           Harl_LIME_PRIVATE_RECORD_XML,
        Harl_LIME_RECORD_XML,         Harl_LIME_BINARY_DATA,        Harl_LIME_CHECKSUM};
    // Harl_open_read has already consumed the file header, so this position is the first record's
    // private info.
    const off_t start = Harl_get_reader_pointer(r);
    std::vector<std::string> seen;
    for (;;) {
      // Closing a record without reading its data is enough to move on to the next one, so the
      // walk sees the types only.
      LRL_RecordReader* rr = Harl_read_record_type(r, &type, &rec_size, &status);
      if (rr == nullptr) break;
      seen.emplace_back(type);
      EXPECT_EQ(Harl_close_read_record(rr), Harl_OK);
    }
    EXPECT_EQ(status, Harl_END_OF_FILE);
    EXPECT_EQ(seen, expect);

    // Back to the start, then straight to the second record's checksum.
    ASSERT_EQ(Harl_set_reader_pointer(r, start), Harl_OK);
    Harl_String* s = Harl_string_create();
    // Reading this string also leaves the reader behind the first private info, and the search
    // below starts there.
    ASSERT_EQ(Harl_read_string(r, s, &type), Harl_OK);
    EXPECT_STREQ(type, Harl_LIME_PRIVATE_RECORD_XML);
    EXPECT_NE(text_of(s).find(gauge_d.datatype), std::string::npos);
    const char* const sought[] = {Harl_LIME_CHECKSUM};
    // Each search goes forward from the current position and skips other types. The first pass
    // finds the checksum of gauge_d and the second that of the propagator; a third search, after
    // the loop, runs into the end of the file.
    for (int i = 0; i < 2; ++i) {
      LRL_RecordReader* rr = Harl_open_read_target_record(r, sought, 1, &type, &rec_size, &status);
      ASSERT_NE(rr, nullptr);
      EXPECT_STREQ(type, Harl_LIME_CHECKSUM);
      ASSERT_EQ(Harl_read_string_data(r, rr, s, rec_size), Harl_OK);
      // The record's size includes the terminating zero, which the text's length leaves out.
      EXPECT_EQ(rec_size, text_of(s).size() + 1);
    }
    Pair p;
    EXPECT_TRUE(parse_checksum(text_of(s), &p));
    EXPECT_EQ(Harl_open_read_target_record(r, sought, 1, &type, &rec_size, &status), nullptr);
    EXPECT_EQ(status, Harl_END_OF_FILE);
    Harl_string_destroy(s);
  }
  EXPECT_EQ(Harl_close_read(r), Harl_OK);
  Harl_string_destroy(fx);
  EXPECT_TRUE(all_nodes(!::testing::Test::HasFailure()));
}

// ---- Buffered record access and message records (one node's file) --------

// Site i of these tests: size bytes of value i + 1.
std::vector<char> site(size_t size, uint64_t i)
{
  // Adding one keeps every site different from zero bytes, so a site cannot be mistaken for a
  // cleared slot.
  return std::vector<char>(size, static_cast<char>(i + 1));
}

TEST(HarlBufferedAccess, SitesGoOutInChunksAndComeBackInChunksOrByPlace)
{
  ScratchDir dir;
  // The skip comes after the directory is made, because its constructor and destructor are
  // collective and would block node 0 if the others left earlier.
  if (this_node() != 0) GTEST_SKIP() << "one node's file";
  const std::string path = dir.file("buffered");
  // Seven sites of 6 bytes make a 42 byte record. With room for three sites it moves in chunks of
  // 18, 18 and 6 bytes, so the last chunk is a partial one.
  const size_t size = 6;
  const uint64_t n = 7;
  const uint64_t capacity = 3;
  {
    LRL_FileWriter* fw = LRL_open_write_file(path.c_str(), 1);
    ASSERT_NE(fw, nullptr);
    LRL_RecordWriter* rw = LRL_open_write_record(fw, 1, 1, n * size, "buffered");
    ASSERT_NE(rw, nullptr);
    std::vector<char> buf(capacity * size);
    uint64_t in_buffer = 0;
    uint64_t nbytes = 0;
    int err = 1;
    // The buffer goes out when full and at the last site.
    const uint64_t expect_in[] = {1, 2, 0, 1, 2, 0, 0};
    const uint64_t expect_bytes[] = {0, 0, 18, 18, 18, 36, 42};
    for (uint64_t i = 0; i < n; ++i) {
      const std::vector<char> d = site(size, i);
      // The caller places the datum in the first free slot before the call. The returned count is
      // the next free slot, so it must be kept for the next turn.
      std::memcpy(buf.data() + in_buffer * size, d.data(), size);
      in_buffer = DML_write_buf_next(rw, size, buf.data(), in_buffer, capacity, i, n, &nbytes, "test", 0, &err);
      EXPECT_EQ(err, 0);
      EXPECT_EQ(in_buffer, expect_in[i]) << i;
      EXPECT_EQ(nbytes, expect_bytes[i]) << i;
    }
    EXPECT_EQ(LRL_close_write_record(rw), 0);
    EXPECT_EQ(LRL_close_write_file(fw), 0);
  }
  LRL_FileReader* fr = LRL_open_read_file(path.c_str());
  ASSERT_NE(fr, nullptr);
  uint64_t rec_size = 0;
  const char* type = nullptr;
  int st = 0;
  LRL_RecordReader* rr = LRL_open_read_record(fr, &rec_size, &type, &st);
  ASSERT_NE(rr, nullptr);
  ASSERT_EQ(rec_size, n * size);
  // Sequential reading refills when the buffer is used up: 3, 3, then 1.
  std::vector<char> buf(capacity * size);
  uint64_t in_buffer = 0;
  uint64_t extract = 0;
  uint64_t nbytes = 0;
  int err = 1;
  for (uint64_t i = 0; i < n; ++i) {
    // The caller advances extract after using a site, and the call refills once extract has
    // reached in_buffer. At i = 3 both are 3, so the next three sites are read and extract goes
    // back to 0. At i = 6 only one site remains and the count is 1.
    in_buffer = DML_read_buf_next(rr, size, buf.data(), &extract, in_buffer, capacity, i, n, &nbytes, "test", 0, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(in_buffer, i < 6 ? 3u : 1u) << i;
    EXPECT_EQ(std::vector<char>(buf.begin() + static_cast<std::ptrdiff_t>(extract * size),
                                buf.begin() + static_cast<std::ptrdiff_t>((extract + 1) * size)),
              site(size, i))
        << i;
    ++extract;
  }
  EXPECT_EQ(nbytes, n * size);

  // Reading by place: one site at its rank's offset once the buffer is used
  // up, nothing while it still holds one, and nothing after the last site.
  nbytes = 0;
  extract = 0;
  // An extract of 0 with nothing in the buffer means used up, so one site is read from offset 5 *
  // 6 = 30.
  in_buffer = DML_seek_read_buf(rr, 5, size, buf.data(), &extract, 0, 1, 0, n, &nbytes, "test", 0, &err);
  EXPECT_EQ(in_buffer, 1u);
  EXPECT_EQ(std::vector<char>(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(size)), site(size, 5));
  // Since extract is still 0 and one site is held, rank 2 is not read: site 5 stays in the buffer
  // and the byte count does not move.
  EXPECT_EQ(DML_seek_read_buf(rr, 2, size, buf.data(), &extract, in_buffer, 1, 1, n, &nbytes, "test", 0, &err), 1u);
  EXPECT_EQ(nbytes, size);
  extract = 1;
  // Here the buffer is used up, but the site count has already reached n, so no read takes place
  // and the buffer is reported empty.
  EXPECT_EQ(DML_seek_read_buf(rr, 2, size, buf.data(), &extract, 1, 1, n, n, &nbytes, "test", 0, &err), 0u);
  EXPECT_EQ(nbytes, size);
  extract = 1;
  EXPECT_EQ(DML_seek_read_buf(rr, 2, size, buf.data(), &extract, 1, 1, 1, n, &nbytes, "test", 0, &err), 1u);
  EXPECT_EQ(std::vector<char>(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(size)), site(size, 2));
  // A place past the record's end is an error.
  extract = 1;
  // Rank 9 would begin at byte 54 of a 42 byte record.
  DML_seek_read_buf(rr, 9, size, buf.data(), &extract, 1, 1, 2, n, &nbytes, "test", 0, &err);
  EXPECT_EQ(err, -1);
  LRL_close_read_record(rr);
  LRL_close_read_file(fr);

  // Writing by place, in reverse order, gives the sequential file.
  const std::vector<unsigned char> sequential = file_bytes(path);
  {
    LRL_FileWriter* fw = LRL_open_write_file(path.c_str(), 1);
    ASSERT_NE(fw, nullptr);
    LRL_RecordWriter* w = LRL_open_write_record(fw, 1, 1, n * size, "buffered");
    ASSERT_NE(w, nullptr);
    uint64_t out = 0;
    // Testing before decrementing lets the unsigned index run from 6 down to 0 without wrapping.
    for (uint64_t i = n; i-- > 0;) {
      std::vector<char> d = site(size, i);
      // The rank i fixes the place in the record, while n - 1 - i counts the calls from 0 to 6.
      // With a capacity of one site each call writes at once and returns an empty buffer.
      EXPECT_EQ(DML_seek_write_buf(w, static_cast<uint32_t>(i), size, d.data(), 0, 1, n - 1 - i, n, &out, "test", 0,
                                   &err),
                0u);
      EXPECT_EQ(err, 0);
      EXPECT_EQ(d, std::vector<char>(size, 0)) << "the slot is cleared";
    }
    EXPECT_EQ(out, n * size);
    EXPECT_EQ(LRL_close_write_record(w), 0);
    EXPECT_EQ(LRL_close_write_file(fw), 0);
  }
  // Whole files are compared, so headers and padding must agree as well as the sites.
  EXPECT_EQ(file_bytes(path), sequential);
}

TEST(HarlBufferedAccess, MessageRecordsHoldADatumThenItsRank)
{
  // The rank takes 4 bytes after the datum: 2304 + 4 = 2308.
  EXPECT_EQ(DML_msg_sizeof(2304), 2308u);
  char* msg = DML_allocate_msg(10, "test", this_node());
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(DML_msg_datum(msg, 10), msg);
  EXPECT_EQ(DML_msg_rank(msg, 10), msg + 10);
  const uint32_t rank = 0x01020304u;
  // Copied bytewise because offset 10 is not aligned for a uint32_t.
  std::memcpy(DML_msg_rank(msg, 10), &rank, sizeof rank);
  // The datum is filled after the rank was stored, so an overlap of the two areas would damage the
  // rank read back below.
  std::memset(DML_msg_datum(msg, 10), 0x5a, 10);
  uint32_t back = 0;
  std::memcpy(&back, DML_msg_rank(msg, 10), sizeof back);
  EXPECT_EQ(back, rank);
  std::free(msg);
}

// The I/O node's buffer holds what the caller asks, or the default; the
// other nodes hold one site.
TEST(HarlBufferedAccess, SiteBySiteTransfersTakeTheCallersCapacity)
{
  set_layout_for_nodes(lat);
  Harl_Layout hl = layout();
  DML_Layout* l = DML_copy_layout(&hl, DML_io_node, DML_master_io_node());
  ASSERT_NE(l, nullptr);
  DML_SiteList* sites = DML_init_sitelist(Harl_SINGLEFILE, Harl_SERIAL, l);
  ASSERT_NE(sites, nullptr);
  const size_t size = gauge_d.datum_size();
  // Zero asks for the default capacity, and 5 is a caller's own choice.
  for (uint64_t asked : {uint64_t{0}, uint64_t{5}}) {
    DML_Checksum sum;
    // Capacity is fixed on opening, so no record is needed and null is passed. No data moves
    // either, which is why both closes must report zero bytes.
    DML_RecordWriter* w = DML_partition_open_out(nullptr, size, asked, l, sites, Harl_SINGLEFILE, Harl_SERIAL, &sum);
    DML_RecordReader* r = DML_partition_open_in(nullptr, size, asked, l, sites, Harl_SINGLEFILE, Harl_SERIAL, &sum);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(r, nullptr);
    // In this serial single file the master does the I/O. It gets 5 when asked for 5 and the
    // library's maximum when asked for 0; the other nodes get 1 in both cases.
    const uint64_t expect = !master() ? 1 : asked != 0 ? asked : DML_max_buf_sites(size, 1);
    EXPECT_EQ(w->capacity, expect);
    EXPECT_EQ(r->capacity, expect);
    EXPECT_EQ(DML_partition_close_out(w), 0u);
    EXPECT_EQ(DML_partition_close_in(r), 0u);
  }
  DML_free_sitelist(sites);
  DML_free_layout(l);
  EXPECT_TRUE(all_nodes(!::testing::Test::HasFailure()));
}

} // namespace
