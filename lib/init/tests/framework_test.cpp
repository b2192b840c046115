// The framework templates: handles, factories, the named-object map, the
// enum maps, the measurement reader and the default gauge field slot.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <typeinfo>

#include "fenn/lattice.h"
#include "fenn/layout.h"
#include "fenn/xml.h"
#include "init/handle.h"
#include "init/named_obj.h"
#include "init/objfactory.h"
#include "init/singleton.h"
#include "io/enum_types.h"
#include "io/xml_group_reader.h"
#include "meas/inline/inline_aggregate.h"
#include "meas/inline/inline_factory.h"
#include "meas/inline/io/default_gauge_field.h"

using namespace Tamrik;

namespace {

// The raw-XML insertion of the writers ends what it inserts with a line end.
std::string trimmed(std::string s) {
  // The test for empty comes first because back() on an empty string is undefined; a text of
  // blanks alone ends up empty.
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) {
    s.pop_back();
  }
  return s;
}

struct Base {
  virtual ~Base() = default;
};
// The count lives outside the object, so it can still be read after the object has been deleted.
struct Derived : Base {
  explicit Derived(int* d) : deaths(d) {}
  ~Derived() override { ++*deaths; }
  int* deaths;
};
struct Other : Base {};

TEST(TamrikHandle, CopiesShareOneObjectDeletedOnceByTheLast) {
  int deaths = 0;
  {
    Handle<Base> a(new Derived(&deaths));
    {
      // With b and c the counter stands at 3, and d starts with a counter of its own. Assigning b
      // to d frees that counter and raises the shared one to 4.
      Handle<Base> b(a);
      Handle<Base> c(a);
      Handle<Base> d;
      d = b;
      d = d; // self-assignment changes nothing
      // Both handles share a counter, so it goes from 4 to 5 and back to 4. Raising it before
      // releasing is what keeps an object alive when the target holds its last count.
      d = c; // same object: nothing changes
      EXPECT_EQ(&*d, &*a);
    }
    EXPECT_EQ(deaths, 0);
    // The cast handle shares the counter of a, which is now 2; the assignment below lowers it to
    // 1, held by down alone.
    Handle<Derived> down = a.cast<Derived>();
    EXPECT_EQ(down->deaths, &deaths);
    Handle<Base> other(new Other);
    a = other; // a lets go, down still holds the Derived
    EXPECT_EQ(deaths, 0);
  }
  // At the end of the block down was the last handle on the Derived, so its destructor ran exactly
  // once.
  EXPECT_EQ(deaths, 1);
  Handle<Base> empty; // frees its counter and deletes nothing
}

// Counts constructions over the whole process and is not lowered on destruction, so it tells how
// many instances the holders have made.
struct Counted {
  Counted() { ++made; }
  static inline int made = 0;
};

TEST(TamrikSingleton, OneInstancePerHolderAndPolicyList) {
  using One = SingletonHolder<Counted, CreateUsingNew, DefaultLifetime1, SingleThreaded>;
  using Two = SingletonHolder<Counted, CreateUsingNew, DefaultLifetime2, SingleThreaded>;
  using Kept =
      SingletonHolder<Counted, Fenn::CreateUsingNew, Fenn::NoDestroy, Fenn::SingleThreaded>;
  Counted& a = One::Instance();
  EXPECT_EQ(&a, &One::Instance());
  EXPECT_EQ(Counted::made, 1);
  // Holders are told apart by their template arguments: the same type with another lifetime policy
  // is another class with its own instance. Three holders therefore make 3 constructions, however
  // often each one is asked.
  EXPECT_NE(&a, &Two::Instance());
  EXPECT_NE(&a, &Kept::Instance());
  EXPECT_EQ(Counted::made, 3);
}

using TestFactory =
    ObjectFactory<Base, std::string, Typelist<int*, NullType>, Base* (*)(int*), StringFactoryError>;

Base* makeDerived(int* d) {
  return new Derived(d);
}
// The unused parameter is there to match the creator signature, since all creators of one factory
// share a single function pointer type.
Base* makeOther(int*) {
  return new Other;
}

