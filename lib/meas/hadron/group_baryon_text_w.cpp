// The definition text of GROUP_BARYON operator sets, the coefficient records
// and the dilution reorderings.
//
// The definition file is untrusted: it is read whole on the primary node and
// broadcast, then parsed and checked alike on every node before anything is
// sized from it, so every node finds the same fault and the job ends with one
// message naming the file, the line and what is wrong.

#include "meas/hadron/group_baryon_operator_w.h"

#include "fenn/broadcast.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/textio.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>
#include <vector>

namespace Tamrik::GroupBaryonOperatorEnv {

namespace {

constexpr int Nd = 4;
constexpr int Ns = 4;

// Room for the coefficient grids of one file: beyond this the counts are
// taken as corrupt rather than allocated.
constexpr double max_grid_values = 1 << 28;

// One whitespace-delimited word and the line it stood on, kept so that a fault found during
// parsing can name its place.
struct Token {
  std::string text;
  int line;
};

// A forward-only cursor over the words of the file. The constructor splits the whole content;
// afterwards each reading method takes the next word, checks it and moves pos on. A fault ends the
// job in fail, so callers get only values that passed and need no error path.
class DefinitionText {
public:
  DefinitionText(const std::string& file, const std::string& content) : file(file) {
    int line = 1;
    std::size_t i = 0;
    while (i < content.size()) {
      // The cast to unsigned char in the tests below is needed because std::isspace is undefined
      // for negative values, which bytes above 127 have where char is signed.
      const char c = content[i];
      if (c == '\n') {
        ++line;
        ++i;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++i;
      } else {
        std::size_t j = i;
        while (j < content.size() && !std::isspace(static_cast<unsigned char>(content[j]))) {
          ++j;
        }
        tokens.push_back({content.substr(i, j - i), line});
        i = j;
      }
    }
    // A short file is reported at its last value.
    last_line = tokens.empty() ? 1 : tokens.back().line;
  }

  [[noreturn]] void fail(int line, const std::string& what) const {
    FennIO::cerr << name << ": " << file << ", line " << line << ": " << what << std::endl;
    Fenn::Fenn_abort(1);
  }

  // The reference stays valid for the life of the object, since tokens is not changed after
  // construction.
  const Token& next(const std::string& what) {
    if (pos >= tokens.size()) {
      fail(last_line, "the file ends where " + what + " was expected");
    }
    return tokens[pos++];
  }

  // Callers must choose lo and hi within the range of int, or the final cast could change the
  // value.
  int integer(const std::string& what, long lo, long hi) {
    const Token& t = next(what);
    long v = 0;
    const char* b = t.text.data();
    const char* e = b + t.text.size();
    // from_chars takes no leading plus sign and stops at the first character that does not fit.
    // The test on r.ptr therefore refuses "12x" and "1.5", and the one on r.ec refuses words
    // without a number and values too large for long.
    const auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e) {
      fail(t.line, "expected an integer for " + what + ", found '" + t.text + "'");
    }
    if (v < lo || v > hi) {
      fail(t.line, what + " = " + t.text + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    }
    return static_cast<int>(v);
  }

  // A count of items of `per` values each: it must fit the rest of the file.
  int count(const std::string& what, long lo, long hi, std::size_t per) {
    // lo must not be negative, because n is converted to an unsigned type below. The test runs
    // before callers resize anything by n: 4 items of 3 values with 10 words left need 12 and are
    // refused. Here per is the least an item can take, so passing does not promise that the file
    // is long enough; next still checks each word.
    const int n = integer(what, lo, hi);
    const std::size_t rest = tokens.size() - pos;
    if (static_cast<std::size_t>(n) * per > rest) {
      fail(tokens[pos - 1].line, what + " = " + std::to_string(n) + " needs " + std::to_string(n * per) +
                                     " more values, but the file has only " + std::to_string(rest));
    }
    return n;
  }

  double real(const std::string& what) {
    const Token& t = next(what);
    char* end = nullptr;
    const double v = std::strtod(t.text.c_str(), &end);
    // The whole word must be consumed, so "1.5x" is refused.
    if (end != t.text.c_str() + t.text.size() || t.text.empty()) {
      fail(t.line, "expected a number for " + what + ", found '" + t.text + "'");
    }
    // strtod accepts "inf" and "nan" and returns infinity on overflow, as for 1e999. Such a
    // coefficient would spread through the sums it enters.
    if (!std::isfinite(v)) {
      fail(t.line, what + " = " + t.text + " is not a finite number");
    }
    return v;
  }

