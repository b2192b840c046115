/*
 * Keeps the three file names and the working directory, fills them from the command line, and
 * opens the XML output and log writers on demand. The setters store names as given, and the
 * directory is added only when a name is read, so options may come in any order. Two flags record
 * which writers have been opened. Shutdown and the closing report look at these flags first, and
 * closing comes before the core is finalized.
 */
#include "init/tamrik_init.h"

#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "fenn/console.h"
#include "fenn/init.h"
#include "init/singleton.h"

namespace Tamrik {

namespace {

// The string is built on the first call, so a setter works even while other files' static objects
// are still being constructed.
std::string& inputName() {
  static std::string s = "DATA";
  return s;
}
std::string& outputName() {
  static std::string s = "XMLDAT";
  return s;
}
std::string& logName() {
  static std::string s = "XMLLOG";
  return s;
}
std::string& cwdName() {
  static std::string s = ".";
  return s;
}

// Set only after an open has succeeded. Asking a holder for its instance would create the writer,
// so these flags are how the closing code learns that there is nothing to close.
bool xmlOutputP = false;
bool xmlLogP = false;

using TheXMLOutputWriter =
    SingletonHolder<Fenn::XMLFileWriter, CreateUsingNew, DefaultLifetime1, SingleThreaded>;
using TheXMLLogWriter =
    SingletonHolder<Fenn::XMLFileWriter, CreateUsingNew, DefaultLifetime2, SingleThreaded>;

std::string completed(const std::string& name) {
  // Only the first character is tested: with the directory ".", "DATA" becomes "./DATA", while
  // "./here.xml", "../x" and ".x" are returned as they are.
  if (!name.empty() && (name[0] == '.' || name[0] == '/')) {
    return name;
  }
  return getCWD() + "/" + name;
}

void usageLine(std::ostream& os, const char* option, const std::string* value, const char* what) {
  // The width holds for the next item only. The longest option, "--tamrik-cwd", has 12 characters,
  // so 13 leaves one blank after it.
  os << "   " << std::left << std::setw(13) << option;
  if (value != nullptr) {
    os << "[" << *value << "]  ";
  }
  os << what << "\n";
}

void printUsage(const char* program) {
  // Built whole, so that the primary node writes it in one piece.
  std::ostringstream os;
  os << "Usage: " << program << "  <options>" << std::endl;
  usageLine(os, "-h", nullptr, "help");
  usageLine(os, "--help", nullptr, "help");
  // The getters return by value, so these locals keep the strings alive for the pointers below.
  // Options that stood before the help request are already reflected in them.
  const std::string in = getXMLInputFileName();
  const std::string out = getXMLOutputFileName();
  const std::string log = getXMLLogFileName();
  const std::string cwd = getCWD();
  usageLine(os, "-i", &in, "xml input file name");
  usageLine(os, "--tamrik-i", &in, "xml input file name");
  usageLine(os, "-o", &out, "xml output file name");
  usageLine(os, "--tamrik-o", &out, "xml output file name");
  usageLine(os, "-l", &log, "xml log file name");
  usageLine(os, "--tamrik-l", &log, "xml log file name");
  usageLine(os, "-cwd", &cwd, "directory for relative file names");
  usageLine(os, "--tamrik-cwd", &cwd, "directory for relative file names");
  os << std::endl;
  FennIO::cerr << os.str();
}

// Every node sees the same arguments and ends alike: a clean shutdown keeps
// the launcher from reporting an abort for a plain usage request.
[[noreturn]] void endAlike(int status) {
  std::cout << std::flush;
  std::cerr << std::flush;
  if (Fenn::Fenn_isInitialized()) {
    Fenn::Fenn_finalize();
  }
  // The handlers registered with std::atexit run here, after the core has been shut down.
  std::exit(status);
}

// The name matters only for the call that opens the writer; once the flag is set, later calls
// return the same instance and ignore it.
Fenn::XMLFileWriter& openedWriter(Fenn::XMLFileWriter& (*instance)(), bool& flag,
                                  const std::string& name) {
  if (!flag) {
    // Creation is inside the try block too, so a failure to construct the writer ends the job in
    // the same way as a failure to open it.
    try {
      Fenn::XMLFileWriter& w = instance();
      w.open(name);
      flag = true;
    } catch (...) {
      FennIO::cerr << "Unable to open " << name << std::endl;
      Fenn::Fenn_abort(1);
    }
  }
  return instance();
}

Fenn::XMLFileWriter& outputInstance() {
  return TheXMLOutputWriter::Instance();
}
Fenn::XMLFileWriter& logInstance() {
  return TheXMLLogWriter::Instance();
}

} // namespace

void setXMLInputFileName(const std::string& name) {
  inputName() = name;
}
void setXMLOutputFileName(const std::string& name) {
  outputName() = name;
}
void setXMLLogFileName(const std::string& name) {
  logName() = name;
}
void setCWD(const std::string& name) {
  cwdName() = name;
}

const std::string& getCWD() {
  return cwdName();
}
std::string getXMLInputFileName() {
  return completed(inputName());
}
std::string getXMLOutputFileName() {
  return completed(outputName());
}
std::string getXMLLogFileName() {
  return completed(logName());
}

void initialize(int* argc, char*** argv) {
  if (!Fenn::Fenn_isInitialized()) {
    Fenn::Fenn_initialize(argc, argv);
  }

  const int n = *argc;
  char** av = *argv;
  struct FileOption {
    const char* shortForm;
    const char* longForm;
    void (*set)(const std::string&);
  };
  static const FileOption options[] = {
      {"-i", "--tamrik-i", setXMLInputFileName},
      {"-o", "--tamrik-o", setXMLOutputFileName},
      {"-l", "--tamrik-l", setXMLLogFileName},
      {"-cwd", "--tamrik-cwd", setCWD},
  };

  for (int i = 0; i < n; ++i) {
    const std::string arg = av[i] != nullptr ? av[i] : "";
    if (arg == "-h" || arg == "--help") {
      printUsage(n > 0 && av[0] != nullptr ? av[0] : "");
      endAlike(0);
    }
    for (const FileOption& o : options) {
      if (arg == o.shortForm || arg == o.longForm) {
        if (i + 1 < n && av[i + 1] != nullptr) {
          // The value is taken whatever it looks like and then skipped: "-o -i" names the output
          // file "-i" and does not start an input option.
          o.set(av[i + 1]);
          ++i;
        } else {
          FennIO::cerr << "Error: dangling " << o.shortForm << " specified. " << std::endl;
          Fenn::Fenn_abort(1);
        }
        break;
      }
    }
  }
}

void finalize() {
  if (!Fenn::Fenn_isInitialized()) {
    return;
  }
  // Both writers are closed while the core is still running; Fenn_finalize has to stay last.
  if (xmlOutputP) {
    TheXMLOutputWriter::Instance().close();
  }
  if (xmlLogP) {
    TheXMLLogWriter::Instance().close();
  }
  Fenn::Fenn_finalize();
}

void abort(int status) {
  Fenn::Fenn_abort(status);
}

Fenn::XMLFileWriter& getXMLOutputInstance() {
  return openedWriter(outputInstance, xmlOutputP, getXMLOutputFileName());
}

Fenn::XMLFileWriter& getXMLLogInstance() {
  return openedWriter(logInstance, xmlLogP, getXMLLogFileName());
}

bool closeXMLOutput() {
  if (!xmlOutputP) {
    return true;
  }
  Fenn::XMLFileWriter& w = TheXMLOutputWriter::Instance();
  if (!w.is_open()) {
    return !w.fail();
  }
  w.flush();
  // The state is read once after the flush and again after the close, and both must be good for a
  // true result.
  bool ok = !w.fail();
  w.close();
  ok = ok && !w.fail();
  return ok;
}

} // namespace Tamrik
