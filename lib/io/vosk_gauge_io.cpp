/*
 * Reads and writes gauge configurations in the Vosk file format and converts their header to and
 * from XML. A table chosen by header version maps 4-byte words to record members; reader and
 * writer both walk it, so the field layout is stated once. Reading compares the file length in
 * stages, before more of the header is read and again before the links. The whole, truncated and
 * replicated writers share one link routine and differ in the file extents and in how a file site
 * maps to a lattice site. The XML overloads pass through a default header and the binary versions.
 */
#include "io/vosk_gauge_io.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <sstream>
#include <vector>

#include "fenn/broadcast.h"
#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "fenn/random.h"
#include "fenn/xml_scalars.h"
#include "fenn/xmlarray.h"
#include "io/site_order_io.h"

namespace Tamrik {

namespace {

// These reals fill 4 * 820 = 3280 bytes between the seed and the links. The reader drops them and
// the writer stores zeros, but both must step over the same count or the links shift.
constexpr int reserved_reals = 820;
// One link in single precision: 3 * 3 complex entries of two 4-byte reals, 9 * 2 * 4 = 72 bytes.
constexpr std::size_t link_bytes = 72;
// date_size and banner_size count the terminating NUL.
constexpr int max_date_size = 99;
constexpr int max_banner_size = 1024;

// One 4-byte field of the header after cfg_version: an integer or a real of
// the record, or a real read and dropped (both members null).
struct Slot {
  int VoskGauge_t::*i = nullptr;
  float VoskGauge_t::*f = nullptr;
};

constexpr Slot I(int VoskGauge_t::*m) {
  return Slot{m, nullptr};
}
constexpr Slot F(float VoskGauge_t::*m) {
  return Slot{nullptr, m};
}
constexpr Slot skip{};

using V = VoskGauge_t;

// The fields of each header version, in file order.
std::vector<Slot> slotsOf(int version) {
  std::vector<Slot> s;
  if (version <= 3) {
    // One beta and one kappa are stored up to version 3; readVosk copies them into the MD members
    // afterwards.
    s = {I(&V::Nd), I(&V::Nc), F(&V::BetaMC), skip, F(&V::dt), F(&V::MesTrj), F(&V::KappaMC)};
    if (version >= 2) {
      s.insert(s.end(), {I(&V::TotalCG), I(&V::TotalTrj)});
    }
    if (version == 3) {
      s.push_back(I(&V::spec_acc));
    }
    return s;
  }
  if (version == 4) {
    return {I(&V::Nd),      I(&V::Nc),      F(&V::BetaMC),   F(&V::BetaMD),
            skip,           F(&V::dt),      F(&V::MesTrj),   F(&V::KappaMC),
            F(&V::KappaMD), I(&V::TotalCG), I(&V::TotalTrj), I(&V::spec_acc)};
  }
  // Version 5 is this list alone. Versions 6 and 7 append to it, so version 7 has 13 + 4 + 8 = 25
  // words and no dropped slot, which the writer relies on.
  s = {I(&V::FermTypeP), I(&V::Nd),      I(&V::Nc),      F(&V::BetaMC), F(&V::BetaMD),
       F(&V::KappaMC),   F(&V::KappaMD), F(&V::MassMC),  F(&V::MassMD), F(&V::dt),
       F(&V::MesTrj),    I(&V::TotalCG), I(&V::TotalTrj)};
  if (version >= 6) {
    s.insert(s.end(), {I(&V::spec_acc), I(&V::NOver), I(&V::TotalTry), I(&V::TotalFail)});
  }
  if (version >= 7) {
    s.insert(s.end(), {F(&V::Nf), I(&V::Npf), I(&V::RefMomTrj), I(&V::RefFnoiseTrj), F(&V::LamPl),
                       F(&V::LamMi), F(&V::AlpLog), F(&V::AlpExp)});
  }
  return s;
}

// The message is joined straight onto the function name, so callers start it with a colon and a
// space.
[[noreturn]] void readFatal(const std::string& what) {
  FennIO::cerr << "readVosk" << what << std::endl;
  Fenn::Fenn_abort(1);
}

// Reaches one of the four integers of the seed through its nested element levels; i runs from 0 to
// 3. The const overload serves the writer.
int& limb(Fenn::Seed& s, int i) {
  return s.elem().elem().elem(i).elem();
}
int limb(const Fenn::Seed& s, int i) {
  return s.elem().elem().elem(i).elem();
}

// The characters of a text, one integer each (the NUL included).
void writeText(Fenn::BinaryWriter& bin, const std::string& text) {
  std::vector<int> c(text.size() + 1, 0);
  for (std::size_t k = 0; k < text.size(); ++k) {
    // Going through unsigned char keeps bytes above 127 positive: a byte 0xE9 is stored as 233,
    // not as a negative integer. The text "ab" becomes 97, 98, 0 and takes 12 bytes.
    c[k] = static_cast<unsigned char>(text[k]);
  }
  bin.writeArray(reinterpret_cast<const char*>(c.data()), 4, c.size());
}

std::string readText(Fenn::BinaryReader& bin, int size) {
  std::vector<int> c(static_cast<std::size_t>(size));
  // All size integers are consumed even when a NUL comes early, so the file position stays right
  // for the next part.
  bin.readArray(reinterpret_cast<char*>(c.data()), 4, c.size());
  std::string text;
  for (int v : c) {
    // The low byte alone carries the character, which undoes the widening in writeText.
    const char ch = static_cast<char>(v & 0xff);
    if (ch == '\0') {
      break;
    }
    text.push_back(ch);
  }
  return text;
}

void finishWrite(Fenn::BinaryWriter& bin, const char* who, const std::string& path) {
  // The state is tested after closing, so that an error raised by the close itself is reported as
  // well.
  bin.close();
  if (bin.fail()) {
    FennIO::cerr << who << ": error writing file " << path << std::endl;
    Fenn::Fenn_abort(1);
  }
}

// The links of the lattice of extents file_L in the Vosk order; the link of
// file site x is that of the lattice site to_lattice(x).
void writeLinks(Fenn::BinaryWriter& bin, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                const Fenn::multi1d<int>& file_L,
                const std::function<void(Fenn::multi1d<int>&)>& to_lattice) {
  // The count comes from the file's extents, not the lattice's: a truncated file has fewer sites
  // and a replicated one more.
  const std::size_t count = voskVolume(file_L);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    Fenn::LatticeColorMatrix t;
    // Transposed in working precision first, then narrowed to single precision by the assignment
    // to tf.
    t = Fenn::transpose(u[mu]);
    Fenn::LatticeColorMatrixF tf;
    tf = t;
    writeSitesInOrder(bin, tf, count, [&](std::size_t k, Fenn::multi1d<int>& x) {
      voskSite(k, file_L, x);
      to_lattice(x);
    });
  }
}

} // namespace