  std::string word(const std::string& what) { return next(what).text; }

  // The line of the value just taken, for faults that show only once it is compared with other
  // values.
  int previousLine() const { return pos > 0 ? tokens[pos - 1].line : 1; }

  // Left-over words mean that the counts and the lists in the file disagree, so they are refused
  // rather than ignored.
  void expectEnd() const {
    if (pos < tokens.size()) {
      fail(tokens[pos].line, "unexpected '" + tokens[pos].text + "' after the last file name");
    }
  }

private:
  std::string file;
  std::vector<Token> tokens;
  // Index of the next word to take; it only moves forward.
  std::size_t pos = 0;
  int last_line = 1;
};

// One three-quark operator as written in the file: spins still count from 1, and the displacement
// is a signed code with one length shared by the three quarks. elem, re and im run in parallel,
// with one entry per term.
struct Block {
  int spin[3];
  int disp[3];
  int length;
  std::vector<int> elem;
  std::vector<double> re, im;
};

// Everything the file holds, checked.
struct Definitions {
  int extents[Nd];
  std::vector<std::vector<int>> orderings, aux_rows;
  int counts[3];
  std::vector<std::string> op_names;
  std::vector<Block> blocks;
  std::vector<std::string> files[3];
};

std::string nth(const char* what, std::size_t k) { return std::string(what) + " " + std::to_string(k); }

// Reads the values strictly in file order, so a check can use only what came before it. The result
// is complete when this returns, and the caller's structures are untouched until then. The run's
// lattice must be set up beforehand, since extents and displacement lengths are compared with it.
Definitions parse(DefinitionText& t) {
  constexpr long big = std::numeric_limits<int>::max();
  Definitions d;
  const Fenn::multi1d<int>& lattice = Fenn::Layout::lattSize();
  for (int k = 0; k < Nd; ++k) {
    d.extents[k] = t.integer(nth("lattice extent", k), 1, big);
    if (k < lattice.size() && d.extents[k] != lattice[k]) {
      t.fail(t.previousLine(), nth("lattice extent", k) + " = " + std::to_string(d.extents[k]) +
                                   " differs from the lattice of this run (" + std::to_string(lattice[k]) + ")");
    }
  }

  // Three quarks have six orderings.
  const int A = t.count("the number of quark orderings", 1, 6, 3);
  d.orderings.resize(A);
  for (int a = 0; a < A; ++a) {
    // Three values in 0..2 without a repeat are a permutation, so marking the ones seen is enough:
    // 0 2 1 passes, and 0 1 1 fails at the second 1. The values later index the solution counts.
    bool seen[3] = {false, false, false};
    for (int m = 0; m < 3; ++m) {
      const int v = t.integer(nth("entry", m) + " of ordering " + std::to_string(a), 0, 2);
      if (seen[v]) {
        t.fail(t.previousLine(), "ordering " + std::to_string(a) + " is not a permutation of 0 1 2");
      }
      seen[v] = true;
      d.orderings[a].push_back(v);
    }
  }
  const int B = t.count("the number of auxiliary rows", 0, big, 3);
  d.aux_rows.resize(B);
  for (int b = 0; b < B; ++b) {
    for (int m = 0; m < 3; ++m) {
      d.aux_rows[b].push_back(t.integer(nth("entry", m) + " of auxiliary row " + std::to_string(b),
                                        std::numeric_limits<int>::min(), big));
    }
  }
  for (int m = 0; m < 3; ++m) {
    // The names themselves stand at the end of the file, so these counts cannot be held against
    // the words that follow directly. The grid test below and the reading of the names bound them.
    d.counts[m] = t.integer(nth("the number of solution files of quark", m), 0, big);
  }

  const int C = t.count("the number of elemental operators", 0, big, 2);
  for (int c = 0; c < C; ++c) {
    // The label must be an integer but is not kept; terms refer to elemental operators by
    // position, from 0.
    t.integer(nth("the label of elemental operator", c), std::numeric_limits<int>::min(), big);
    d.op_names.push_back(t.word(nth("the name of elemental operator", c)));
  }
  // A grid cell per dilution triple, one value per time slice, two lists.
  const double cells = std::floor(d.counts[0] / 12) * std::floor(d.counts[1] / 12) * std::floor(d.counts[2] / 12);
  if (cells * d.extents[3] * C * 2 > max_grid_values) {
    t.fail(t.previousLine(), "the coefficient grids of " + std::to_string(C) + " elemental operators with " +
                                 std::to_string(d.counts[0]) + " x " + std::to_string(d.counts[1]) + " x " +
                                 std::to_string(d.counts[2]) + " solution files are too large");
  }

  // An operator takes at least 9 values: a label, three spins, three codes, a length and its
  // number of terms.
  const int D = t.count("the number of three-quark operators", 0, big, 9);
  d.blocks.resize(D);
  for (int l = 0; l < D; ++l) {
    Block& b = d.blocks[l];
    const std::string op = "of three-quark operator " + std::to_string(l);
    t.integer("the label " + op, std::numeric_limits<int>::min(), big);
    for (int i = 0; i < 3; ++i) {
      b.spin[i] = t.integer(nth("the spin of quark", i) + " " + op, 1, Ns);
    }
    for (int i = 0; i < 3; ++i) {
      b.disp[i] = t.integer(nth("the displacement code of quark", i) + " " + op, -3, 3);
    }
    b.length = t.integer("the displacement length " + op, 0, big);
    for (int i = 0; i < 3; ++i) {
      // Codes +k and -k both name direction k-1, so -3 checks direction 2. Code 0 gives -1 and
      // skips the test, as that quark is not displaced.
      const int dir = std::abs(b.disp[i]) - 1;
      if (dir >= 0 && b.length > Fenn::Layout::lattSize()[dir]) {
        t.fail(t.previousLine(), "the displacement length " + op + " = " + std::to_string(b.length) +
                                     " exceeds the lattice extent " + std::to_string(Fenn::Layout::lattSize()[dir]) +
                                     " of direction " + std::to_string(dir));
      }
    }
    const int T = t.count("the number of terms " + op, 0, big, 3);
    for (int k = 0; k < T; ++k) {
      const std::string term = "term " + std::to_string(k) + " " + op;
      // With no elemental operators the range 0..C-1 would be 0..-1, so the case gets a message of
      // its own. An operator without terms is still accepted.
      if (C == 0) {
        t.integer("the elemental operator of " + term, 0, big);
        t.fail(t.previousLine(), "the elemental operator of " + term + " refers to a list of no elemental operators");
      }
      b.elem.push_back(t.integer("the elemental operator of " + term, 0, C - 1));
      b.re.push_back(t.real("the real part of " + term));
      b.im.push_back(t.real("the imaginary part of " + term));
    }
  }

  for (int m = 0; m < 3; ++m) {
    for (int k = 0; k < d.counts[m]; ++k) {
      d.files[m].push_back(t.word("file name " + std::to_string(k) + " of quark " + std::to_string(m)));
    }
  }
  t.expectEnd();
  return d;
}

// The file's content on every node; a file that cannot be opened ends the
// job in the reader.
std::string readWhole(const std::string& file) {
  Fenn::TextReader reader(file);
  std::string content;
  // Only the primary node holds the text at this point; on the others content stays empty until
  // the broadcast fills it.
  if (Fenn::Layout::primaryNode()) {
    std::ostringstream s;
    s << reader.getIstream().rdbuf();
    content = s.str();
    // The broadcast stops at a zero byte; every node stops there alike.
    content = content.substr(0, content.find('\0'));
  }
  Fenn::Internal::broadcast_str(content);
  reader.close();
  return content;
}

// Gives an elemental operator one insertion of zeroed coefficients, with the identity as its
// single permutation. It reads the first row of soln_counts, coeff_rows, LattSize and
// spin_color_dim, so these must be set in p before the call.
void sizeRecord(BaryonOperator_t& op, const Params& p) {
  op.insertions.resize(1);
  auto& grid = op.insertions[0].grid;
  // One cell per dilution triple: solution counts 24, 12 and 36 give a 2 x 1 x 3 grid. A count
  // below 12 gives an empty grid, which serialize would refuse.
  grid.resize(p.soln_counts[0][0] / p.spin_color_dim, p.soln_counts[0][1] / p.spin_color_dim,
              p.soln_counts[0][2] / p.spin_color_dim);
  for (int i = 0; i < grid.size3(); ++i)
    for (int j = 0; j < grid.size2(); ++j)
      for (int k = 0; k < grid.size1(); ++k) {
        auto& values = grid(i, j, k).values;
        values.resize(1);
        values[0].resize(p.coeff_rows, p.LattSize[3]);
        for (int r = 0; r < p.coeff_rows; ++r)
          for (int c = 0; c < p.LattSize[3]; ++c) {
            values[0](r, c) = Fenn::zero;
          }
      }
  op.mom2_max = p.mom2_max;
  op.j_decay = p.j_decay;
  op.perms.resize(1);
  op.perms[0].resize(3);
  for (int m = 0; m < 3; ++m) {
    op.perms[0][m] = m;
  }
}

// Turns the file's spin 1..4 into 0..3 and splits the signed code. Code +2 with length 3 gives
// direction 1, 3 links and index 2; code -2 gives direction 1, -3 links and index 5. For code 0
// the direction, length and index stay 0, whatever length the file states.
QuarkSpec_t quarkTerm(int spin, int code, int length) {
  QuarkSpec_t q;
  q.disp_code = code;
  q.spin = spin - 1;
  if (code > 0) {
    q.disp_dir = code - 1;
    q.disp_len = length;
    q.disp_index = code;
  } else if (code < 0) {
    q.disp_dir = -code - 1;
    q.disp_len = -length;
    q.disp_index = 3 - code;
  }
  return q;
}

// Entry i of (a, b, c) taken in the order of row type. Any node may call it
// alone: a fault is printed by that node, then the whole job ends.
int reorder(const int (&order)[6][3], const char* bad_type, const char* who, int type, int a, int b, int c, int i) {
  const bool type_ok = type >= 0 && type < 6;
  if (!type_ok || i < 0 || i > 2) {
    FennIO::cerr << (type_ok ? std::string(who) + ": entry outside 0..2:" : std::string(bad_type)) << " " << type << " "
              << a << " " << b << " " << c << " " << i << std::endl;
    Fenn::Fenn_abort(1);
  }
  const int v[3] = {a, b, c};
  return v[order[type][i]];
}

} // namespace

// Parses the whole file first, then fills p, then the operators, because each stage copies or is
// sized from the one before.
void ReadTextInput(Params& p, Fenn::multi1d<GroupBaryonOp>& ops_a, Fenn::multi1d<GroupBaryonOp>& ops_b,
                   Fenn::multi1d<GroupBaryonQQQ>& qqq_a, Fenn::multi1d<GroupBaryonQQQ>& qqq_b) {
  FennIO::cout << "Reading input from text file : " << p.InputFileName << std::endl;
  if (p.LattSize.size() < Nd) {
    FennIO::cerr << name << ": " << p.InputFileName << ": the parameters hold " << p.LattSize.size()
                 << " lattice extents, 4 are needed" << std::endl;
    Fenn::Fenn_abort(1);
  }
  DefinitionText text(p.InputFileName, readWhole(p.InputFileName));
  const Definitions d = parse(text);

  p.spin_color_dim = 12;
  for (int k = 0; k < Nd; ++k) {
    // parse has already matched these extents to the run's lattice, so the file replaces whatever
    // the parameters held.
    p.LattSize[k] = d.extents[k];
  }
  p.coeff_rows = 1;
  p.mom2_max = 0;
  p.j_decay = 3;

  const int A = static_cast<int>(d.orderings.size());
  p.num_orderings = A;
  p.orderings.resize(A);
  for (int a = 0; a < A; ++a) {
    p.orderings[a].resize(3);
    for (int m = 0; m < 3; ++m) p.orderings[a][m] = d.orderings[a][m];
  }
  const int B = static_cast<int>(d.aux_rows.size());
  p.num_aux_rows = B;
  p.aux_rows.resize(B);
  for (int b = 0; b < B; ++b) {
    p.aux_rows[b].resize(3);
    for (int m = 0; m < 3; ++m) p.aux_rows[b][m] = d.aux_rows[b][m];
  }
  p.soln_counts.resize(A);
  for (int a = 0; a < A; ++a) p.soln_counts[a].resize(3);
  for (int m = 0; m < 3; ++m) p.soln_counts[0][m] = d.counts[m];
  // Row 0 keeps the counts in file order, and each further row permutes them by its own ordering.
  // Counts 24, 12, 36 under ordering 2 0 1 become 36, 24, 12.
  for (int a = 1; a < A; ++a)
    for (int m = 0; m < 3; ++m) p.soln_counts[a][m] = p.soln_counts[0][p.orderings[a][m]];

  const int C = static_cast<int>(d.op_names.size());
  p.num_elem_ops = C;
  p.op_names.resize(C);
  for (int c = 0; c < C; ++c) p.op_names[c] = d.op_names[c];

  const int D = static_cast<int>(d.blocks.size());
  p.num_qqq_ops = D;

  // One link smearing serves every operator of the set.
  qqq_a.resize(D);
  qqq_b.resize(D);
  for (int l = 0; l < D; ++l) {
    // Operator 0 must come first: its init does the smearing, and the rest copy its finished
    // links. Passing p.gauge.u to initSmeared instead would leave the others with unsmeared links.
    // With D = 0 no smearing is done.
    if (l == 0) {
      qqq_a[0].init(p, p.gauge.u);
    } else {
      qqq_a[l].initSmeared(p, qqq_a[0].u);
    }
    qqq_b[l].initSmeared(p, qqq_a[0].u);
    qqq_a[l].quarks.resize(3);
    qqq_b[l].quarks.resize(3);
  }

  // Both lists get their final size before any address is taken below; a later resize could leave
  // the pointers in op_ptrs dangling.
  ops_a.resize(C);
  ops_b.resize(C);
  for (int c = 0; c < C; ++c) {
    sizeRecord(ops_a[c].op, p);
    sizeRecord(ops_b[c].op, p);
  }

  for (int l = 0; l < D; ++l) {
    const Block& b = d.blocks[l];
    GroupBaryonQQQ& qa = qqq_a[l];
    for (int i = 0; i < 3; ++i) qa.quarks[i] = quarkTerm(b.spin[i], b.disp[i], b.length);
    const int T = static_cast<int>(b.elem.size());
    qa.num_terms = T;
    qa.coeffs.resize(T);
    qa.op_index.resize(T);
    qa.op_ptrs.resize(T);
    for (int t = 0; t < T; ++t) {
      qa.op_index[t] = b.elem[t];
      qa.coeffs[t] = Fenn::cmplx(Fenn::Real(b.re[t]), Fenn::Real(b.im[t]));
      // parse has limited the index to 0..C-1, so the address is that of an existing element.
      qa.op_ptrs[t] = &ops_a[b.elem[t]];
    }
  }

  // The second list: each lower Dirac component flips the sign once.
  for (int l = 0; l < D; ++l) {
    const GroupBaryonQQQ& qa = qqq_a[l];
    GroupBaryonQQQ& qb = qqq_b[l];
    // Counts the quarks with spin 2 or 3. Spins 0 1 2 give one, so the coefficients change sign;
    // spins 0 2 3 give two, and they stay as they are.
    int lower = 0;
    for (int i = 0; i < 3; ++i) {
      qb.quarks[i] = qa.quarks[i];
      if (qa.quarks[i].spin > 1) ++lower;
    }
    qb.num_terms = qa.num_terms;
    qb.op_index = qa.op_index;
    qb.coeffs.resize(qa.num_terms);
    qb.op_ptrs.resize(qa.num_terms);
    for (int t = 0; t < qa.num_terms; ++t) {
      qb.coeffs[t] = (lower % 2 == 1) ? Fenn::Complex(-qa.coeffs[t]) : qa.coeffs[t];
      // The same index as in the first list, but pointing into ops_b, so the two sets never share
      // a coefficient record.
      qb.op_ptrs[t] = &ops_b[qa.op_index[t]];
    }
  }

  p.Qprops.Quarks.resize(3);
  for (int m = 0; m < 3; ++m) {
    auto& names = p.Qprops.Quarks[m].Soln_file_names;
    names.resize(d.counts[m]);
    for (int k = 0; k < d.counts[m]; ++k) names[k] = d.files[m][k];
  }
  FennIO::cout << "Reading input from text file DONE " << std::endl;
}

// Flattens the record into one array whose first four elements describe its shape. The shape is
// taken from the first cell of the first insertion, and the other cells are held to it through the
// total count.
Fenn::multi1d<Fenn::Complex> BaryonOperator_t::serialize() const {
  if (insertions.size() < 1) {
    FennIO::cerr << name << ": BaryonOperator_t serialization needs at least one insertion" << std::endl;
    Fenn::Fenn_abort(1);
  }
  const auto& grid0 = insertions[0].grid;
  if (grid0.size() < 1 || grid0(0, 0, 0).values.size() < 1) {
    FennIO::cerr << name << ": BaryonOperator_t serialization needs a first cell holding an array (grid "
                 << grid0.size3() << " x " << grid0.size2() << " x " << grid0.size1() << ")" << std::endl;
    Fenn::Fenn_abort(1);
  }
  const int n0 = grid0.size3(), n1 = grid0.size2(), n2 = grid0.size1();
  const int L = grid0(0, 0, 0).values.size();
  const int R = grid0(0, 0, 0).values[0].size2();
  const int C = grid0(0, 0, 0).values[0].size1();
  const int N = insertions.size();
  // The product is formed in size_t and compared with the int limit before the cast, because the
  // array is sized by an int. One insertion with a 2 x 2 x 2 grid, one array, one row and 48
  // columns gives 4 + 8 x 48 = 388 elements.
  const std::size_t expected = 4 + static_cast<std::size_t>(N) * n0 * n1 * n2 * L * R * C;
  if (expected > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    FennIO::cerr << name << ": BaryonOperator_t serialization of " << expected << " values is too large"
                 << std::endl;
    Fenn::Fenn_abort(1);
  }
  Fenn::multi1d<Fenn::Complex> out(static_cast<int>(expected));
  auto z = [](double re, double im) { return Fenn::Complex(Fenn::cmplx(Fenn::Real(re), Fenn::Real(im))); };
  out[0] = z(N, 0);
  out[1] = z(n1, n2);
  out[2] = z(n0, L);
  out[3] = z(R, C);
  std::size_t written = 4;
  for (int n = 0; n < N; ++n) {
    const auto& grid = insertions[n].grid;
    for (int i = 0; i < grid.size3(); ++i)
      for (int j = 0; j < grid.size2(); ++j)
        for (int k = 0; k < grid.size1(); ++k) {
          const auto& values = grid(i, j, k).values;
          for (int l = 0; l < values.size(); ++l)
            for (int r = 0; r < values[l].size2(); ++r)
              for (int c = 0; c < values[l].size1(); ++c) {
                // Values beyond the expected total are counted but not stored: the write stays
                // inside out, and the message below can report the real number.
                if (written < expected) {
                  out[static_cast<int>(written)] = values[l](r, c);
                }
                ++written;
              }
        }
  }
  if (written != expected) {
    FennIO::cerr << name << ": size mismatch in BaryonOperator_t serialization " << written << std::endl;
    Fenn::Fenn_abort(1);
  }
  return out;
}

// Type 4 uses the row 1 2 0, so (7, 8, 9) is read as 8, 9, 7 for i = 0, 1, 2.
int DilSwap(int type, int a, int b, int c, int i) {
  constexpr int order[6][3] = {{0, 1, 2}, {2, 1, 0}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}};
  return reorder(order, "say what? ", "DilSwap", type, a, b, c, i);
}

// The first four rows equal those of DilSwap because each undoes itself; only the two cyclic rows
// trade places. Type 4 here uses 2 0 1 and takes (8, 9, 7) back to 7, 8, 9. A change to one table
// needs the matching change in the other.
int DilSwapInv(int type, int a, int b, int c, int i) {
  constexpr int order[6][3] = {{0, 1, 2}, {2, 1, 0}, {0, 2, 1}, {1, 0, 2}, {2, 0, 1}, {1, 2, 0}};
  return reorder(order, "Say what? ", "DilSwapInv", type, a, b, c, i);
}

} // namespace Tamrik::GroupBaryonOperatorEnv
