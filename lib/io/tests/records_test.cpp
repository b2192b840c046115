// The records of how sources and propagators were made: every version the
// readers accept, the conversions of the old layouts, the values taken from
// inside the groups, and write-then-read round trips. Expected values come
// from the inputs written here, never from the code's own output.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "fenn/layout.h"
#include "fenn/random.h"
#include "fenn/reduce.h"
#include "fenn/xml_scalars.h"
#include "io/prop_solve_io.h"
#include "io/record_xml_io.h"
#include "io/source_header_io.h"
#include "physics_fixture.h"

namespace {

// Hand-written XML goes through readAt into a record, written turns a record back into text, and
// the tests compare fields or whole texts. A group inside a record keeps its own XML document, so
// inGroup and countInGroup parse that string again and their queries start at the group's element,
// such as /Source, not at the record's path. forwardProp builds the nested headers that the later
// record and file tests share. Only the last test needs a lattice. d is a template so that it
// takes both Fenn::Real and the result of norm2.
template <class R> double d(const R& r) {
  return r.elem().elem().elem().elem();
}

// A std::string thrown by the reader passes straight through, which the EXPECT_THROW checks rely
// on.
template <class R> R readAt(const std::string& doc, const std::string& path) {
  std::istringstream is(doc);
  Fenn::XMLReader xml(is);
  R r;
  Tamrik::read(xml, path, r);
  return r;
}

// path becomes the root element, so text written at "Prop" is read back at "/Prop".
template <class R> std::string written(const std::string& path, const R& r) {
  Fenn::XMLBufferWriter out;
  Tamrik::write(out, path, r);
  return out.str();
}

// The written text from its element on (past the prologue); empty on the
// nodes that write nothing.
std::string fromTag(const std::string& text, const std::string& tag) {
  // The prologue has to go before the text can be put inside another document. A tag that is not
  // found gives an empty string, because substr(npos) would throw.
  const std::size_t at = text.find(tag);
  return at == std::string::npos ? std::string() : text.substr(at);
}

// The text at query inside a group's own document.
std::string inGroup(const Tamrik::GroupXML_t& g, const std::string& query) {
  std::istringstream is(g.xml);
  Fenn::XMLReader xml(is);
  std::string s;
  Fenn::read(xml, query, s);
  return s;
}

// Counting shows both a lost element (0) and a duplicated one (2), which reading its text would
// not tell apart so clearly.
int countInGroup(const Tamrik::GroupXML_t& g, const std::string& query) {
  std::istringstream is(g.xml);
  Fenn::XMLReader xml(is);
  return xml.count(query);
}

// The boundary is inside the action here, where the newer layouts keep it.
const std::string wilson = "<FermionAction><FermAct>WILSON</FermAct><Kappa>0.11</Kappa>"
                           "<FermionBC><boundary>1 1 1 -1</boundary></FermionBC></FermionAction>";
const std::string cg =
    "<InvertParam><invType>CG_INVERTER</invType><RsdCG>1e-8</RsdCG></InvertParam>";

// Versions 9 and 10 name the spin type outright, while versions 6 to 8 give the boolean
// nonRelProp. The loops and the two cases after them cover both spellings and the treatment of a
// missing obsvP.
TEST(PropSolve, EveryVersionReadsItsElements) {
  struct Case {
    const char* body;
    Tamrik::QuarkSpinType spin;
    bool obsvP;
  };
  // Neither value can come from a fallback: nonRelProp only yields UPPER or FULL, and a record
  // without obsvP reads as true in version 7.
  const std::string nine_ten =
      "<quarkSpinType>LOWER</quarkSpinType>" + wilson + cg + "<obsvP>false</obsvP>";
  const Case cases[] = {
      {"<version>9</version>", Tamrik::LOWER, false},
      {"<version>10</version>", Tamrik::LOWER, false},
  };
  for (const Case& c : cases) {
    const auto p =
        readAt<Tamrik::TamrikProp_t>("<P>" + std::string(c.body) + nine_ten + "</P>", "/P");
    EXPECT_EQ(p.quarkSpinType, c.spin);
    EXPECT_EQ(p.obsvP, c.obsvP);
    EXPECT_EQ(p.fermact.id, "WILSON");
    // The path is relative to the group's own document, so the enclosing /P does not appear in it.
    EXPECT_EQ(p.fermact.path, "/FermionAction");
    EXPECT_EQ(p.invParam.id, "CG_INVERTER");
  }
  for (bool nonRel : {true, false}) {
    const auto p = readAt<Tamrik::TamrikProp_t>(
        "<P><version>6</version><nonRelProp>" + std::string(nonRel ? "true" : "false") +
            "</nonRelProp>" +
            "<FermionAction><FermAct>WILSON</FermAct><Mass>0.1</Mass></FermionAction>" + cg +
            "<boundary>1 1 1 -1</boundary></P>",
        "/P");
    // In the boolean form, true stands for UPPER and false for FULL.
    EXPECT_EQ(p.quarkSpinType, nonRel ? Tamrik::UPPER : Tamrik::FULL);
  }
  const auto v7 = readAt<Tamrik::TamrikProp_t>(
      "<P><version>7</version>" + wilson + cg + "<nonRelProp>false</nonRelProp></P>", "/P");
  // Version 7 has no obsvP element here and the value comes out true.
  EXPECT_TRUE(v7.obsvP);
  // From version 8 on obsvP is required: this is the version 7 input with the version changed and
  // two elements swapped, and it throws.
  EXPECT_THROW(readAt<Tamrik::TamrikProp_t>("<P><version>8</version>" + wilson +
                                                "<nonRelProp>false</nonRelProp>" + cg + "</P>",
                                            "/P"),
               std::string);
}

TEST(PropSolve, OldLayoutsAreRebuiltIntoAnActionGroup) {
  // Version 5: the boundary beside the action becomes its last child.
  const auto v5 =
      readAt<Tamrik::TamrikProp_t>("<P><version>5</version><FermionAction><FermAct>WILSON</"
                                   "FermAct><Kappa>0.125</Kappa></FermionAction>" +
                                       cg + "<boundary>1 1 1 -1</boundary></P>",
                                   "/P");
  EXPECT_EQ(v5.fermact.id, "WILSON");
  // The query matches only if the very last child of the action is a boundary, so it checks the
  // position as well as the text.
  EXPECT_EQ(inGroup(v5.fermact, "/FermionAction/*[last()]/self::boundary"), "1 1 1 -1");
  const Fenn::multi1d<int> bc = Tamrik::getFermActBoundary(v5.fermact);
  ASSERT_EQ(bc.size(), 4);
  // Only the fourth entry differs from 1, so this is the one that shows the right boundary was
  // found.
  EXPECT_EQ(bc[3], -1);
  // Kappa 0.125 gives 1/0.25 - 4 = 0.
  EXPECT_EQ(d(Tamrik::getMass(v5.fermact)), 0.0);

  // Version 4: the whole record is the action.
  const auto v4 =
      readAt<Tamrik::TamrikProp_t>("<P><version>4</version><FermAct>WILSON</FermAct><Kappa>0.1</"
                                   "Kappa><boundary>1 1 1 1</boundary>" +
                                       cg + "</P>",
                                   "/P");
  EXPECT_EQ(v4.fermact.id, "WILSON");
  EXPECT_EQ(v4.invParam.id, "CG_INVERTER");
  // The group keeps all of the record's elements, even the version and the inverter. Exactly one
  // boundary means none was appended a second time.
  for (const char* q : {"version", "Kappa", "boundary", "InvertParam"}) {
    EXPECT_EQ(countInGroup(v4.fermact, std::string("/FermionAction/") + q), 1) << q;
  }

  // The multi-mass record looks for a misplaced boundary only in version 7.
  const auto m8 = readAt<Tamrik::TamrikMultiProp_t>(
      "<P><version>8</version><MultiMasses>0.1 0.2</MultiMasses>" + wilson + cg +
          "<nonRelProp>true</nonRelProp><boundary>1 1 1 1</boundary></P>",
      "/P");
  // The same stray boundary ends the job in version 7 (multiprop_boundary in records_fatal.cpp);
  // here the record is simply read.
  EXPECT_EQ(m8.MultiMasses.size(), 2);
  EXPECT_EQ(d(m8.MultiMasses[1]), 0.2);
  EXPECT_EQ(m8.quarkSpinType, Tamrik::UPPER);
}

TEST(PropSolve, WrittenRecordsReadBack) {
  const auto p =
      readAt<Tamrik::TamrikProp_t>("<P><version>9</version><quarkSpinType>UPPER</quarkSpinType>" +
                                       wilson + cg + "<obsvP>false</obsvP></P>",
                                   "/P");
  const std::string text = written("Prop", p);
  const auto back = readAt<Tamrik::TamrikProp_t>(text, "/Prop");
  EXPECT_EQ(back.quarkSpinType, Tamrik::UPPER);
  EXPECT_FALSE(back.obsvP);
  // The groups are compared as text, so an action must come back character for character and not
  // just with the same meaning.
  EXPECT_EQ(back.fermact.xml, p.fermact.xml);
  EXPECT_EQ(back.invParam.xml, p.invParam.xml);
  // Writing what was read back must give the same text again. This also covers the fields not
  // compared one by one above.
  EXPECT_EQ(written("Prop", back), text);

  // The elements come in another order than in the single-mass record above, with the spin type
  // last, and there is no obsvP.
  Tamrik::TamrikMultiProp_t m = readAt<Tamrik::TamrikMultiProp_t>(
      "<P><version>9</version><MultiMasses>0.1 0.3</MultiMasses>" + wilson + cg +
          "<quarkSpinType>FULL</quarkSpinType></P>",
      "/P");
  const auto mback = readAt<Tamrik::TamrikMultiProp_t>(written("M", m), "/M");
  EXPECT_EQ(mback.MultiMasses.size(), 2);
  EXPECT_EQ(d(mback.MultiMasses[1]), 0.3);
  EXPECT_EQ(mback.fermact.id, "WILSON");
}

TEST(PropSolve, MassAndBoundaryOfAnActionGroup) {
  // Fills in a group by hand, without a reader. path must name the root element of xml, as it does
  // in groups that were read.
  auto group = [](const std::string& body) {
    Tamrik::GroupXML_t g;
    g.xml = "<FermionAction><FermAct>W</FermAct>" + body + "</FermionAction>";
    g.id = "W";
    g.path = "/FermionAction";
    return g;
  };
  // Mass wins when both are present: kappa 0.2 would have given 1/0.4 - 4 = -1.5.
  EXPECT_EQ(d(Tamrik::getMass(group("<Mass>0.1</Mass><Kappa>0.2</Kappa>"))), 0.1);
  EXPECT_EQ(d(Tamrik::getMass(group("<Kappa>0.125</Kappa>"))), 0.0);
  // m_q is a third accepted spelling of the mass, and it is taken as it stands.
  EXPECT_EQ(d(Tamrik::getMass(group("<m_q>0.05</m_q>"))), 0.05);
  EXPECT_THROW(Tamrik::getMass(group("")), std::string);
  // Two boundaries at different depths: the nested one comes first in the document and is the one
  // used. They differ only in the last entry, -1 against 1.
  const Fenn::multi1d<int> first = Tamrik::getFermActBoundary(
      group("<FermState><FermionBC><boundary>1 1 1 "
            "-1</boundary></FermionBC></FermState><boundary>1 1 1 1</boundary>"));
  EXPECT_EQ(first[3], -1);
  // There is no default boundary: a group without one throws.
  EXPECT_THROW(Tamrik::getFermActBoundary(group("<Mass>0</Mass>")), std::string);
}

std::string sourceHeader(const std::string& group) {
  return "<Param><version>6</version><Source>" + group + "</Source></Param>";
}

// Reads each group, compares the decay direction, the slice and the origin with the table, then
// writes the header and reads it again.
TEST(SourceHeader, DecayDirectionAndSliceComeFromInsideTheGroup) {
  // t_source is the expected slice and t_srce the expected origin from getTSrce. They are separate
  // because the two can disagree: the first case has slice 5 but an origin ending in 7.
  struct Case {
    std::string group;
    int j_decay;
    int t_source;
    int t_srce[4];
  };
  // When only t_srce is given, the slice is its entry at j_decay: 1 2 3 7 gives 7 for direction 3
  // and 1 for direction 0. For the partial wall, direction 3 fixed at 2 gives slice 2, and
  // direction 0 fixed at 1 fills the first coordinate, hence {1, 0, 0, 2}. With no fixed
  // directions the result falls back to direction 3 and slice 0.
  const Case cases[] = {
      // t_source wins over t_srce.
      {"<version>1</version><SourceType>POINT_SOURCE</SourceType><j_decay>3</j_decay>"
       "<t_source>5</t_source><t_srce>1 2 3 7</t_srce>",
       3,
       5,
       {1, 2, 3, 7}},
      {"<version>1</version><SourceType>POINT_SOURCE</SourceType><j_decay>3</j_decay><t_srce>1 2 3 "
       "7</t_srce>",
       3,
       7,
       {1, 2, 3, 7}},
      {"<version>1</version><SourceType>POINT_SOURCE</SourceType><j_decay>0</j_decay><t_srce>1 2 3 "
       "7</t_srce>",
       0,
       1,
       {1, 2, 3, 7}},
      // A wall: its slice, with the other coordinates 0.
      {"<version>1</version><SourceType>WALL_SOURCE</SourceType><j_decay>3</j_decay><t_source>6</"
       "t_source>",
       3,
       6,
       {0, 0, 0, 6}},
      // The kinds that hold neither: a partial wall's fixed coordinates, a
      // momentum volume's t_dir and slice 0.
      {"<version>1</version><SourceType>PARTIAL_WALL_SOURCE</SourceType><FixedDirs>"
       "<elem><dir>3</dir><coord>2</coord></elem><elem><dir>0</dir><coord>1</coord></elem></"
       "FixedDirs>",
       3,
       2,
       {1, 0, 0, 2}},
      {"<version>1</version><SourceType>PARTIAL_WALL_SOURCE</SourceType><FixedDirs></FixedDirs>",
       3,
       0,
       {0, 0, 0, 0}},
      {"<version>1</version><SourceType>MOMENTUM_VOLUME_SOURCE</SourceType><t_dir>2</t_dir><mom>0 "
       "0 1 0</mom>",
       2,
       0,
       {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const auto h = readAt<Tamrik::PropSourceConst_t>(sourceHeader(c.group), "/Param");
    EXPECT_EQ(h.j_decay, c.j_decay) << c.group;
    EXPECT_EQ(h.t_source, c.t_source) << c.group;
    // The origin is worked out on request and has four entries even when the group holds only a
    // slice.
    const Fenn::multi1d<int> t = h.getTSrce();
    ASSERT_EQ(t.size(), 4);
    for (int mu = 0; mu < 4; ++mu)
      EXPECT_EQ(t[mu], c.t_srce[mu]) << c.group << " mu=" << mu;
    // What the program writes, it reads back.
    const auto back = readAt<Tamrik::PropSourceConst_t>(written("PropSource", h), "/PropSource");
    // Equal group text means that writing adds nothing to the group. The direction and slice
    // checked below are therefore derived again from the same elements.
    EXPECT_EQ(back.source.xml, h.source.xml);
    EXPECT_EQ(back.source.id, h.source.id);
    EXPECT_EQ(back.j_decay, h.j_decay);
    EXPECT_EQ(back.t_source, h.t_source);
  }
  // The record's own top-level j_decay is not read.
  EXPECT_THROW(
      readAt<Tamrik::PropSourceSmear_t>("<P><version>6</version><Source><SourceType>POINT_SOURCE"
                                        "</SourceType></Source><j_decay>3</j_decay></P>",
                                        "/P"),
      std::string);
  // A header with no origin and no decay direction has no t_srce.
  Tamrik::PropSourceConst_t none;
  // Set up by hand, so no reader has filled in a direction or slice; the group names only the kind
  // of source.
  none.source.xml = "<Source><SourceType>WALL_SOURCE</SourceType></Source>";
  none.source.path = "/Source";
  EXPECT_THROW(none.getTSrce(), std::string);
}

// The old flat records are turned into the groups of the new layout. The checks look both at the
// values taken out and at the elements the conversion has to supply itself.
TEST(SourceHeader, OldVersionsAreConverted) {
  // The old t_source holds four coordinates and the new one a single slice, so the entry at
  // j_decay is picked: index 3 of 4 5 6 7 is 7. Four different values make a wrong index show up.
  const auto wall = readAt<Tamrik::PropSourceConst_t>(
      "<P><version>5</version><source_type>WALL_SOURCE</source_type><wave_state>S_WAVE</wave_state>"
      "<j_decay>3</j_decay><t_source>4 5 6 7</t_source></P>",
      "/P");
  EXPECT_EQ(wall.source.id, "WALL_SOURCE");
  EXPECT_EQ(wall.t_source, 7);
  EXPECT_EQ(wall.j_decay, 3);
  // The input has no version for the group; the conversion supplies it.
  EXPECT_EQ(inGroup(wall.source, "/Source/version"), "1");

  const auto point =
      readAt<Tamrik::PropSourceConst_t>("<P><version>5</version><source_type>POINT_SOURCE</"
                                        "source_type><wave_state>S_WAVE</wave_state>"
                                        "<j_decay>3</j_decay><t_source>1 2 3 4</t_source></P>",
                                        "/P");
  EXPECT_EQ(point.t_source, 4);
  // A point source keeps its whole origin through the conversion, not just the slice.
  EXPECT_EQ(point.getTSrce()[1], 2);

  // The single ShellSource block is split into separate smearing, link smearing and displacement
  // groups.
  const auto shell = readAt<Tamrik::PropSourceConst_t>(
      "<P><version>5</version><source_type>SHELL_SOURCE</source_type><wave_state>S_WAVE</"
      "wave_state>"
      "<j_decay>3</j_decay><t_source>0 0 0 2</t_source><ShellSource><SourceSmearingParam>"
      "<wvf_kind>GAUGE_INV_GAUSSIAN</wvf_kind><wvf_param>2.0</wvf_param><wvfIntPar>5</wvfIntPar>"
      "</SourceSmearingParam><laplace_power>0</laplace_power><link_smear_fact>2.5</link_smear_fact>"
      "<link_smear_num>1</link_smear_num><disp_length>0</disp_length><disp_dir>0</disp_dir></"
      "ShellSource></P>",
      "/P");
  EXPECT_EQ(shell.source.id, "SHELL_SOURCE");
  EXPECT_EQ(shell.t_source, 2);
  EXPECT_EQ(inGroup(shell.source, "/Source/SmearingParam/wvf_kind"), "GAUGE_INV_GAUSSIAN");
  // no_smear_dir is not in the input: it has the value of the decay direction, 3.
  EXPECT_EQ(inGroup(shell.source, "/Source/SmearingParam/no_smear_dir"), "3");
  // The type names here and on the next line are not in the input either. The displacement group
  // is written even though disp_length is 0.
  EXPECT_EQ(inGroup(shell.source, "/Source/LinkSmearing/LinkSmearingType"), "APE_SMEAR");
  EXPECT_EQ(inGroup(shell.source, "/Source/Displacement/DisplacementType"), "SIMPLE_DISPLACEMENT");

  // Direction 2 is used in place of the usual 3, so a hard-wired value would be noticed.
  for (const char* type : {"POINT_SINK", "WALL_SINK"}) {
    const auto sink = readAt<Tamrik::PropSinkSmear_t>(
        "<P><version>4</version><sink_type>" + std::string(type) +
            "</sink_type><wave_state>S_WAVE</wave_state><j_decay>2</j_decay></P>",
        "/P");
    EXPECT_EQ(sink.sink.id, type);
    EXPECT_EQ(sink.j_decay, 2);
  }
  // Reads a version 5 sink, writes it and reads the result. The direction is inside the Sink group
  // and has to survive both passes.
  const auto sink5 = readAt<Tamrik::PropSinkSmear_t>(
      written("PropSink",
              readAt<Tamrik::PropSinkSmear_t>(
                  "<P><version>5</version><Sink><version>1</version><SinkType>POINT_SINK</SinkType>"
                  "<j_decay>3</j_decay></Sink></P>",
                  "/P")),
      "/PropSink");
  EXPECT_EQ(sink5.j_decay, 3);

  // In version 1 the sequential source is a bare name and there is no decay direction. The name
  // becomes the group's id and the direction comes out as 3.
  const auto seq =
      readAt<Tamrik::SeqSource_t>("<P><version>1</version><seq_src>NUCL_U_UNPOL</"
                                  "seq_src><sink_mom>1 0 -1</sink_mom><t_sink>5</t_sink></P>",
                                  "/P");
  EXPECT_EQ(seq.seqsrc.id, "NUCL_U_UNPOL");
  EXPECT_EQ(seq.j_decay, 3);
  EXPECT_EQ(seq.t_sink, 5);
  ASSERT_EQ(seq.sink_mom.size(), 3);
  EXPECT_EQ(seq.sink_mom[2], -1);
  // The converted record is written and read once more, so the values must also survive in the
  // layout the writer uses.
  const auto seq2 = readAt<Tamrik::SeqSource_t>(written("S", seq), "/S");
  EXPECT_EQ(seq2.t_sink, 5);
  EXPECT_EQ(seq2.sink_mom[0], 1);
}

// Only t_source varies between calls, which makes it a label: tests that store several of these
// check the order by reading it back.
Tamrik::ForwardProp_t forwardProp(int t_source) {
  Tamrik::ForwardProp_t f;
  f.sink_header =
      readAt<Tamrik::PropSinkSmear_t>("<P><version>5</version><Sink><version>1</"
                                      "version><SinkType>POINT_SINK</SinkType><j_decay>3</j_decay>"
                                      "</Sink></P>",
                                      "/P");
  f.prop_header =
      readAt<Tamrik::TamrikProp_t>("<P><version>9</version><quarkSpinType>FULL</quarkSpinType>" +
                                       wilson + cg + "<obsvP>true</obsvP></P>",
                                   "/P");
  f.source_header = readAt<Tamrik::PropSourceConst_t>(
      sourceHeader(
          "<version>1</version><SourceType>WALL_SOURCE</SourceType><j_decay>3</j_decay><t_source>" +
          std::to_string(t_source) + "</t_source>"),
      "/Param");
  // The gauge header is held as a string of XML, not as a parsed group.
  f.gauge_header = "<cfg_type>UNIT</cfg_type>\n";
  return f;
}

// Nested records are checked mainly by writing, reading and writing again. Equal texts cover the
// whole nest without comparing each field.
TEST(RecordXML, RecordsReadBackIntoTheSameValues) {
  const Tamrik::ForwardProp_t f = forwardProp(3);
  const std::string text = written("SinkSmear", f);
  const auto back = readAt<Tamrik::ForwardProp_t>(text, "/SinkSmear");
  EXPECT_EQ(back.source_header.t_source, 3);
  EXPECT_EQ(back.sink_header.sink.id, "POINT_SINK");
  EXPECT_EQ(back.prop_header.fermact.id, "WILSON");
  EXPECT_EQ(written("SinkSmear", back), text);
  // The version is not read.
  // Writers write on the primary node only; elsewhere the text is empty.
  std::string noversion = text;
  // On an empty text find returns npos and replace would throw. The 20 is the length of the string
  // being replaced, so the two must change together.
  if (!noversion.empty())
    noversion.replace(noversion.find("<version>1</version>"), 20, "<version>77</version>");
  // The changed version is neither refused nor carried along: the output is the original text
  // again.
  EXPECT_EQ(written("SinkSmear", readAt<Tamrik::ForwardProp_t>(noversion, "/SinkSmear")), text);

  Tamrik::SequentialSource_t s;
  s.sink_header = f.sink_header;
  s.seqsource_header = readAt<Tamrik::SeqSource_t>(
      "<P><version>1</version><seq_src>X</seq_src><sink_mom>0 0 0</sink_mom><t_sink>4</t_sink></P>",
      "/P");
  const auto sback =
      readAt<Tamrik::SequentialSource_t>(written("SequentialSource", s), "/SequentialSource");
  // An empty list of forward propagators is valid and stays empty.
  EXPECT_EQ(sback.forward_props.size(), 0);
  // This list starts out empty, so it must be sized before its elements are assigned.
  s.forward_props.resize(2);
  s.forward_props[0] = forwardProp(1);
  s.forward_props[1] = forwardProp(2);
  Tamrik::SequentialProp_t sp;
  sp.seqprop_header = f.prop_header;
  sp.sink_header = s.sink_header;
  sp.seqsource_header = s.seqsource_header;
  sp.forward_props = s.forward_props;
  const std::string sptext = written("SequentialProp", sp);
  const auto spback = readAt<Tamrik::SequentialProp_t>(sptext, "/SequentialProp");
  ASSERT_EQ(spback.forward_props.size(), 2);
  // Source slice 2 in the second place shows that the order was kept.
  EXPECT_EQ(spback.forward_props[1].source_header.t_source, 2);
  EXPECT_EQ(written("SequentialProp", spback), sptext);

  Tamrik::Propagator_t p;
  p.prop_header = f.prop_header;
  p.source_header = f.source_header;
  p.gauge_header = f.gauge_header;
  const std::string ptext = written("Propagator", p);
  EXPECT_EQ(written("Propagator", readAt<Tamrik::Propagator_t>(ptext, "/Propagator")), ptext);

  // A source's seed travels with it.
  Tamrik::MakeSourceProp_t m;
  m.source_header = f.source_header;
  // The flag goes with the seed: it is set by hand here and must come back as true.
  m.seedP = true;
  // The four seed components sit at the third elem() level. They get the different values 10 to
  // 13, so the last must read back as 10 + 3 = 13.
  for (int i = 0; i < 4; ++i)
    m.seed.elem().elem().elem(i).elem() = 10 + i;
  const auto mback = readAt<Tamrik::MakeSourceProp_t>(written("MakeSource", m), "/MakeSource");
  ASSERT_TRUE(mback.seedP);
  EXPECT_EQ(mback.seed.elem().elem().elem(3).elem(), 13);
  EXPECT_EQ(mback.source_header.t_source, 3);
  // Text directly inside Config_info is not kept.
  const auto loose = readAt<Tamrik::MakeSourceProp_t>(
      "<M>" + fromTag(written("PropSource", m.source_header), "<Prop") +
          "<Config_info>loose<a>1</a></Config_info></M>",
      "/M");
  // This input holds no seed, and that is not an error: the flag just stays false.
  EXPECT_FALSE(loose.seedP);
  EXPECT_EQ(loose.gauge_header.find("loose"), std::string::npos);
  // The child element is kept although the text beside it is dropped.
  EXPECT_NE(loose.gauge_header.find("<a>1</a>"), std::string::npos);
}

TEST(RecordXML, BlockRecords) {
  // The elements are assigned without a resize, so a new record has to hold three places already.
  Tamrik::QQQBarcomp_t q;
  for (int i = 0; i < 3; ++i)
    q.forward_props[i] = forwardProp(i);
  Fenn::XMLBufferWriter out;
  push(out, "QQQ");
  // The path "." writes into the element that is already open. That is why the version is found
  // directly under /QQQ below.
  Tamrik::write(out, ".", q);
  pop(out);
  std::istringstream is(out.str());
  Fenn::XMLReader xml(is);
  EXPECT_EQ(xml.count("/QQQ/version"), 1);
  EXPECT_EQ(xml.count("/QQQ/ForwardProps/elem"), 3);
  Tamrik::QQQBarcomp_t back;
  Tamrik::read(xml, "/QQQ", back);
  EXPECT_EQ(back.forward_props[2].source_header.t_source, 2);

  // Version 1: three named propagators and no Dirac_basis.
  std::string v1 = "<Q>";
  // The element names count from 1 and the array from 0, so Propagator1 ends up in
  // forward_props[0] with slice 1. Each piece loses its prologue before it is joined to the
  // others.
  for (int i = 1; i <= 3; ++i) {
    const std::string fp = written("Propagator" + std::to_string(i), forwardProp(i));
    v1 += fromTag(fp, "<Propagator");
  }
  v1 += "</Q>";
  const auto old = readAt<Tamrik::QQQBarcomp_t>(v1, "/Q");
  // A version 1 record without the element reads as false.
  EXPECT_FALSE(old.Dirac_basis);
  EXPECT_EQ(old.forward_props[0].source_header.t_source, 1);
  // Writing produces the current layout, so the false from the old record must now be stored
  // explicitly and read back.
  const auto rewritten = readAt<Tamrik::QQQBarcomp_t>(written("Q", old), "/Q");
  EXPECT_FALSE(rewritten.Dirac_basis);
  EXPECT_EQ(rewritten.forward_props.size(), 3);

  Tamrik::QQbarMescomp_t m;
  m.forward_props[0] = forwardProp(4);
  m.forward_props[1] = forwardProp(5);
  const auto mback = readAt<Tamrik::QQbarMescomp_t>(written("QQbar", m), "/QQbar");
  // Dirac_basis was not set above: true is what a new record starts with.
  EXPECT_TRUE(mback.Dirac_basis);
  EXPECT_EQ(mback.forward_props[1].source_header.t_source, 5);
}

// A propagator and a fermion through single-record files, in every volume
// format, on whatever node grid the test runs.
TEST(RecordFiles, FieldsAndHeadersReadBack) {
  // The lattice must be laid out before any field is declared, because the fields take their size
  // from it.
  physics_test::useLattice({4, 4, 4, 8});
  Fenn::LatticePropagator q;
  Fenn::gaussian(q);
  Fenn::LatticeFermion psi;
  Fenn::gaussian(psi);
  const Tamrik::TamrikProp_t header = forwardProp(0).prop_header;
  for (Fenn::Fenn_volfmt_t fmt : {Fenn::SINGLEFILE, Fenn::MULTIFILE}) {
    // The name contains the format and the number of nodes, so runs on different node counts do
    // not overwrite each other's files.
    const std::string file = "records_test_prop_" + std::to_string(int(fmt)) + "_" +
                             std::to_string(Fenn::Layout::numNodes()) + ".lime";
    Fenn::XMLBufferWriter file_xml;
    push(file_xml, "propagator");
    write(file_xml, "id", 0);
    pop(file_xml);
    Tamrik::writeQprop(file_xml, header, q, file, fmt, Fenn::FENN_SERIAL);
    Fenn::XMLReader fx;
    Tamrik::TamrikProp_t hback;
    Fenn::LatticePropagator qback;
    // The reader is not told the volume format, so it has to cope with either kind of file from
    // the name alone.
    Tamrik::readQprop(fx, hback, qback, file, Fenn::FENN_SERIAL);
    EXPECT_EQ(hback.fermact.xml, header.fermact.xml);
    // The norm of the difference is zero only if every component agrees, so the file must not lose
    // any precision.
    EXPECT_EQ(d(Fenn::norm2(qback - q)), 0.0);

    // The fermion's record header is an empty element, just enough to be recognised by name after
    // reading.
    Fenn::XMLBufferWriter record_xml;
    push(record_xml, "Fermion");
    pop(record_xml);
    // Uses the same file name again, so the propagator has to be read back before this point.
    Tamrik::writeFermion(file_xml, record_xml, psi, file, fmt, Fenn::FENN_SERIAL);
    Fenn::XMLReader rx;
    Fenn::LatticeFermion psiback;
    Tamrik::readFermion(fx, rx, psiback, file, Fenn::FENN_SERIAL);
    EXPECT_EQ(d(Fenn::norm2(psiback - psi)), 0.0);
    // The record header returned with the fermion is the one written beside it, not the file
    // header.
    EXPECT_EQ(rx.count("/Fermion"), 1);
  }
}

} // namespace
