// The writer and reader on damaged, appended, rearranged and foreign files,
// and the statuses every node must agree on.

#include "harl_io.h"
#include "harl_io_support.h"

#include <sorv.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace harl_test;

// Writes record files through the library, has node 0 alter or build files on disk where a test
// needs it, and checks what the collective calls return on every node. Files are edited as a
// vector of LimeRec, between read_lime and write_lime, while the other nodes wait in on_node0's
// barrier. Expected data is not stored: a Field built from a Kind and a seed gives it again, so
// the seeds passed for reading must be those used for writing. Each test ends by passing its
// outcome through all_nodes, because a failed check is otherwise known only to the node that made
// it.
const int lat[4] = {4, 4, 4, 8};

// Collective: reads every record and checks its data against the seeds;
// returns the first failing status, or 0.
int read_file(const std::string& path, const std::vector<const Kind*>& ks, const std::vector<uint64_t>& seeds,
              std::vector<std::string>* record_xml = nullptr, std::string* file_xml = nullptr)
{
  // Only failures of library calls reach the returned status. A data mismatch is recorded as a
  // test failure on the node that sees it, while the function still returns Harl_OK, so callers
  // must check both.
  Harl_String* fx = Harl_string_create();
  Harl_Layout l = layout();
  Harl_Reader* r = Harl_open_read(fx, path.c_str(), &l, nullptr);
  // The text has to be taken here because fx is destroyed on the next line, before the reader is
  // tested for null.
  if (file_xml != nullptr && Harl_string_ptr(fx) != nullptr) *file_xml = Harl_string_ptr(fx);
  Harl_string_destroy(fx);
  if (r == nullptr) return Harl_FAIL_OPEN_READ;
  int status = Harl_OK;
  for (size_t i = 0; i < ks.size() && status == Harl_OK; ++i) {
    Harl_RecordInfo ri;
    Harl_String* rx = Harl_string_create();
    status = Harl_read_record_info(r, &ri, rx);
    // One entry is pushed per record header tried, even when the call failed or gave no record
    // XML; a null string becomes "", so the entries stay lined up with ks.
    if (record_xml != nullptr) record_xml->push_back(Harl_string_ptr(rx) != nullptr ? Harl_string_ptr(rx) : "");
    Harl_string_destroy(rx);
    if (status != Harl_OK) break;
    // Built without a seed, so the comparison below can succeed only with bytes that the reader
    // put there.
    Field in(*ks[i]);
    status = Harl_read_record_data(r, Field::put, ks[i]->datum_size(), ks[i]->word_size, &in);
    if (status == Harl_OK) {
      // EXPECT rather than ASSERT, since the fatal macros need a function returning void; the loop
      // therefore goes on to the next record and the reader is still closed.
      EXPECT_EQ(in.bytes, Field(*ks[i], seeds[i]).bytes) << ks[i]->name << " on " << this_node();
    }
  }
  Harl_close_read(r);
  return status;
}

// Runs fn on node 0 only, then lets every node go on.
template <class Fn>
void on_node0(Fn fn)
{
  // fn must not make a collective call, as the other nodes are already in the barrier. The barrier
  // keeps them from opening a file that node 0 is still rewriting.
  if (this_node() == 0) fn();
  Sorv_barrier();
}

// Finds the first record of the type at or after index from. When there is none it records a
// failure and returns recs.size(), which is no valid index; callers use the result directly, so
// the type has to be present.
size_t find_type(const std::vector<LimeRec>& recs, const std::string& type, size_t from = 0)
{
  for (size_t i = from; i < recs.size(); ++i)
    if (recs[i].type == type) return i;
  ADD_FAILURE() << "no record " << type;
  return recs.size();
}

// GoogleTest builds a new fixture for each test, so each one gets its own ScratchDir. The layout
// is global state, and some tests replace it with another lattice, which is why SetUp installs lat
// again before each test.
class HarlFaults : public ::testing::Test {
protected:
  void SetUp() override { set_layout_for_nodes(lat); }
  ScratchDir dir;
};

