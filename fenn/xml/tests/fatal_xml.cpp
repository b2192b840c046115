// Performs one fatal action of the XML layer, named by argv[1], so that the
// test harness can check how the job ends. "write-wellformed FILE" is not
// fatal: it writes a document full of markup characters for an XML checker.

#include <cstdio>
#include <cstring>
#include <string>

#include "fenn/init.h"
#include "fenn/xmlreader.h"
#include "fenn/xmlwriter.h"

namespace {

void arrayShort() {
  Fenn::XMLBufferWriter b;
  push(b, "Top");
  Fenn::XMLArrayWriter arr(b, 3);
  push(arr, "List");
  for (int i = 0; i < 2; ++i) {
    push(arr);
    write(arr, "i", i);
    pop(arr);
  }
  pop(arr);
}

void arrayOpenElement() {
  Fenn::XMLBufferWriter b;
  push(b, "Top");
  Fenn::XMLArrayWriter arr(b, 1);
  push(arr, "List");
  push(arr);
}

void writeWellformed(const std::string& file) {
  Fenn::XMLFileWriter out(file);
  const std::string nasty = "id & <b> \"q\" 'a' ]]> \t\r\n\x01 end";
  XMLWriterAPI::AttributeList attrs{{"id", nasty}, {"file", "/a&b/<c>.lime"}};
  out.openTag("tamrik", attrs);
  write(out, "id", nasty);
  write(out, "header", std::string("<?xml version=\"1.0\"?><fake/>"));
  out.emptyTag("e", attrs);
  out.closeTag();
  out.close();
}

} // namespace

int main(int argc, char** argv) {
  Fenn::Fenn_initialize(&argc, &argv);
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "array-short") {
    arrayShort();
  } else if (what == "array-open-element") {
    arrayOpenElement();
  } else if (what == "read-missing-file") {
    Fenn::XMLReader r("no_such_dir/no_such_file.xml");
  } else if (what == "write-unwritable-file") {
    Fenn::XMLFileWriter w("no_such_dir/out.xml");
  } else if (what == "write-wellformed" && argc > 2) {
    writeWellformed(argv[2]);
  } else {
    std::fprintf(stderr, "unknown case %s\n", what.c_str());
    Fenn::Fenn_abort(2);
  }
  Fenn::Fenn_finalize();
  return 0;
}