// Collective, because the date is broadcast. Nd and Nc start at the only values readVosk accepts,
// and cfg_version at the version the writers produce.
VoskGauge_t::VoskGauge_t()
    : nrow(Fenn::Layout::lattSize()), Nd(4), Nc(3), TotalTrj(0), TotalCG(0), FermTypeP(0),
      spec_acc(1), NOver(0), TotalTry(0), TotalFail(0), Npf(0), RefMomTrj(0), RefFnoiseTrj(0),
      MesTrj(0), BetaMC(0), BetaMD(0), dt(0), KappaMC(0), KappaMD(0), MassMC(0), MassMD(0), Nf(0),
      LamPl(0), LamMi(0), AlpLog(0), AlpExp(0), cfg_version(7) {
  Fenn::RNG::savern(seed);
  // The version strings are build settings (sources.cmake).
  banner = std::string("tamrik ") + TAMRIK_VERSION_STRING + ", fenn++ " + FENN_VERSION_STRING;
  const std::time_t now = std::time(nullptr);
  if (now == static_cast<std::time_t>(-1)) {
    FennIO::cerr << "VoskGauge_t: cannot get the time.\n";
    Fenn::Fenn_abort(1);
  }
  std::tm local{};
  char buf[63] = {};
  // If the conversion fails, buf keeps its zeros and the date is an empty text. Otherwise buf
  // holds at most 62 characters, below the 98 that writeVoskHeader allows.
  if (localtime_r(&now, &local) != nullptr) {
    std::strftime(buf, sizeof(buf), "%d %b %y %X %Z", &local);
  }
  // Every node carries the primary node's time, so that no node's header
  // differs from what is written.
  date = buf;
  Fenn::Internal::broadcast_str(date);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const VoskGauge_t& h) {
  push(xml, path);
  write(xml, "cfg_version", h.cfg_version);
  write(xml, "date", h.date);
  write(xml, "banner", h.banner);
  write(xml, "FermTypeP", h.FermTypeP);
  write(xml, "Nd", h.Nd);
  write(xml, "Nc", h.Nc);
  write(xml, "BetaMC", h.BetaMC);
  write(xml, "BetaMD", h.BetaMD);
  write(xml, "KappaMC", h.KappaMC);
  write(xml, "KappaMD", h.KappaMD);
  write(xml, "MassMC", h.MassMC);
  write(xml, "MassMD", h.MassMD);
  write(xml, "dt", h.dt);
  write(xml, "MesTrj", h.MesTrj);
  write(xml, "TotalCG", h.TotalCG);
  write(xml, "TotalTrj", h.TotalTrj);
  write(xml, "spec_acc", h.spec_acc);
  write(xml, "NOver", h.NOver);
  write(xml, "TotalTry", h.TotalTry);
  write(xml, "TotalFail", h.TotalFail);
  write(xml, "Nf", h.Nf);
  write(xml, "Npf", h.Npf);
  write(xml, "RefMomTrj", h.RefMomTrj);
  write(xml, "RefFnoiseTrj", h.RefFnoiseTrj);
  write(xml, "LamPl", h.LamPl);
  write(xml, "LamMi", h.LamMi);
  write(xml, "AlpLog", h.AlpLog);
  write(xml, "AlpExp", h.AlpExp);
  write(xml, "nrow", h.nrow);
  write(xml, "seed", h.seed);
  pop(xml);
}