TEST(TamrikFactory, FirstRegistrationWinsAndUnknownKeysThrowTheFactoryText) {
  TestFactory f;
  EXPECT_TRUE(f.registerObject("A", makeDerived));
  // Inserting into the map leaves an existing key alone, so "A" still makes a Derived, which the
  // cast below confirms.
  EXPECT_FALSE(f.registerObject("A", makeOther));
  EXPECT_TRUE(f.registerObject("B", makeOther));
  // Declared before the handle because locals are destroyed in reverse order, and the Derived
  // destructor still writes to this count.
  int deaths = 0;
  Handle<Base> h(f.createObject("A", &deaths));
  EXPECT_NE(dynamic_cast<Derived*>(&*h), nullptr);
  try {
    f.createObject("X", &deaths);
    ADD_FAILURE() << "no exception";
  } catch (const std::string& e) {
    EXPECT_EQ(e, "Factory error: unknown identifier: id = X\n");
  }
}

TEST(TamrikNamedObjectMap, EntriesAreTypedAndErrorsLeaveTheMapAlone) {
  NamedObjectMap m;
  m.create<int>("b");
  m.getData<int>("b") = 7;
  // Ids are unique across types: asking for a double under an id that holds an int is a duplicate
  // too, and the stored 7 must survive the attempt.
  try {
    m.create<double>("b");
    ADD_FAILURE();
  } catch (const std::string& e) {
    EXPECT_EQ(e, "NamedObjectMap::create : duplicate id = b\n");
  }
  EXPECT_EQ(m.getData<int>("b"), 7);
  EXPECT_THROW(m.getData<double>("b"), std::bad_cast);
  try {
    // The exception is already required by the line above; this second call only looks at its
    // text, which has to name the id.
    m.getData<double>("b");
  } catch (const std::bad_cast& e) {
    EXPECT_STREQ(e.what(), "NamedObjectMap::getData : id = b holds an object of another type");
  }
  try {
    m.get("a");
    ADD_FAILURE();
  } catch (const std::string& e) {
    EXPECT_EQ(e, "NamedObjectMap::get : unknown id = a\n");
  }
  try {
    m.erase("a");
    ADD_FAILURE();
  } catch (const std::string& e) {
    EXPECT_EQ(e, "NamedObjectMap::erase : erasing unknown id = a\n");
  }
  m.erase("b");
  EXPECT_FALSE(m.contains("b"));
  // Erasing frees the id completely, so it can be used again for another type.
  m.create<std::string>("b");
  EXPECT_TRUE(m.contains("b"));
}

TEST(TamrikNamedObjectMap, XmlTextsRoundTripThroughReadersAndWriters) {
  NamedObjectMap m;
  m.create<int>("x");
  Fenn::XMLBufferWriter file_xml;
  push(file_xml, "gauge");
  write(file_xml, "id", 3);
  pop(file_xml);
  // The entry stores only the text of the writer. The reader below parses that text afresh, so a
  // correct id shows that the whole document was kept.
  m.get("x").setFileXML(file_xml);

  Fenn::XMLReader back;
  m.get("x").getFileXML(back);
  int id = -1;
  Fenn::read(back, "/gauge/id", id);
  EXPECT_EQ(id, 3);

  Fenn::XMLBufferWriter copy;
  m.get("x").getFileXML(copy);
  // The texts of the buffer writers are compared on the primary node only, as that is the node
  // that writes.
  if (Fenn::Layout::primaryNode()) {
    EXPECT_EQ(trimmed(copy.printCurrentContext()), trimmed(file_xml.printCurrentContext()));
  }

  // From a reader: the record XML keeps the reader's context.
  std::istringstream is("<rec><a>1</a><b>two</b></rec>");
  Fenn::XMLReader rec(is);
  m.get("x").setRecordXML(rec);
  Fenn::XMLReader rec_back;
  m.get("x").getRecordXML(rec_back);
  std::string b;
  Fenn::read(rec_back, "/rec/b", b);
  EXPECT_EQ(b, "two");
}

