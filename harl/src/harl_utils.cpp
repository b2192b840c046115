/*
 * Holds the process-wide verbosity level and builds the file name a node uses. Harl_verbose
 * returns the old level so that a caller can restore it.
 */
#include "harl.h"

#include <cstdio>
#include <cstdlib>

namespace {

int harl_verbosity_level = 0;

} // namespace

int Harl_verbose(int level)
{
  const int old = harl_verbosity_level;
  harl_verbosity_level = level;
  return old;
}

int Harl_verbosity()
{
  return harl_verbosity_level;
}

// Returns a malloc'd name that the caller must free, or null on failure. Unless volfmt is
// Harl_SINGLEFILE, "lat" on node 3 becomes "lat.vol0003".
char* Harl_filename_edit(const char* filename, int volfmt, int this_node)
{
  const char* name = filename != nullptr ? filename : "";
  // Sized from the text itself, so any node number fits.
  const int n = volfmt == Harl_SINGLEFILE ? std::snprintf(nullptr, 0, "%s", name)
                                          : std::snprintf(nullptr, 0, "%s.vol%04d", name, this_node);
  char* out = n >= 0 ? static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1)) : nullptr;
  if (out == nullptr) {
    std::printf("Harl_filename_edit: Can't malloc newfilename\n");
    return nullptr;
  }
  if (volfmt == Harl_SINGLEFILE)
    std::snprintf(out, static_cast<size_t>(n) + 1, "%s", name);
  else
    std::snprintf(out, static_cast<size_t>(n) + 1, "%s.vol%04d", name, this_node);
  return out;
}
