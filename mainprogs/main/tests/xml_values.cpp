// Numeric checks of XML output files for the program's run tests.
//
//   xml_values same A B XPATH [XPATHB] TOL
//                                      every leaf under XPATH in A agrees with
//                                      the one under XPATHB (default XPATH) in B
//                                      (same names, numbers and blank-separated
//                                      lists of numbers within TOL)
//   xml_values differ A B XPATH        some number under XPATH differs by 1e-6
//   xml_values above A XPATH VALUE     the number at XPATH exceeds VALUE
//   xml_values within A XPATH1 XPATH2 TOL
//                                      every leaf under XPATH2 but update_no
//                                      equals the leaf of that name under XPATH1
//
// Exit status 0 when the check holds, 1 when it fails (with the reason), 2 on
// a usage or file error. A plain process: no message passing.

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Leaf {
  std::string name;
  std::string text;
};

class Doc {
public:
  explicit Doc(const char* file) : doc_(xmlReadFile(file, nullptr, XML_PARSE_NONET)) {
    if (doc_ == nullptr) {
      std::cerr << "cannot parse " << file << "\n";
      std::exit(2);
    }
  }
  ~Doc() { xmlFreeDoc(doc_); }
  Doc(const Doc&) = delete;
  Doc& operator=(const Doc&) = delete;

  // The element leaves of the one node at path, in document order.
  std::vector<Leaf> leaves(const std::string& path) const {
    std::vector<Leaf> out;
    const std::string q = "(" + path + ")/descendant-or-self::*[not(*)]";
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc_);
    xmlXPathObjectPtr r = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(q.c_str()), ctx);
    if (r != nullptr && r->nodesetval != nullptr) {
      for (int i = 0; i < r->nodesetval->nodeNr; ++i) {
        xmlNodePtr n = r->nodesetval->nodeTab[i];
        xmlChar* t = xmlNodeGetContent(n);
        out.push_back({reinterpret_cast<const char*>(n->name),
                       t != nullptr ? reinterpret_cast<const char*>(t) : ""});
        xmlFree(t);
      }
    }
    xmlXPathFreeObject(r);
    xmlXPathFreeContext(ctx);
    return out;
  }

private:
  xmlDocPtr doc_;
};

bool number(const std::string& s, double& v) {
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return end != s.c_str() && *end == '\0';
}

// A blank-separated list of numbers, as arrays of reals are written.
bool numbers(const std::string& s, std::vector<double>& v) {
  v.clear();
  const char* p = s.c_str();
  while (true) {
    while (*p == ' ' || *p == '\n' || *p == '\t') {
      ++p;
    }
    if (*p == '\0') {
      return !v.empty();
    }
    char* end = nullptr;
    v.push_back(std::strtod(p, &end));
    if (end == p) {
      return false;
    }
    p = end;
  }
}

int fail(const std::string& why) {
  std::cerr << why << "\n";
  return 1;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    return 2;
  }
  const std::string mode = argv[1];
  if ((mode == "same" && (argc == 6 || argc == 7)) || (mode == "differ" && argc == 5)) {
    Doc a(argv[2]);
    Doc b(argv[3]);
    const bool two_paths = mode == "same" && argc == 7;
    const std::vector<Leaf> la = a.leaves(argv[4]);
    const std::vector<Leaf> lb = b.leaves(two_paths ? argv[5] : argv[4]);
    if (la.empty() || la.size() != lb.size()) {
      return fail("different or empty blocks at " + std::string(argv[4]));
    }
    const double tol = mode == "same" ? std::atof(argv[argc - 1]) : 1e-6;
    double worst = 0;
    for (std::size_t i = 0; i < la.size(); ++i) {
      double x = 0;
      double y = 0;
      if (la[i].name != lb[i].name) {
        return fail("element " + la[i].name + " against " + lb[i].name);
      }
      if (!number(la[i].text, x) || !number(lb[i].text, y)) {
        std::vector<double> xs, ys;
        if (numbers(la[i].text, xs) && numbers(lb[i].text, ys) && xs.size() == ys.size()) {
          for (std::size_t k = 0; k < xs.size(); ++k) {
            worst = std::fmax(worst, std::fabs(xs[k] - ys[k]));
          }
          continue;
        }
        if (la[i].text != lb[i].text) {
          return fail(la[i].name + ": " + la[i].text + " against " + lb[i].text);
        }
        continue;
      }
      worst = std::fmax(worst, std::fabs(x - y));
    }
    if (mode == "same" && worst > tol) {
      return fail("largest difference " + std::to_string(worst));
    }
    if (mode == "differ" && worst <= tol) {
      return fail("the blocks agree");
    }
    return 0;
  }
  if (mode == "above" && argc == 5) {
    Doc a(argv[2]);
    const std::vector<Leaf> l = a.leaves(argv[3]);
    double v = 0;
    if (l.size() != 1 || !number(l[0].text, v)) {
      return fail("no single number at " + std::string(argv[3]));
    }
    return v > std::atof(argv[4]) ? 0 : fail(std::to_string(v) + " is not above " + argv[4]);
  }
  if (mode == "within" && argc == 6) {
    Doc a(argv[2]);
    const std::vector<Leaf> ref = a.leaves(argv[3]);
    const std::vector<Leaf> got = a.leaves(argv[4]);
    const double tol = std::atof(argv[5]);
    int compared = 0;
    for (const Leaf& g : got) {
      if (g.name == "update_no") {
        continue;
      }
      const Leaf* match = nullptr;
      for (const Leaf& r : ref) {
        if (r.name == g.name) {
          match = &r;
          break;
        }
      }
      double x = 0;
      double y = 0;
      if (match == nullptr || !number(g.text, x) || !number(match->text, y) ||
          std::fabs(x - y) > tol) {
        return fail("element " + g.name + " does not match");
      }
      ++compared;
    }
    return compared > 0 ? 0 : fail("nothing compared");
  }
  std::cerr << "usage: see the head of xml_values.cpp\n";
  return 2;
}
