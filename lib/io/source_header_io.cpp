/*
 * Reads the parameter headers of quark sources, sinks and sequential sources in several versions,
 * and writes them in the newest. An older layout is rebuilt as a current XML document in memory
 * and passed to the same public read, so the current layout is interpreted in one place. Each
 * header keeps its group as raw XML text for writing back, beside a few values extracted from it.
 * The source and sink helpers report bad input by throwing a std::string, which the public reads
 * turn into a message and the end of the job, while getTSrce passes it on to its caller.
 */
#include "io/source_header_io.h"

#include <sstream>

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/xml_scalars.h"

namespace Tamrik {

namespace {

// Used for direction ranges and for the default decay direction, Nd - 1 = 3, where a layout names
// none.
constexpr int Nd = 4;

// Kinds whose groups hold no j_decay or t_source of their own.
const char* const partial_wall_key = "PARTIAL_WALL_SOURCE";
const char* const momentum_volume_key = "MOMENTUM_VOLUME_SOURCE";

// A decay direction indexes the lattice extents and the source position.
void requireDirection(const char* key, int dir) {
  if (dir < 0 || dir >= Nd) {
    // Throws a std::string, not a literal, so that the handlers for that type catch it. key is the
    // element the value came from, which makes the message point at the right input.
    throw std::string(key) + " = " + std::to_string(dir) + " is outside 0.." +
        std::to_string(Nd - 1);
  }
}

// Only builds the text; the caller throws it. The line number is a parameter because __LINE__ in
// here would name this function instead of the failing branch.
std::string unsupported(const char* what, const std::string& type, int line) {
  std::ostringstream os;
  os << "Unsupported " << what << " type= " << type << "  in file= " << __FILE__
     << "  at line= " << line << std::endl;
  return os.str();
}

void requireSWave(Fenn::XMLReader& paramtop, const char* message) {
  std::string wave_state;
  Fenn::read(paramtop, "wave_state", wave_state);
  // The converted document has no place for a wave state, so any other value would be dropped
  // without notice if it were let through.
  if (wave_state != "S_WAVE") {
    throw std::string(message);
  }
}

// The SmearingParam, Displacement and LinkSmearing groups of an old shell
// source or sink, from its element old (ShellSource or ShellSink) whose
// smearing child is smear_name.
void writeOldShell(Fenn::XMLWriter& out, Fenn::XMLReader& paramtop, const std::string& old,
                   const std::string& smear_name, int j_decay) {
  // Old shell elements are flat, whereas the current form wants three sibling groups, written here
  // into the Source or Sink element that the caller has opened. The old values are read and
  // checked before the first push, so a rejected input adds nothing to out.
  Fenn::XMLReader shelltop(paramtop, old);
  std::string wvf_kind;
  Fenn::Real wvf_param;
  int wvfIntPar = 0;
  {
    Fenn::XMLReader smeartop(shelltop, smear_name);
    Fenn::read(smeartop, "wvf_kind", wvf_kind);
    Fenn::read(smeartop, "wvf_param", wvf_param);
    Fenn::read(smeartop, "wvfIntPar", wvfIntPar);
  }
  int laplace_power = 0;
  Fenn::read(shelltop, "laplace_power", laplace_power);
  // No converted group carries this power, so a nonzero value cannot be represented and is
  // refused.
  if (laplace_power != 0) {
    throw std::string("only laplace_power=0 supported");
  }
  Fenn::Real link_smear_fact;
  int link_smear_num = 0;
  int disp_length = 0;
  int disp_dir = 0;
  Fenn::read(shelltop, "link_smear_fact", link_smear_fact);
  Fenn::read(shelltop, "link_smear_num", link_smear_num);
  Fenn::read(shelltop, "disp_length", disp_length);
  Fenn::read(shelltop, "disp_dir", disp_dir);

  push(out, "SmearingParam");
  write(out, "wvf_kind", wvf_kind);
  write(out, "wvf_param", wvf_param);
  write(out, "wvfIntPar", wvfIntPar);
  // The shell element has no such entry; the decay direction is used for both the quark smearing
  // and the link smearing.
  write(out, "no_smear_dir", j_decay);
  pop(out);
  push(out, "Displacement");
  write(out, "DisplacementType", "SIMPLE_DISPLACEMENT");
  write(out, "disp_length", disp_length);
  write(out, "disp_dir", disp_dir);
  pop(out);
  push(out, "LinkSmearing");
  write(out, "LinkSmearingType", "APE_SMEAR");
  write(out, "link_smear_num", link_smear_num);
  write(out, "link_smear_fact", link_smear_fact);
  write(out, "no_smear_dir", j_decay);
  pop(out);
}

// Shows the converted document and reads it with the current reader.
template <class R>
void readConverted(Fenn::XMLBufferWriter& converted, const char* marker, R& header) {
  FennIO::cout << marker << " = XX" << converted.printCurrentContext() << "XX" << std::endl;
  Fenn::XMLReader top(converted);
  // Goes back into the public read for this header type. It ends after one step because the
  // converted documents carry versions those reads handle directly: 5 becomes 6 for sources, 4
  // becomes 5 for sinks and 1 becomes 2 for sequential sources.
  read(top, "/Param", header);
}

void readV5(Fenn::XMLReader& xml, const std::string& path, PropSourceConst_t& header) {
  Fenn::XMLReader paramtop(xml, path);
  std::string source_type;
  Fenn::read(paramtop, "source_type", source_type);
  requireSWave(paramtop, "version 5 only supports S_WAVE");
  int j_decay = 0;
  Fenn::read(paramtop, "j_decay", j_decay);
  Fenn::multi1d<int> t_source;
  // In this version t_source is the whole origin array. The current layout calls that t_srce and
  // uses t_source for a single slice, so the name must be changed on conversion.
  Fenn::read(paramtop, "t_source", t_source);

  Fenn::XMLBufferWriter converted;
  push(converted, "Param");
  write(converted, "version", 6);
  push(converted, "Source");
  if (source_type == "SHELL_SOURCE") {
    // The group's own version differs by kind: 2 for the shell form with its smearing groups, 1
    // for the kinds without them. It is separate from the version 6 of the enclosing Param.
    write(converted, "version", 2);
    write(converted, "SourceType", source_type);
    writeOldShell(converted, paramtop, "ShellSource", "SourceSmearingParam", j_decay);
    write(converted, "t_srce", t_source);
    write(converted, "j_decay", j_decay);
  } else if (source_type == "POINT_SOURCE") {
    write(converted, "version", 1);
    write(converted, "SourceType", source_type);
    write(converted, "t_srce", t_source);
    write(converted, "j_decay", j_decay);
  } else if (source_type == "WALL_SOURCE" || source_type == "RAND_Z2_WALL_SOURCE") {
    // The old origin array gives the wall's slice; an index outside it
    // would read past the array.
    if (j_decay < 0 || j_decay >= t_source.size()) {
      std::ostringstream os;
      os << "j_decay = " << j_decay << " is outside the t_source array of length "
         << t_source.size();
      throw os.str();
    }
    write(converted, "version", 1);
    write(converted, "SourceType", source_type);
    // With t_source = 0 0 0 8 and j_decay = 3 a wall gets the slice 8, while a point source keeps
    // all four numbers as t_srce.
    write(converted, "t_source", t_source[j_decay]);
    write(converted, "j_decay", j_decay);
  } else {
    throw unsupported("source", source_type, __LINE__);
  }
  pop(converted);
  pop(converted);
  readConverted(converted, "source_xml", header);
}

// The sink counterpart of readV5. Sinks have no origin, so beyond the kind and j_decay only a
// shell sink has parameters to carry over.
void readV4(Fenn::XMLReader& xml, const std::string& path, PropSinkSmear_t& header) {
  Fenn::XMLReader paramtop(xml, path);
  std::string sink_type;
  Fenn::read(paramtop, "sink_type", sink_type);
  requireSWave(paramtop, "version 4 only supports S_WAVE");
  int j_decay = 0;
  Fenn::read(paramtop, "j_decay", j_decay);

  Fenn::XMLBufferWriter converted;
  push(converted, "Param");
  write(converted, "version", 5);
  push(converted, "Sink");
  if (sink_type == "SHELL_SINK") {
    write(converted, "version", 2);
    write(converted, "SinkType", sink_type);
    writeOldShell(converted, paramtop, "ShellSink", "SinkSmearingParam", j_decay);
    write(converted, "j_decay", j_decay);
  } else if (sink_type == "POINT_SINK" || sink_type == "WALL_SINK") {
    write(converted, "version", 1);
    write(converted, "SinkType", sink_type);
    write(converted, "j_decay", j_decay);
  } else {
    throw unsupported("sink", sink_type, __LINE__);
  }
  pop(converted);
  pop(converted);
  readConverted(converted, "sink_xml", header);
}

// The time slice of a partial wall: the coordinate it fixes in direction
// j_decay, 0 when it fixes none there.
int partialWallSlice(Fenn::XMLReader& sourcetop, int j_decay) {
  if (sourcetop.count("FixedDirs") == 0) {
    return 0;
  }
  Fenn::XMLReader dirs(sourcetop, "FixedDirs");
  // XPath positions start at 1, hence the loop from 1 to n.
  const int n = dirs.count("elem");
  int slice = 0;
  for (int i = 1; i <= n; ++i) {
    Fenn::XMLReader e(dirs, "elem[" + std::to_string(i) + "]");
    int dir = -1;
    Fenn::read(e, "dir", dir);
    // For entries (dir 3, coord 5) and (dir 0, coord 2) with j_decay = 3 the slice is 5. If a
    // direction is listed twice, the later entry wins.
    if (dir == j_decay) {
      Fenn::read(e, "coord", slice);
    }
  }
  return slice;
}

void readV6(Fenn::XMLReader& paramtop, PropSourceConst_t& header) {
  // Keeps the whole group as text for later use; the code below only extracts the decay direction
  // and the time slice from it.
  header.source = readXMLGroup(paramtop, "Source", "SourceType");
  Fenn::XMLReader sourcetop(paramtop, "Source");
  const std::string& kind = header.source.id;
  // A partial wall holds no decay direction; a momentum volume calls its
  // own t_dir. Every other kind must give j_decay.
  const char* decay_key = "j_decay";
  if (sourcetop.count("j_decay") == 0 && kind == momentum_volume_key) {
    Fenn::read(sourcetop, "t_dir", header.j_decay);
    decay_key = "t_dir";
  } else if (sourcetop.count("j_decay") == 0 && kind == partial_wall_key) {
    header.j_decay = Nd - 1;
  } else {
    Fenn::read(sourcetop, "j_decay", header.j_decay);
  }

  // A scalar t_source takes precedence over an origin array when a group holds both. The fallbacks
  // for the two special kinds apply only when neither is present.
  if (sourcetop.count("t_source") != 0) {
    Fenn::read(sourcetop, "t_source", header.t_source);
  } else if (sourcetop.count("t_srce") != 0) {
    Fenn::multi1d<int> t_srce;
    Fenn::read(sourcetop, "t_srce", t_srce);
    if (t_srce.size() != Nd) {
      throw std::string("t_srce not expected size");
    }
    // The check has to come before the array access on the next line; the one at the end of the
    // function would be too late for this branch.
    requireDirection(decay_key, header.j_decay);
    header.t_source = t_srce[header.j_decay];
  } else if (kind == partial_wall_key) {
    header.t_source = partialWallSlice(sourcetop, header.j_decay);
  } else if (kind == momentum_volume_key) {
    // A volume source: its waves are taken from slice 0.
    header.t_source = 0;
  } else {
    throw std::string("neither t_source nor t_srce found");
  }
  // Every later reader takes the source's time slices along j_decay.
  requireDirection(decay_key, header.j_decay);
}

} // namespace

// The value -1 is no valid direction, so a header that was never read fails the range check in
// getTSrce instead of indexing an array.
PropSourceConst_t::PropSourceConst_t() : j_decay(-1), t_source(-1) {}
PropSourceSmear_t::PropSourceSmear_t() : j_decay(-1) {}
PropSinkSmear_t::PropSinkSmear_t() : j_decay(-1) {}
// The momentum has one component fewer than there are directions, and the assignment in the body
// sets each of them to zero.
SeqSource_t::SeqSource_t() : sink_mom(Nd - 1), t_sink(-1), j_decay(-1) {
  sink_mom = 0;
}

// Works from the stored group text, not from a cached origin, so it needs a header whose source
// group has been filled. An origin array in the group is returned as it stands, and j_decay and
// t_source are not consulted in that case.
Fenn::multi1d<int> PropSourceConst_t::getTSrce() const {
  std::istringstream is(source.xml);
  Fenn::XMLReader top(is);
  Fenn::multi1d<int> t_srce;
  try {
    Fenn::XMLReader sourcetop(top, source.path);
    if (sourcetop.count("t_srce") != 0) {
      Fenn::read(sourcetop, "t_srce", t_srce);
      return t_srce;
    }
    // A wall-like source: its slice at the origin of the other directions.
    if (j_decay < 0 || j_decay >= Nd) {
      throw "no t_srce, and j_decay = " + std::to_string(j_decay) + " is outside 0.." +
          std::to_string(Nd - 1);
    }
    t_srce.resize(Nd);
    t_srce = 0;
    if (source.id == partial_wall_key && sourcetop.count("FixedDirs") != 0) {
      Fenn::XMLReader dirs(sourcetop, "FixedDirs");
      const int n = dirs.count("elem");
      for (int i = 1; i <= n; ++i) {
        Fenn::XMLReader e(dirs, "elem[" + std::to_string(i) + "]");
        int dir = -1;
        int coord = 0;
        Fenn::read(e, "dir", dir);
        Fenn::read(e, "coord", coord);
        // Directions outside the lattice are skipped here, as they would index beyond the four
        // entries.
        if (dir >= 0 && dir < Nd) {
          t_srce[dir] = coord;
        }
      }
    }
    // Set last, so the header's slice overrides a coordinate fixed in the decay direction. With
    // t_source = 8, j_decay = 3 and a fixed (dir 0, coord 2) the result is 2 0 0 8.
    t_srce[j_decay] = t_source;
  } catch (const std::string& e) {
    FennIO::cerr << "Error reading source: " << e << std::endl;
    // Unlike the read functions, this one leaves it to the caller whether the job ends.
    throw;
  }
  return t_srce;
}

void read(Fenn::XMLReader& xml, const std::string& path, PropSourceConst_t& header) {
  Fenn::XMLReader paramtop(xml, path);
  int version = 0;
  Fenn::read(paramtop, "version", version);
  try {
    switch (version) {
    case 5:
      readV5(xml, path, header);
      break;
    case 6:
      readV6(paramtop, header);
      break;
    default:
      FennIO::cerr << "PropSourceConst parameter version " << version << " unsupported."
                   << std::endl;
      Fenn::Fenn_abort(1);
    }
  } catch (const std::string& e) {
    FennIO::cerr << "PropSourceConst: Error reading source: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void write(Fenn::XMLWriter& xml, const std::string& path, const PropSourceConst_t& header) {
  push(xml, path);
  write(xml, "version", 6);
  // The group goes back as it was read, and the two values after it are copies placed outside it.
  // readV6 looks inside Source only, so changing j_decay or t_source in the header without
  // changing the group text does not survive a round trip.
  xml.writeXML(header.source.xml);
  write(xml, "j_decay", header.j_decay);
  write(xml, "t_source", header.t_source);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, PropSourceSmear_t& header) {
  Fenn::XMLReader paramtop(xml, path);
  int version = 0;
  Fenn::read(paramtop, "version", version);
  // There is no conversion for this header, so versions other than 6 end the job. Only the decay
  // direction is extracted, since the header has no time slice.
  if (version != 6) {
    FennIO::cerr << "PropSourceSmear parameter version " << version << " unsupported." << std::endl;
    Fenn::Fenn_abort(1);
  }
  header.source = readXMLGroup(paramtop, "Source", "SourceType");
  Fenn::XMLReader sourcetop(paramtop, "Source");
  Fenn::read(sourcetop, "j_decay", header.j_decay);
}

void write(Fenn::XMLWriter& xml, const std::string& path, const PropSourceSmear_t& header) {
  push(xml, path);
  write(xml, "version", 6);
  xml.writeXML(header.source.xml);
  write(xml, "j_decay", header.j_decay);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, PropSinkSmear_t& header) {
  Fenn::XMLReader paramtop(xml, path);
  int version = 0;
  Fenn::read(paramtop, "version", version);
  try {
    switch (version) {
    case 4:
      // Range checking of the decay direction still happens for old sinks, because the converted
      // document comes back through the version 5 case.
      readV4(xml, path, header);
      break;
    case 5: {
      header.sink = readXMLGroup(paramtop, "Sink", "SinkType");
      Fenn::XMLReader sinktop(paramtop, "Sink");
      Fenn::read(sinktop, "j_decay", header.j_decay);
      // Stored in the sink record, where the spectroscopy reads its slices.
      requireDirection("j_decay", header.j_decay);
      break;
    }
    default:
      FennIO::cerr << "PropSinkSmear parameter version " << version << " unsupported." << std::endl;
      Fenn::Fenn_abort(1);
    }
  } catch (const std::string& e) {
    FennIO::cerr << "PropSinkSmear: Error reading sink: " << e << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void write(Fenn::XMLWriter& xml, const std::string& path, const PropSinkSmear_t& header) {
  push(xml, path);
  write(xml, "version", 5);
  // As for sources, reading takes j_decay from inside the Sink group, not from the copy written
  // after it.
  xml.writeXML(header.sink.xml);
  write(xml, "j_decay", header.j_decay);
  pop(xml);
}

void read(Fenn::XMLReader& xml, const std::string& path, SeqSource_t& header) {
  Fenn::XMLReader paramtop(xml, path);
  int version = 0;
  Fenn::read(paramtop, "version", version);
  switch (version) {
  case 1: {
    std::string seq_src;
    Fenn::multi1d<int> sink_mom;
    int t_sink = 0;
    Fenn::read(paramtop, "seq_src", seq_src);
    Fenn::read(paramtop, "sink_mom", sink_mom);
    Fenn::read(paramtop, "t_sink", t_sink);
    Fenn::XMLBufferWriter converted;
    push(converted, "Param");
    write(converted, "version", 2);
    push(converted, "SeqSource");
    write(converted, "version", 1);
    write(converted, "SeqSourceType", seq_src);
    write(converted, "sink_mom", sink_mom);
    write(converted, "t_sink", t_sink);
    // Version 1 gives no decay direction, so the last one, 3, is written in. The other three
    // values move from the flat layout into the SeqSource group.
    write(converted, "j_decay", Nd - 1);
    pop(converted);
    pop(converted);
    readConverted(converted, "seqsrc_xml", header);
    break;
  }
  case 2: {
    // The extracted values come from inside the group, including the ones a converted version 1
    // document has just placed there.
    header.seqsrc = readXMLGroup(paramtop, "SeqSource", "SeqSourceType");
    Fenn::XMLReader seqtop(paramtop, "SeqSource");
    Fenn::read(seqtop, "t_sink", header.t_sink);
    Fenn::read(seqtop, "sink_mom", header.sink_mom);
    Fenn::read(seqtop, "j_decay", header.j_decay);
    break;
  }
  default:
    FennIO::cerr << "SeqSource parameter version " << version << " unsupported." << std::endl;
    Fenn::Fenn_abort(1);
  }
}

void write(Fenn::XMLWriter& xml, const std::string& path, const SeqSource_t& header) {
  push(xml, path);
  write(xml, "version", 2);
  // The group text alone is written, without copies of t_sink, sink_mom or j_decay. A change to
  // those members is lost unless seqsrc.xml is changed too.
  xml.writeXML(header.seqsrc.xml);
  pop(xml);
}

} // namespace Tamrik