// The append passes seed 11 for two records, which get seeds 11 and 12, so the whole file reads
// back with 10, 11, 12. Counting the private file XML records shows that appending did not write a
// second file header.
TEST_F(HarlFaults, AppendedRecordsFollowTheFirstHeaderAndReadBack)
{
  for (int volfmt : {Harl_SINGLEFILE, Harl_MULTIFILE}) {
    const std::string path = dir.file("append" + std::to_string(volfmt));
    ASSERT_EQ(write_file(path, volfmt, {&gauge_d}, 10), Harl_OK);
    ASSERT_EQ(write_file(path, volfmt, {&propagator, &lattice_value}, 11, Harl_APPEND), Harl_OK);
    on_node0([&] {
      // A one-node job writes a single file whatever format was asked for, so the name is then
      // made with format 0 instead of volfmt.
      char* name = Harl_filename_edit(path.c_str(), number_of_nodes() == 1 ? 0 : volfmt, 0);
      const std::vector<LimeRec> recs = read_lime(name);
      std::free(name);
      int headers = 0;
      for (const LimeRec& r : recs) headers += r.type == Harl_LIME_PRIVATE_FILE_XML;
      EXPECT_EQ(headers, 1) << "volfmt " << volfmt;
    });
    EXPECT_EQ(read_file(path, {&gauge_d, &propagator, &lattice_value}, {10, 11, 12}), Harl_OK) << "volfmt " << volfmt;
  }
  EXPECT_TRUE(all_nodes(!HasFailure()));
}

// Shows that the reader goes by record types and not by fixed positions: unknown records are
// passed over, and a missing record XML gives an empty string instead of an error.
TEST_F(HarlFaults, RecordsAreFoundByTypeDespiteExtraAndMissingOptionalRecords)
{
  const std::string path = dir.file("rearranged");
  ASSERT_EQ(write_file(path, Harl_SINGLEFILE, {&gauge_d, &propagator}, 20), Harl_OK);
  on_node0([&] {
    std::vector<LimeRec> recs = read_lime(path);
    const LimeRec extra = text_rec("harl-test-extra", "<extra/>", false, false);
    // An unknown record after the file XML, one between the record XML and
    // the ILDG records of the first record, the second record without its
    // record XML and an unknown record after its checksum.
    recs.insert(recs.begin() + static_cast<std::ptrdiff_t>(find_type(recs, Harl_LIME_FILE_XML) + 1), extra);
    // Each position is searched for again, because the insertion before it has moved all later
    // records up by one.
    recs.insert(recs.begin() + static_cast<std::ptrdiff_t>(find_type(recs, Harl_LIME_RECORD_XML) + 1), extra);
    // The first checksum record closes the first data record, so the next private record XML after
    // it belongs to the second. Without that starting point the first record's XML would be
    // erased.
    const size_t second = find_type(recs, Harl_LIME_PRIVATE_RECORD_XML, find_type(recs, Harl_LIME_CHECKSUM));
    recs.erase(recs.begin() + static_cast<std::ptrdiff_t>(find_type(recs, Harl_LIME_RECORD_XML, second)));
    recs.push_back(extra);
    write_lime(path, recs);
  });
  std::vector<std::string> xml;
  EXPECT_EQ(read_file(path, {&gauge_d, &propagator}, {20, 21}, &xml), Harl_OK);
  ASSERT_EQ(xml.size(), 2u);
  EXPECT_EQ(xml[0], "<r>gauge_d</r>");
  EXPECT_EQ(xml[1], "");
  EXPECT_TRUE(all_nodes(!HasFailure()));
}

// One damaged file, read on every node: the status every node gets.
struct Damage {
  // Selects the branch in damage() and also serves as file name and test name, so it must be
  // unique and made of letters, digits and underscores. A name without a branch would leave the
  // file undamaged.
  const char* name;
  int volfmt;
  // The status expected on every node, including those whose own file was not touched.
  int status;
};

// Adds the parameter interface to HarlFaults instead of using TestWithParam, so that the layout
// setup and the scratch directory are inherited.
class HarlDamage : public HarlFaults, public ::testing::WithParamInterface<Damage> {};

