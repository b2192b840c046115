// The program's options: file names, the working directory prefix and the
// order rules. initialize may be called again once the core runs; it then
// only reads the options.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "init/tamrik_init.h"

namespace {

void parse(std::vector<std::string> words) {
  words.insert(words.begin(), "prog");
  std::vector<char*> ptrs;
  for (auto& w : words) {
    ptrs.push_back(w.data());
  }
  ptrs.push_back(nullptr);
  int argc = static_cast<int>(words.size());
  char** argv = ptrs.data();
  Tamrik::initialize(&argc, &argv);
}

void defaults() {
  Tamrik::setXMLInputFileName("DATA");
  Tamrik::setXMLOutputFileName("XMLDAT");
  Tamrik::setXMLLogFileName("XMLLOG");
  Tamrik::setCWD(".");
}

TEST(TamrikCommandLine, NamesAreCompletedByTheWorkingDirectory) {
  struct Case {
    std::vector<std::string> args;
    std::string in, out, log;
  };
  const Case cases[] = {
      {{}, "./DATA", "./XMLDAT", "./XMLLOG"},
      {{"-cwd", "/abs/dir", "-i", "n.xml"}, "/abs/dir/n.xml", "/abs/dir/XMLDAT", "/abs/dir/XMLLOG"},
      {{"--tamrik-cwd", "/d", "-i", "./here.xml", "-o", "/x/o.xml"},
       "./here.xml",
       "/x/o.xml",
       "/d/XMLLOG"},
      // A value is never an option: "-i" becomes the output name.
      {{"-o", "-i"}, "./DATA", "./-i", "./XMLLOG"},
      // The later value wins; foreign options and their values are ignored.
      {{"-i", "a", "-geom", "1", "1", "1", "1", "--tamrik-i", "b", "-l", "L"},
       "./b",
       "./XMLDAT",
       "./L"},
      {{"--tamrik-o", "o", "--tamrik-l", "l", "stray"}, "./DATA", "./o", "./l"},
  };
  for (const Case& c : cases) {
    defaults();
    parse(c.args);
    EXPECT_EQ(Tamrik::getXMLInputFileName(), c.in);
    EXPECT_EQ(Tamrik::getXMLOutputFileName(), c.out);
    EXPECT_EQ(Tamrik::getXMLLogFileName(), c.log);
  }
  defaults();
  EXPECT_EQ(Tamrik::getCWD(), ".");
}

} // namespace