// Fields are assigned one at a time, so an element that fails to read leaves h partly filled. The
// element names must match those of the XML write above.
void read(Fenn::XMLReader& xml, const std::string& path, VoskGauge_t& h) {
  Fenn::XMLReader top(xml, path);
  read(top, "cfg_version", h.cfg_version);
  read(top, "date", h.date);
  read(top, "banner", h.banner);
  read(top, "FermTypeP", h.FermTypeP);
  read(top, "Nd", h.Nd);
  read(top, "Nc", h.Nc);
  read(top, "BetaMC", h.BetaMC);
  read(top, "BetaMD", h.BetaMD);
  read(top, "KappaMC", h.KappaMC);
  read(top, "KappaMD", h.KappaMD);
  read(top, "MassMC", h.MassMC);
  read(top, "MassMD", h.MassMD);
  read(top, "dt", h.dt);
  read(top, "MesTrj", h.MesTrj);
  read(top, "TotalCG", h.TotalCG);
  read(top, "TotalTrj", h.TotalTrj);
  read(top, "spec_acc", h.spec_acc);
  read(top, "NOver", h.NOver);
  read(top, "TotalTry", h.TotalTry);
  read(top, "TotalFail", h.TotalFail);
  read(top, "Nf", h.Nf);
  read(top, "Npf", h.Npf);
  read(top, "RefMomTrj", h.RefMomTrj);
  read(top, "RefFnoiseTrj", h.RefFnoiseTrj);
  read(top, "LamPl", h.LamPl);
  read(top, "LamMi", h.LamMi);
  read(top, "AlpLog", h.AlpLog);
  read(top, "AlpExp", h.AlpExp);
  read(top, "nrow", h.nrow);
  read(top, "seed", h.seed);
}

