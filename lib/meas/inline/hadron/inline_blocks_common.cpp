/*
 * Small helpers that block measurements call around their contractions: checks that end the job on
 * unsupported input, a reader with a default, slice sums and an id list writer. They keep no state
 * between calls, so the caller decides the order.
 */
#include "meas/inline/hadron/inline_blocks_common.h"

#include "fenn/console.h" // before named_obj.h, which uses it
#include "init/named_obj.h"

#include "fenn/console.h"
#include "fenn/init.h"
#include "fenn/reduce.h"
#include "fenn/xml_scalars.h"

#include <typeinfo>

namespace Tamrik::InlineBlocks {

void checkVersion(Fenn::XMLReader& paramtop, int want) {
  int version = 0;
  Fenn::read(paramtop, "Param/version", version);
  if (version != want) {
    FennIO::cerr << "Input parameter version " << version << " unsupported." << "\n";
    Fenn::Fenn_abort(1);
  }
}

unsigned long readFrequency(Fenn::XMLReader& paramtop) {
  unsigned long f = 1;
  // A count of 0 or of 2 and more leaves f at 1, so a repeated tag is passed over without a
  // message.
  if (paramtop.count("Frequency") == 1) {
    Fenn::read(paramtop, "Frequency", f);
  }
  return f;
}

Fenn::multi1d<Fenn::Real> sliceNorms(const Fenn::LatticePropagator& q, const SftMom& phases) {
  // The site norms are summed over the slice set of phases, so the result is indexed by slice
  // along the direction phases was built with.
  return Fenn::sumMulti(localNorm2(q), phases.sliceSet());
}

void writeIds(Fenn::XMLWriter& xml, const std::string& tag, const Fenn::multi1d<std::string>& ids) {
  Fenn::XMLArrayWriter arr(xml, ids.size());
  Fenn::push(arr, tag);
  for (int i = 0; i < ids.size(); ++i) {
    Fenn::push(arr);
    arr << ids[i];
    Fenn::pop(arr);
  }
  Fenn::pop(arr);
}

void checkDecay(const std::string& name, int j_decay) {
  if (j_decay < 0 || j_decay >= Fenn::Nd) {
    FennIO::cerr << name << ": decay direction " << j_decay << " of the source is not 0..3" << "\n";
    Fenn::Fenn_abort(1);
  }
}

} // namespace Tamrik::InlineBlocks