// Runs on node 0 after the file was closed. The volume file cases pick the file of the last node,
// so the fault sits in one node's file and the test can tell whether its status reaches the
// others.
void damage(const std::string& path, const Damage& d)
{
  const int nodes = number_of_nodes();
  const std::string what = d.name;
  if (what == "flip_byte" || what == "swap_sites") {
    std::vector<LimeRec> recs = read_lime(path);
    LimeRec& bin = recs[find_type(recs, Harl_LIME_ILDG_BINARY_DATA)];
    if (what == "flip_byte") {
      // With 512 sites of 576 bytes the data has 294912 bytes, so byte 98304 is changed, which
      // lies 384 bytes into the datum of site 170. The record lengths stay right and only the
      // checksum can show the change.
      bin.data[bin.data.size() / 3] ^= 0x10;
    } else {
      const size_t size = gauge_d.datum_size();
      // Exchanges the data of sites 0 and 5, bytes 0 to 575 with bytes 2880 to 3455. All bytes are
      // still present, so this is noticed only because the checksum takes in the rank of each site
      // along with its data.
      std::swap_ranges(bin.data.begin(), bin.data.begin() + static_cast<std::ptrdiff_t>(size),
                       bin.data.begin() + static_cast<std::ptrdiff_t>(5 * size));
    }
    write_lime(path, recs);
  } else if (what == "flip_byte_in_volume") {
    char* name = Harl_filename_edit(path.c_str(), Harl_MULTIFILE, nodes - 1);
    std::vector<LimeRec> recs = read_lime(name);
    LimeRec& bin = recs[find_type(recs, Harl_LIME_ILDG_BINARY_DATA)];
    // A single bit in the first site's first 8-byte word, in a volume file that carries no
    // checksum record of its own; the sum in the master's file has to reveal it.
    bin.data[7] ^= 0x01;
    write_lime(name, recs);
    std::free(name);
  } else if (what == "swap_sitelist") {
    char* name = Harl_filename_edit(path.c_str(), Harl_MULTIFILE, nodes - 1);
    std::vector<LimeRec> recs = read_lime(name);
    LimeRec& sl = recs[find_type(recs, Harl_LIME_SITELIST)];
    // Exchanges the 4-byte entries 0 and 2. The list still names the same sites, so the reader has
    // to compare their order and not just the set or the count.
    std::swap_ranges(sl.data.begin(), sl.data.begin() + 4, sl.data.begin() + 8);
    write_lime(name, recs);
    std::free(name);
  } else if (what == "short_sitelist") {
    char* name = Harl_filename_edit(path.c_str(), Harl_MULTIFILE, nodes - 1);
    std::vector<LimeRec> recs = read_lime(name);
    LimeRec& sl = recs[find_type(recs, Harl_LIME_SITELIST)];
    // Drops exactly one 4-byte entry, leaving a well-formed record that is one site short.
    sl.data.resize(sl.data.size() - 4);
    write_lime(name, recs);
    std::free(name);
  } else if (what == "missing_volume") {
    char* name = Harl_filename_edit(path.c_str(), Harl_MULTIFILE, nodes - 1);
    std::remove(name);
    std::free(name);
  } else if (what == "no_checksum") {
    std::vector<LimeRec> recs = read_lime(path);
    recs.erase(recs.begin() + static_cast<std::ptrdiff_t>(find_type(recs, Harl_LIME_CHECKSUM)));
    write_lime(path, recs);
  } else if (what == "short_data") {
    std::vector<LimeRec> recs = read_lime(path);
    LimeRec& bin = recs[find_type(recs, Harl_LIME_ILDG_BINARY_DATA)];
    // Removes the last 8-byte word: 294904 bytes remain where 294912 are needed. write_lime stores
    // the shortened record, so the shortage shows in the record's length and the file itself is
    // not cut off.
    bin.data.resize(bin.data.size() - 8);
    write_lime(path, recs);
  }
}

// Follows the reader through open, record header and data, and keeps the status of the first step
// that fails. Which step that is depends on the damage: a missing volume file already fails the
// open, a flipped byte only the data.
TEST_P(HarlDamage, EveryNodeGetsTheSameStatus)
{
  const Damage& d = GetParam();
  if (d.volfmt == Harl_MULTIFILE && number_of_nodes() == 1) GTEST_SKIP() << "one node writes a single file";
  const std::string path = dir.file(d.name);
  ASSERT_EQ(write_file(path, d.volfmt, {&gauge_d}, 30), Harl_OK);
  on_node0([&] { damage(path, d); });
  Harl_String* fx = Harl_string_create();
  Harl_Layout l = layout();
  int status = 0;
  Harl_Reader* r = Harl_open_read_io(fx, path.c_str(), &l, nullptr, DML_io_node, DML_master_io_node, &status);
  Harl_string_destroy(fx);
  // With a null reader, status keeps what the open stored in it; otherwise the later calls
  // overwrite it.
  if (r != nullptr) {
    Harl_RecordInfo ri;
    status = Harl_read_record_info(r, &ri, nullptr);
    if (status == Harl_OK) {
      Field in(gauge_d);
      status = Harl_read_record_data(r, Field::put, gauge_d.datum_size(), gauge_d.word_size, &in);
    }
    // Closing must succeed even after a failed read, so a damaged record does not leave the reader
    // unusable for cleanup.
    EXPECT_EQ(Harl_close_read(r), Harl_OK);
  }
  EXPECT_EQ(status, d.status) << d.name << " on node " << this_node();
  EXPECT_TRUE(all_nodes(!HasFailure()));
}