void readVosk(VoskGauge_t& header, Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
              const std::string& path) {
  Fenn::BinaryReader bin(path);
  const std::uint64_t length = fileLength(bin);
  // The first 12 bytes are the three integers read next; the third is read but not used.
  requireHeader("readVosk", path, length, 12);

  int sizes[3] = {0, 0, 0};
  bin.readArray(reinterpret_cast<char*>(sizes), 4, 3);
  const int date_size = sizes[0];
  const int banner_size = sizes[1];
  // Bounded before anything is allocated from them.
  if (static_cast<unsigned>(date_size - 1) > static_cast<unsigned>(max_date_size - 1)) {
    readFatal(": apparently wrong VOSK configuration file, date_size=" + std::to_string(date_size));
  }
  if (static_cast<unsigned>(banner_size - 1) > static_cast<unsigned>(max_banner_size - 1)) {
    readFatal(": apparently wrong VOSK configuration file, banner_size=" +
              std::to_string(banner_size));
  }
  // The three sizes, four bytes per character and the version word. With date_size 25 and
  // banner_size 40 this is 12 + 260 + 4 = 276.
  std::uint64_t header_bytes = 12 + 4 * static_cast<std::uint64_t>(date_size + banner_size) + 4;
  requireHeader("readVosk", path, length, header_bytes);

  header.date = readText(bin, date_size);
  header.banner = readText(bin, banner_size);
  bin.read(header.cfg_version);
  if (header.cfg_version < 1 || header.cfg_version > 7) {
    readFatal(": VOSK configuration file version is invalid: version" +
              std::to_string(header.cfg_version));
  }

  const std::vector<Slot> slots = slotsOf(header.cfg_version);
  // Adds the slots, four extents, four seed integers and the reserved reals. The 276 bytes above
  // grow for version 7 by 100 + 16 + 16 + 3280 to 3688.
  header_bytes += 4 * slots.size() + 16 + 16 + 4 * reserved_reals;
  requireHeader("readVosk", path, length, header_bytes);

  // Integers and reals are mixed, so all are read as 32-bit words in one call and sorted out by
  // slot.
  std::vector<std::uint32_t> words(slots.size());
  bin.readArray(reinterpret_cast<char*>(words.data()), 4, words.size());
  for (std::size_t k = 0; k < slots.size(); ++k) {
    if (slots[k].i != nullptr) {
      header.*slots[k].i = static_cast<int>(words[k]);
    } else if (slots[k].f != nullptr) {
      float v = 0;
      // Copies the bit pattern instead of converting the number: the word 0x40C00000 becomes 6.0.
      std::memcpy(&v, &words[k], 4);
      header.*slots[k].f = v;
    }
  }
  // Versions 1 to 3 have no separate MD values, so the MC ones stand for both. This must follow
  // the slot loop, which fills them.
  if (header.cfg_version <= 3) {
    header.BetaMD = header.BetaMC;
    header.KappaMD = header.KappaMC;
  }
  // FermTypeP is in the file from version 5 on; for older files it is set to 1, replacing what the
  // caller had.
  if (header.cfg_version <= 4) {
    header.FermTypeP = 1;
  }

  // Checked before the extents are read, since the file is taken to hold exactly four of them.
  if (header.Nd != 4) {
    readFatal(": num dimensions different from VOSK config file: header.Nd=" +
              std::to_string(header.Nd));
  }
  if (header.Nc != 3) {
    readFatal(": number of colors specified different from VOSK config file: header.Nc=" +
              std::to_string(header.Nc));
  }

  header.nrow.resize(Fenn::Nd);
  bin.readArray(reinterpret_cast<char*>(&header.nrow[0]), 4, Fenn::Nd);
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  for (int i = 0; i < Fenn::Nd; ++i) {
    if (header.nrow[i] != L[i]) {
      readFatal(": lattice size specified different from configuration file: nrow[" +
                std::to_string(i) + "]=" + std::to_string(header.nrow[i]));
    }
  }
  int limbs[4] = {0, 0, 0, 0};
  bin.readArray(reinterpret_cast<char*>(limbs), 4, 4);
  for (int i = 0; i < 4; ++i) {
    limb(header.seed, i) = limbs[i];
  }
  std::vector<char> reserved(4 * reserved_reals);
  // Read only to move the file position on to the first link; the content is discarded.
  bin.readArrayPrimaryNode(reserved.data(), 4, reserved_reals);

  const std::size_t vol = static_cast<std::size_t>(Fenn::Layout::vol());
  // On a lattice of 4 * 4 * 4 * 4 = 256 sites the links take 4 * 256 * 72 = 73728 bytes after the
  // header. This comes before u is resized or filled.
  requireLength("readVosk", path, length, header_bytes + Fenn::Nd * vol * link_bytes,
                "a version-" + std::to_string(header.cfg_version) +
                    " header of these text sizes and the lattice");
  requireEvenFirstExtent("readVosk", L);

  u.resize(Fenn::Nd);
  for (int mu = 0; mu < Fenn::Nd; ++mu) {
    Fenn::LatticeColorMatrixF stored;
    readSitesInOrder(bin, stored, vol,
                     [&](std::size_t k, Fenn::multi1d<int>& x) { voskSite(k, L, x); });
    Fenn::LatticeColorMatrix wide;
    // Widened to working precision, then transposed back, the reverse of writeLinks.
    wide = stored;
    u[mu] = Fenn::transpose(wide);
  }
  bin.close();
}

