/*
 * Brings the Sorv message-passing layer up and down for the program and supplies the messages and
 * fatal exits used by the other code. Fenn_initialize reads its options first, starts Sorv, lets
 * the layout record rank and node count, and only then sets isInit and attaches the console
 * streams. Fenn_finalize undoes this, and both refuse to run in the wrong state, judged by isInit.
 * Fatal paths meet in Fenn_abort, which does not return.
 */
#include "fenn/init.h"

#include "fenn/console.h"
#include "fenn/dims.h"
#include "fenn/layout.h"
#include "fenn/profile.h"

#include <sorv.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

namespace Fenn {

bool isInit = false;

namespace {

void printUsage(const char* prog) {
  std::fprintf(stderr, "Usage:    %s options\n", prog);
  std::fputs("options:\n", stderr);
  std::fputs("    -h        help\n", stderr);
  std::fprintf(stderr, "    -V        %%d [%d] verbose mode for Sorv\n", 0);
  std::fputs("    -geom     %d", stderr);
  for (int i = 1; i < Nd; ++i) {
    std::fputs(" %d", stderr);
  }
  std::fputs(" [-1", stderr);
  for (int i = 1; i < Nd; ++i) {
    std::fputs(",-1", stderr);
  }
  std::fputs("] logical machine geometry\n", stderr);
}

enum class Extent { good, not_integer, not_positive };

// A node-grid extent: a whole decimal number of at least 1.
Extent parseExtent(const char* text, int& value) {
  if (text == nullptr || *text == '\0') {
    return Extent::not_integer;
  }
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  // Three kinds of bad text end here: a number too large for long sets errno, trailing characters
  // as in "4x" leave end before the terminator, and where long is wider than int the bounds catch
  // the rest.
  if (errno != 0 || *end != '\0' || v > INT_MAX || v < INT_MIN) {
    return Extent::not_integer;
  }
  // Kept apart from not_integer because the caller prints a second message for 0 or negative
  // values. value is written only when the result is good.
  if (v < 1) {
    return Extent::not_positive;
  }
  value = static_cast<int>(v);
  return Extent::good;
}

// Returns the length the formatted text needed, which can exceed the 1023 characters that fit in
// text and get printed. The caller owns args and ends it.
int vmessage(std::FILE* stream, const char* tag, const char* format, std::va_list args) {
  char host[256];
  if (gethostname(host, sizeof host) != 0) {
    host[0] = '\0';
  }
  // gethostname may leave a truncated name without a terminator, so one is forced.
  host[sizeof host - 1] = '\0';
  char prefix[512];
  std::snprintf(prefix, sizeof prefix, "Fenn m%d,n%d@%s %s: ", Layout::nodeNumber(), Layout::numNodes(), host,
                tag);
  char text[1024];
  const int n = std::vsnprintf(text, sizeof text, format, args);
  std::fprintf(stream, "%s %s\n", prefix, text);
  std::fflush(stream);
  return n;
}

} // namespace

void Fenn_initialize(int* argc, char*** argv) {
  if (isInit) {
    FennIO::cerr << "Fenn already inited" << std::endl;
    std::cerr << std::flush;
    Fenn_abort(1);
  }

  char** av = *argv;
  bool help = false;
  // Help is searched for over all arguments before any option is parsed, so -h wins even beside a
  // malformed -geom.
  for (int i = 0; i < *argc; ++i) {
    if (av[i] != nullptr && std::strcmp(av[i], "-h") == 0) {
      help = true;
    }
  }

  int grid[Nd] = {0, 0, 0, 0};
  bool geometry = false;
  bool verbose = false;

  // Before the message-passing layer runs every process still counts as the
  // primary node, so every process prints the usage and ends by itself.
  if (Layout::primaryNode() && help) {
    printUsage(*argc > 0 && av[0] != nullptr ? av[0] : "");
    Fenn_abort(1);
  }

  for (int i = 1; i < *argc; ++i) {
    if (std::strcmp(av[i], "-V") == 0) {
      verbose = true;
    } else if (std::strcmp(av[i], "-geom") == 0) {
      // Nd values must follow the option. With Nd at 4, argc 6 and -geom at index 2, only 6 - 1 -
      // 2 = 3 remain, so the run ends.
      if (*argc - 1 - i < Nd) {
        std::fputs("Fenn_initialize: missing argument at the end\n", stderr);
        Fenn_abort(1);
      }
      for (int m = 0; m < Nd; ++m) {
        const char* value = av[i + 1 + m] != nullptr ? av[i + 1 + m] : "";
        const Extent e = parseExtent(value, grid[m]);
        if (e != Extent::good) {
          std::fprintf(stderr, "Fenn_initialize: invalid -geom value \"%s\": expected a positive integer\n", value);
          // An integer grid the layer would refuse ends as that refusal does.
          if (e == Extent::not_positive) {
            std::fputs("Fenn_initialize: Sorv_declare_logical_topology failed\n", stderr);
          }
          Fenn_abort(1);
        }
      }
      geometry = true;
      // Steps over the values just read; the loop's own increment then reaches the next option.
      i += Nd;
    }
  }

  Sorv_verbose(verbose ? 1 : 0);

  // A program may have started Sorv itself, in which case it is not started twice.
  if (!Sorv_is_initialized()) {
    int provided = 0;
    if (Sorv_init_msg_passing(argc, argv, 0, &provided) != 0) {
      std::fputs("Fenn_initialize: Sorv_init_msg_passing failed\n", stderr);
      Fenn_abort(1);
    }
  }

  if (geometry && Sorv_declare_logical_topology(grid, Nd) != 0) {
    std::fputs("Fenn_initialize: Sorv_declare_logical_topology failed\n", stderr);
    Fenn_abort(1);
  }

  // Reads rank and node count from Sorv, so it has to come after message passing has started.
  Layout::init();
  isInit = true;

  FennIO::cin.init(&std::cin);
  FennIO::cout.init(&std::cout);
  FennIO::cerr.init(&std::cerr);

  initProfile(__FILE__, "Fenn_initialize", __LINE__);

  FennIO::cout << "Initialize done" << std::endl;
}

void Fenn_finalize() {
  if (!isInit) {
    FennIO::cerr << "Fenn is not inited" << std::endl;
    Fenn_abort(1);
  }
  // The profile is printed and the streams are flushed while message passing is still running.
  // isInit is cleared last, which lets a later Fenn_initialize pass its first check.
  printProfile();
  std::cout << std::flush;
  std::cerr << std::flush;
  Sorv_finalize_msg_passing();
  isInit = false;
}

// If Sorv is not running, or Sorv_abort comes back, std::exit still ends the process. Callers
// count on that: their error branches have no return after the call.
void Fenn_abort(int code) {
  std::cout << std::flush;
  std::cerr << std::flush;
  std::fflush(stdout);
  std::fflush(stderr);
  if (Sorv_is_initialized()) {
    // The launcher forwards output asynchronously: give it time to pass on
    // this process's reason before its own notice of the abort.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Sorv_abort(code);
  }
  std::exit(code);
}

bool Fenn_isInitialized() { return isInit; }

void Fenn_suspend() {}
void Fenn_resume() {}
void Fenn_verbose(bool) {}

int Fenn_info(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const int n = vmessage(stdout, "info", format, args);
  va_end(args);
  return n;
}

int Fenn_error(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const int n = vmessage(stderr, "error", format, args);
  va_end(args);
  return n;
}

void Fenn_error_exit(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  vmessage(stderr, "fatal error", format, args);
  va_end(args);
  Fenn_abort(1);
}

// Keeps the first occurrence of each value in its original order, so {3, 3, 5, 3} becomes {3, 5}.
// Comparing with the previous entry first skips the inner search for runs of equal values.
multi1d<int> uniquify_list(const multi1d<int>& list) {
  const int n = list.size();
  if (n == 0) {
    return multi1d<int>();
  }
  multi1d<int> found(n);
  int count = 0;
  found[count++] = list[0];
  for (int i = 1; i < n; ++i) {
    if (list[i] == list[i - 1]) {
      continue;
    }
    bool seen = false;
    for (int j = 0; j < count; ++j) {
      if (found[j] == list[i]) {
        seen = true;
        break;
      }
    }
    if (!seen) {
      found[count++] = list[i];
    }
  }
  multi1d<int> result(count);
  for (int j = 0; j < count; ++j) {
    result[j] = found[j];
  }
  return result;
}

namespace Internal {

// Prints the text as it stands, without the node and host prefix that arrayAllocFailure gets
// through Fenn_error_exit.
void arrayMisuse(const char* text) {
  std::fflush(stdout);
  std::fputs(text, stderr);
  Fenn_abort(1);
}

void arrayAllocFailure(const char* text) { Fenn_error_exit("%s", text); }

} // namespace Internal

} // namespace Fenn