// The Harl_MULTIFILE rows are skipped on one node, where no separate volume files exist.
const Damage damages[] = {
    {"flip_byte", Harl_SINGLEFILE, Harl_FAIL_CHECKSUM},
    {"swap_sites", Harl_SINGLEFILE, Harl_FAIL_CHECKSUM},
    {"flip_byte_in_volume", Harl_MULTIFILE, Harl_FAIL_CHECKSUM},
    {"swap_sitelist", Harl_MULTIFILE, Harl_FAIL_SITELIST},
    {"short_sitelist", Harl_MULTIFILE, Harl_FAIL_SITELIST},
    {"missing_volume", Harl_MULTIFILE, Harl_FAIL_OPEN_READ},
    {"no_checksum", Harl_SINGLEFILE, Harl_FAIL_CHECKSUM_INFO},
    {"short_data", Harl_SINGLEFILE, Harl_FAIL_READ_COUNT},
};

INSTANTIATE_TEST_SUITE_P(Damages, HarlDamage, ::testing::ValuesIn(damages),
                         [](const ::testing::TestParamInfo<Damage>& i) { return std::string(i.param.name); });

// The other lattice, 4 4 8 4, has 512 sites just like 4 4 4 8, so a comparison of volumes would
// not notice the difference; the extents themselves must be compared.
TEST_F(HarlFaults, WrongDimensionsFailTheOpenOnEveryNode)
{
  const std::string path = dir.file("dims");
  ASSERT_EQ(write_file(path, Harl_SINGLEFILE, {&gauge_d}, 40), Harl_OK);
  const int other[4] = {4, 4, 8, 4};
  set_layout_for_nodes(other);
  Harl_String* fx = Harl_string_create();
  Harl_Layout l = layout();
  int status = 0;
  Harl_Reader* r = Harl_open_read_io(fx, path.c_str(), &l, nullptr, DML_io_node, DML_master_io_node, &status);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(status, Harl_FAIL_FILE_INFO);

  // A caller without dimensions takes the file's.
  Harl_Layout none{};
  // The layout is value-initialised, so its dimensions are zero and only the node numbers are
  // filled in. The extents checked below can then come only from the file.
  none.this_node = this_node();
  none.number_of_nodes = number_of_nodes();
  r = Harl_open_read_io(fx, path.c_str(), &none, nullptr, DML_io_node, DML_master_io_node, &status);
  ASSERT_NE(r, nullptr) << status;
  ASSERT_EQ(Harl_get_reader_latdim(r), 4);
  for (int d = 0; d < 4; ++d) EXPECT_EQ(Harl_get_reader_latsize(r)[d], lat[d]);
  EXPECT_EQ(Harl_close_read(r), Harl_OK);
  Harl_string_destroy(fx);
  EXPECT_TRUE(all_nodes(!HasFailure()));
}

// A directory placed under the last node's file name makes that one file impossible to open for
// writing. The other nodes could open theirs, yet every node must get a null writer and the same
// status.
TEST_F(HarlFaults, AVolumeFileThatCannotBeMadeFailsTheOpenOnEveryNode)
{
  if (number_of_nodes() == 1) GTEST_SKIP() << "one node writes a single file";
  const std::string path = dir.file("blocked");
  on_node0([&] {
    char* name = Harl_filename_edit(path.c_str(), Harl_MULTIFILE, number_of_nodes() - 1);
    std::filesystem::create_directory(name);
    std::free(name);
  });
  Harl_String* fx = Harl_string_create();
  Harl_Layout l = layout();
  int status = 0;
  Harl_Writer* w = Harl_open_write_io(fx, path.c_str(), Harl_MULTIFILE, &l, nullptr, DML_io_node, DML_master_io_node, &status);
  Harl_string_destroy(fx);
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(status, Harl_FAIL_OPEN_WRITE);
  EXPECT_TRUE(all_nodes(!HasFailure()));
}