void readVosk(Fenn::XMLReader& xml, Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
              const std::string& path) {
  VoskGauge_t header;
  readVosk(header, u, path);
  Fenn::XMLBufferWriter buf;
  // The root name "vosk" is the path writeVosk reads from, so the XML produced here can be passed
  // back to it.
  write(buf, "vosk", header);
  try {
    xml.open(buf);
  } catch (const std::string& e) {
    FennIO::cerr << "readVosk"
                 << ": Error in readvosk: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void writeVoskHeader(Fenn::BinaryWriter& bin, const VoskGauge_t& header) {
  const int n = static_cast<int>(header.date.size());
  if (n > max_date_size - 1) {
    Fenn::Fenn_error_exit("Apparently wrong configuration file, date_size=%d", n + 1);
  }
  const int m = static_cast<int>(header.banner.size());
  if (header.banner.size() > static_cast<std::size_t>(max_banner_size - 1)) {
    Fenn::Fenn_error_exit("Apparently wrong configuration file, banner_size=%d", m + 1);
  }
  // Four extents are written from &header.nrow[0] below, so a record with fewer, for example from
  // XML, must stop here.
  if (header.nrow.size() != Fenn::Nd) {
    Fenn::Fenn_error_exit("writeVoskHeader: nrow has %d entries, %d are needed", header.nrow.size(),
                          Fenn::Nd);
  }
  // The sizes include the NUL that writeText adds; they must agree with it, as the reader finds
  // the version word from them.
  const int sizes[3] = {n + 1, m + 1, 0};
  bin.writeArray(reinterpret_cast<const char*>(sizes), 4, 3);
  writeText(bin, header.date);
  writeText(bin, header.banner);
  // Only the version-7 layout is written, so the number says 7: another
  // number would make a reader take the fields for another layout.
  const int version = 7;
  bin.writeArray(reinterpret_cast<const char*>(&version), 4, 1);
  const std::vector<Slot> slots = slotsOf(7);
  std::vector<std::uint32_t> words(slots.size(), 0);
  for (std::size_t k = 0; k < slots.size(); ++k) {
    if (slots[k].i != nullptr) {
      words[k] = static_cast<std::uint32_t>(header.*slots[k].i);
    } else {
      // The else branch needs no null test, because version 7 has no dropped slot.
      std::memcpy(&words[k], &(header.*slots[k].f), 4);
    }
  }
  bin.writeArray(reinterpret_cast<const char*>(words.data()), 4, words.size());
  bin.writeArray(reinterpret_cast<const char*>(&header.nrow[0]), 4, Fenn::Nd);
  int limbs[4];
  for (int i = 0; i < 4; ++i) {
    limbs[i] = limb(header.seed, i);
  }
  bin.writeArray(reinterpret_cast<const char*>(limbs), 4, 4);
  const std::vector<float> reserved(reserved_reals, 0.0f);
  bin.writeArray(reinterpret_cast<const char*>(reserved.data()), 4, reserved.size());
}

void writeVosk(const VoskGauge_t& header, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
               const std::string& path) {
  requireLinks("writeVosk", u);
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  requireEvenFirstExtent("writeVosk", L);
  Fenn::BinaryWriter bin(path);
  writeVoskHeader(bin, header);
  // File sites and lattice sites coincide here, so the mapping leaves x unchanged.
  writeLinks(bin, u, L, [](Fenn::multi1d<int>&) {});
  finishWrite(bin, "writeVosk", path);
}

void writeVosk(Fenn::XMLBufferWriter& xml, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
               const std::string& path) {
  VoskGauge_t header;
  try {
    Fenn::XMLReader in(xml);
    read(in, "/vosk", header);
  } catch (const std::string& e) {
    FennIO::cerr << "writeVosk: Error reading the header: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
  writeVosk(header, u, path);
}

void writeVoskTrunc(const VoskGauge_t& header, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                    int j_decay, int t_start, int t_end, const std::string& path) {
  requireLinks("writeVoskTrunc", u);
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  if (j_decay < 0 || j_decay >= Fenn::Nd) {
    Fenn::Fenn_error_exit("writeVoskTrunc: invalid direction for truncation, j_decay=%d", j_decay);
  }
  if (t_start < 0 || t_start >= L[j_decay]) {
    Fenn::Fenn_error_exit("writeVoskTrunc: invalid t_start=%d", t_start);
  }
  if (t_end < 0 || t_end >= L[j_decay]) {
    Fenn::Fenn_error_exit("writeVoskTrunc: invalid t_end=%d", t_end);
  }
  if (t_start == t_end) {
    Fenn::Fenn_error_exit("writeVoskTrunc: invalid t_start=%d t_end=%d", t_start, t_end);
  }
  // Works on a copy, so the caller's header keeps its extents.
  VoskGauge_t trunc = header;
  trunc.nrow = L;
  // Both end slices count. With extent 32, slices 4 to 7 give 4; slices 30 to 1 wrap and give 1 +
  // 32 - 30 + 1 = 4.
  trunc.nrow[j_decay] = t_start < t_end ? t_end - t_start + 1 : t_end + L[j_decay] - t_start + 1;
  // Tested on the truncated extents, since cutting direction 0 can turn an even extent odd.
  requireEvenFirstExtent("writeVoskTrunc", trunc.nrow);

  Fenn::BinaryWriter bin(path);
  writeVoskHeader(bin, trunc);
  FennIO::cout << "writeVoskTrunc"
               << ": trunc lattice = ";
  for (int i = 0; i < Fenn::Nd; ++i) {
    FennIO::cout << " " << trunc.nrow[i];
  }
  FennIO::cout << std::endl;
  const int Lj = L[j_decay];
  writeLinks(bin, u, trunc.nrow,
             [&](Fenn::multi1d<int>& x) { x[j_decay] = (t_start + x[j_decay]) % Lj; });
  finishWrite(bin, "writeVoskTrunc", path);
}

void writeVoskReplica(VoskGauge_t& header, const Fenn::multi1d<Fenn::LatticeColorMatrix>& u,
                      int j_decay, int n_replica, const std::string& path) {
  requireLinks("writeVoskReplica", u);
  const Fenn::multi1d<int>& L = Fenn::Layout::lattSize();
  if (j_decay < 0 || j_decay >= Fenn::Nd) {
    Fenn::Fenn_error_exit("writeVoskReplica: invalid direction for replication, j_decay=%d",
                          j_decay);
  }
  // The division keeps the product of extent and n_replica within an int; for extent 64 the
  // largest count allowed is 33554431.
  if (n_replica < 1 || n_replica > INT_MAX / L[j_decay]) {
    Fenn::Fenn_error_exit("writeVoskReplica: invalid n_replica=%d", n_replica);
  }
  header.nrow = L;
  header.nrow[j_decay] *= n_replica;
  Fenn::BinaryWriter bin(path);
  writeVoskHeader(bin, header);
  // The replicated extents are copied before header.nrow is set back, because writeLinks still
  // needs them.
  const Fenn::multi1d<int> file_L = header.nrow;
  header.nrow[j_decay] = L[j_decay];
  const int Lj = L[j_decay];
  // Each replica repeats the same slices: with extent 16 and three replicas the file has 48, and
  // file slice 20 takes lattice slice 4.
  writeLinks(bin, u, file_L, [&](Fenn::multi1d<int>& x) { x[j_decay] %= Lj; });
  finishWrite(bin, "writeVoskReplica", path);
}

} // namespace Tamrik