TEST(TamrikEnumMaps, EveryConfigurationTypeRoundTripsThroughXml) {
  // The order follows the numeric values of the enum, 0 to 10, because the loop uses the value as
  // the index: value 3 must give "VOSK".
  const char* names[] = {"MILC",       "NERSC", "TELVAR", "VOSK",       "VOSKHARL",    "KYU",
                         "DISORDERED", "UNIT",  "CPPACS", "WEAK_FIELD", "CLASSICAL_SF"};
  auto& map = TheEnumTypeMap<CfgType>::Instance();
  for (int v = 0; v <= 10; ++v) {
    EXPECT_EQ(map.stringOf(static_cast<CfgType>(v)), names[v]);
    Fenn::XMLBufferWriter out;
    push(out, "t");
    write(out, "cfg_type", static_cast<CfgType>(v));
    pop(out);
    Fenn::XMLReader in(out);
    CfgType back = CFG_TYPE_MILC;
    read(in, "/t/cfg_type", back);
    EXPECT_EQ(static_cast<int>(back), v);
  }
  // The lookup distinguishes upper and lower case, so "milc" is unknown although "MILC" is value
  // 0.
  EXPECT_THROW(map.valueOf("milc"), EnumTypeMap<CfgType>::EnumLookupException);
  EXPECT_EQ(TheEnumTypeMap<EigenVecType>::Instance().stringOf(EVEC_TYPE_VOSK), "VOSK");
  EXPECT_THROW(TheEnumTypeMap<EigenVecType>::Instance().stringOf(static_cast<EigenVecType>(0)),
               EnumTypeMap<EigenVecType>::StringLookupException);
  EXPECT_EQ(TheEnumTypeMap<VolSrc>::Instance().valueOf("C_MOD_T_DILUTE_GAUSS"),
            C_MOD_T_DILUTE_GAUSS);
}

TEST(TamrikXmlGroup, KeepsTheElementTextKeyAndPath) {
  std::istringstream is(
      "<top><Other>1</Other><GaugeState><Name> STOUT </Name><rho>0.1</rho></GaugeState></top>");
  Fenn::XMLReader xml(is);
  Fenn::XMLReader top(xml, "/top");
  GroupXML_t g = readXMLGroup(top, "GaugeState", "Name");
  // The key is kept with its surrounding blanks, exactly as it stands in the element.
  EXPECT_EQ(g.id, " STOUT ");
  EXPECT_EQ(g.path, "/GaugeState");
  std::istringstream again(g.xml);
  Fenn::XMLReader reread(again);
  double rho = 0;
  // The path refers to the stored text, whose root is the group itself. The full path is therefore
  // "/GaugeState/rho", without the "/top" of the source document.
  Fenn::read(reread, g.path + "/rho", rho);
  EXPECT_EQ(rho, 0.1);
}

// A measurement kind that records what its creator was given.
class ProbeMeasurement : public AbsInlineMeasurement {
public:
  explicit ProbeMeasurement(std::string t) : tag(std::move(t)) {}
  unsigned long getFrequency() const override { return 5; }
  void operator()(unsigned long, Fenn::XMLWriter&) override {}
  std::string tag;
};

AbsInlineMeasurement* createProbe(Fenn::XMLReader& xml, const std::string& path) {
  // The path leads to the measurement's own element, and "./Tag" is read relative to it. That is
  // how two elements of the same kind each get their own tag.
  Fenn::XMLReader top(xml, path);
  std::string tag;
  Fenn::read(top, "./Tag", tag);
  return new ProbeMeasurement(tag);
}