// A datum of 300008 bytes is used for a field and for global data. The lattice shrinks to 2 2 2 2,
// so the field's 16 sites take about 4.8 MB, where lat with 512 sites would need over 150 MB.
TEST_F(HarlFaults, ADatumLargerThanTheTransferBufferIsStillMoved)
{
  const int small[4] = {2, 2, 2, 2};
  set_layout_for_nodes(small);
  const Kind big{"big", 0, "harl_test_big", "D", 1, 1, 300008, 1, 8};
  const Kind big_global{"big_global", 1, "harl_test_big", "D", 1, 1, 300008, 1, 8};
  for (int volfmt : {Harl_SINGLEFILE, Harl_MULTIFILE}) {
    const std::string path = dir.file("big" + std::to_string(volfmt));
    ASSERT_EQ(write_file(path, volfmt, {&big, &big_global}, 50), Harl_OK);
    EXPECT_EQ(read_file(path, {&big, &big_global}, {50, 51}), Harl_OK);
  }
  EXPECT_TRUE(all_nodes(!HasFailure()));
}

// The record info describes 144 * 4 = 576 bytes per site, and 288 is half of that. A refused call
// must leave writer and reader where they were, so the same record then goes through with the
// right size.
TEST_F(HarlFaults, ADatumSizeOtherThanTheRecordsIsRefusedOnEveryNode)
{
  const std::string path = dir.file("size");
  Harl_String* fx = Harl_string_create();
  Harl_Layout l = layout();
  Harl_Writer* w = Harl_open_write(fx, path.c_str(), Harl_SINGLEFILE, &l, nullptr);
  ASSERT_NE(w, nullptr);
  Field f(gauge_d, 1);
  Harl_RecordInfo* ri = Harl_create_record_info(0, gauge_d.datatype, "D", 3, 4, 144, 4);
  EXPECT_EQ(Harl_write(w, ri, fx, Field::get, 288, 8, &f), Harl_FAIL_WRITE_COUNT);
  EXPECT_EQ(Harl_write(w, ri, fx, Field::get, 576, 8, &f), Harl_OK);
  EXPECT_EQ(Harl_close_write(w), Harl_OK);
  Harl_Reader* r = Harl_open_read(fx, path.c_str(), &l, nullptr);
  ASSERT_NE(r, nullptr);
  Harl_RecordInfo got;
  ASSERT_EQ(Harl_read_record_info(r, &got, nullptr), Harl_OK);
  Field in(gauge_d);
  EXPECT_EQ(Harl_read_record_data(r, Field::put, 288, 8, &in), Harl_FAIL_READ_COUNT);
  EXPECT_EQ(Harl_read_record_data(r, Field::put, 576, 8, &in), Harl_OK);
  EXPECT_EQ(in.bytes, f.bytes);
  // The record's data has been consumed, so another data read without a new record header is an
  // error of state and not of size.
  EXPECT_EQ(Harl_read_record_data(r, Field::put, 576, 8, &in), Harl_FAIL_READ_STATE);
  EXPECT_EQ(Harl_close_read(r), Harl_OK);
  Harl_destroy_record_info(ri);
  Harl_string_destroy(fx);
  EXPECT_TRUE(all_nodes(!HasFailure()));
}

// A foreign ILDG file: other records first, indented ILDG format XML, its
// logical file name, the binary data in rank order, no checksum record.
void build_foreign(const std::string& path, const Kind& k, uint64_t seed)
{
  // The begin and end flags form two messages: the two unrelated records, then format, file name
  // and data. The lattice extents in the XML are fixed text and have to agree with lat.
  std::vector<LimeRec> recs;
  recs.push_back(text_rec("xlf-info", "plaquette = 0.5\ntrajectory = 7\n", true, false));
  recs.push_back(text_rec("other-metadata", "<info><ensemble>test</ensemble></info>", false, true));
  const std::string fmt = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") +
                          "<ildgFormat xmlns=\"http://www.lqcd.org/ildg\"\n"
                          "            xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
                          "            xsi:schemaLocation=\"http://www.lqcd.org/ildg/filefmt.xsd\">\n"
                          "  <version>1.0</version>\n"
                          "  <field>su3gauge</field>\n"
                          "  <precision>" +
                          (k.word_size == 8 ? "64" : "32") +
                          "</precision>\n"
                          "  <lx>4</lx>\n  <ly>4</ly>\n  <lz>4</lz>\n  <lt>8</lt>\n"
                          "</ildgFormat>\n";
  recs.push_back(text_rec(Harl_LIME_ILDG_FORMAT, fmt, true, false));
  recs.push_back(text_rec(Harl_LIME_ILDG_DATA_LFN, "lfn://elsewhere/cfg", false, false));
  LimeRec bin;
  bin.type = Harl_LIME_ILDG_BINARY_DATA;
  bin.me = true;
  // Sites are laid down by ascending rank, independent of the node layout, as any single file has
  // them.
  for (uint32_t r = 0; r < volume(); ++r) {
    const std::vector<unsigned char> d = file_datum(k, r, seed);
    bin.data.insert(bin.data.end(), d.begin(), d.end());
  }
  recs.push_back(bin);
  write_lime(path, recs);
}

// Unlike the no_checksum case for a native file, a missing checksum is accepted here. The reader
// must derive the record info from the ILDG format and supply placeholder file and record XML, and
// the binary data counts as the file's one record.
TEST_F(HarlFaults, AForeignIldgFileReadsBackBitForBit)
{
  for (const Kind* k : {&gauge_d, &gauge_f}) {
    const std::string path = dir.file(std::string("foreign_") + k->name);
    on_node0([&] { build_foreign(path, *k, 60); });
    Harl_String* fx = Harl_string_create();
    Harl_Layout l = layout();
    Harl_Reader* r = Harl_open_read(fx, path.c_str(), &l, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Harl_get_read_format(r), Harl_FORMAT_ILDG_ALIEN);
    EXPECT_EQ(Harl_get_ildgstyle(r), 1);
    EXPECT_STREQ(Harl_string_ptr(fx), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NonTelvarFile/>\n");
    Harl_RecordInfo ri;
    Harl_String* rx = Harl_string_create();
    ASSERT_EQ(Harl_read_record_info(r, &ri, rx), Harl_OK);
    EXPECT_STREQ(Harl_get_datatype(&ri), k->datatype);
    EXPECT_STREQ(Harl_get_precision(&ri), k->precision);
    EXPECT_EQ(Harl_get_typesize(&ri), k->typesize);
    EXPECT_EQ(Harl_get_datacount(&ri), 4);
    EXPECT_STREQ(Harl_string_ptr(rx), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NonTelvarRecord/>\n");
    Field in(*k);
    ASSERT_EQ(Harl_read_record_data(r, Field::put, k->datum_size(), k->word_size, &in), Harl_OK);
    EXPECT_EQ(in.bytes, Field(*k, 60).bytes) << k->name << " on node " << this_node();
    EXPECT_EQ(Harl_read_record_info(r, &ri, rx), Harl_END_OF_FILE);
    EXPECT_EQ(Harl_close_read(r), Harl_OK);
    Harl_string_destroy(rx);
    Harl_string_destroy(fx);
  }
  EXPECT_TRUE(all_nodes(!HasFailure()));
}

// Writes that cannot be completed: a record XML longer than the encoding
// buffer, and a device that takes no bytes. No node may report success.
TEST_F(HarlFaults, AnOverflowingRecordXmlFailsTheWriteOnEveryNode)
{
  const std::string path = dir.file("overflow");
  const std::string long_type(500, 'x');
  // The Kind keeps the pointer from c_str(), so long_type has to outlive both kinds.
  const Kind wide{"wide", 0, long_type.c_str(), "D", 3, 4, 144, 4, 8};
  EXPECT_NE(write_file(path, Harl_SINGLEFILE, {&wide}, 80), Harl_OK);
  const Kind wide_global{"wide_global", 1, long_type.c_str(), "D", 3, 4, 144, 4, 8};
  EXPECT_NE(write_file(path, Harl_SINGLEFILE, {&wide_global}, 81), Harl_OK);
  EXPECT_TRUE(all_nodes(!HasFailure()));
}

// On Linux /dev/full can be opened, but writing to it fails with "no space left". With buffered
// output the error may appear only on a flush or close, so the result of the whole write is
// checked and no particular status is expected.
TEST_F(HarlFaults, AFullDeviceFailsTheWriteOnEveryNode)
{
  // One file only: the volume files of the other formats would be made
  // beside the device.
  for (const Kind* k : {&gauge_d, &lattice_value}) {
    EXPECT_NE(write_file("/dev/full", Harl_SINGLEFILE, {k}, 82), Harl_OK) << k->name;
  }
  EXPECT_TRUE(all_nodes(!HasFailure()));
}

} // namespace