TEST(TamrikInlineFactory, TheCreatorReadsItsOwnElementAndRegistrationRunsOnce) {
  (void)InlineAggregateEnv::registerAll(); // the first result only reports
  EXPECT_TRUE(InlineAggregateEnv::registerAll());
  // The factory is shared by the whole process, so this name stays registered for whatever runs
  // later in it.
  TheInlineMeasurementFactory::Instance().registerObject("TEST_PROBE", createProbe);
  std::istringstream is("<InlineMeasurements>"
                        "<elem><Name>TEST_PROBE</Name><Tag>first</Tag></elem>"
                        "<elem><Name>TEST_PROBE</Name><Tag>second</Tag></elem>"
                        "</InlineMeasurements>");
  Fenn::XMLReader xml(is);
  Fenn::multi1d<Handle<AbsInlineMeasurement>> list;
  read(xml, "/InlineMeasurements", list);
  ASSERT_EQ(list.size(), 2);
  // A dynamic_cast to a reference throws std::bad_cast on a wrong type, so another product in this
  // place fails the test.
  EXPECT_EQ(dynamic_cast<ProbeMeasurement&>(*list[0]).tag, "first");
  EXPECT_EQ(dynamic_cast<ProbeMeasurement&>(*list[1]).tag, "second");
  EXPECT_EQ(list[1]->getFrequency(), 5u);
  EXPECT_EQ(makeXMLFileName("out.xml", 17), "out.xml");

  std::istringstream bad(
      "<InlineMeasurements><elem><Name>NO_SUCH</Name></elem></InlineMeasurements>");
  Fenn::XMLReader badxml(bad);
  try {
    read(badxml, "/InlineMeasurements", list);
    ADD_FAILURE();
  } catch (const std::string& e) {
    // Only the presence of the factory's message is required, so the reader may add text of its
    // own around it.
    EXPECT_NE(e.find("Factory error: unknown identifier: id = NO_SUCH"), std::string::npos) << e;
  }
}

TEST(TamrikDefaultGaugeField, SetGetResetKeepTheFieldAndItsXml) {
  Fenn::multi1d<int> nrow(4);
  nrow = 4;
  // The expected volume is 4*4*4*4 = 256 sites; a layout of that size already present in the
  // process is reused.
  if (Fenn::Layout::vol() != 256) {
    Fenn::Layout::setLattSize(nrow);
    Fenn::Layout::create();
  }
  EXPECT_EQ(InlineDefaultGaugeField::getId(), "default_gauge_field");
  Fenn::multi1d<Fenn::LatticeColorMatrix> u(4);
  for (int mu = 0; mu < 4; ++mu) {
    u[mu] = 1.0;
  }
  Fenn::XMLBufferWriter rec;
  push(rec, "unit");
  pop(rec);
  // The first call clears whatever an earlier user of the slot left there; the second shows that
  // resetting an empty slot is allowed. Setting afterwards needs the slot to be empty.
  InlineDefaultGaugeField::reset();
  InlineDefaultGaugeField::reset();
  InlineDefaultGaugeField::set(u, rec);
  u[0] = 2.0; // the stored field is a copy

  Fenn::multi1d<Fenn::LatticeColorMatrix> got;
  Fenn::XMLBufferWriter file_xml;
  Fenn::XMLBufferWriter rec_xml;
  InlineDefaultGaugeField::get(got, file_xml, rec_xml);
  ASSERT_EQ(got.size(), 4);
  // The trace of a 3 by 3 unit matrix is 3, so the sum over 256 sites is 768. Had the slot shared
  // storage with u, the change to 2.0 would give 1536. The four elem() calls unwrap the nested
  // scalar type down to the plain number.
  EXPECT_EQ(Fenn::sum(Fenn::realTrace(got[0])).elem().elem().elem().elem(),
            3.0 * Fenn::Layout::vol());
  Fenn::XMLReader fx(file_xml);
  int id = -1;
  Fenn::read(fx, "/gauge/id", id);
  EXPECT_EQ(id, 0);
  if (Fenn::Layout::primaryNode()) {
    EXPECT_EQ(trimmed(rec_xml.printCurrentContext()), trimmed(rec.printCurrentContext()));
  }
  InlineDefaultGaugeField::reset();
  EXPECT_FALSE(TheNamedObjectMap::Instance().contains("default_gauge_field"));
}

} // namespace
