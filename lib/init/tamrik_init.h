#pragma once
// Start-up and shutdown of the program, its command line and the XML output
// and log writers.
//
// initialize and finalize are collective: every process calls them once, in
// that order, with the same arguments. initialize starts the data-parallel
// core (and through it the message-passing layer), then reads the program's
// options: "-i"/"--tamrik-i" input file (default "DATA"), "-o"/"--tamrik-o"
// output file (default "XMLDAT"), "-l"/"--tamrik-l" log file (default
// "XMLLOG"), "-cwd"/"--tamrik-cwd" a directory put in front of relative file
// names (default "."), "--help". The writers are opened on first request,
// collectively, with the file name in force then; only the primary node
// writes. abort ends the whole job.

#include <string>

#include "fenn/xml.h"

namespace Tamrik {

void initialize(int* argc, char*** argv);
void finalize();
[[noreturn]] void abort(int status);

void setXMLInputFileName(const std::string& name);
void setXMLOutputFileName(const std::string& name);
void setXMLLogFileName(const std::string& name);
void setCWD(const std::string& name);

const std::string& getCWD();
// The stored names, prefixed by the working directory and "/" unless they
// begin with "." or "/".
std::string getXMLInputFileName();
std::string getXMLOutputFileName();
std::string getXMLLogFileName();

// The writers, opened with the XML prologue on first request (collective).
Fenn::XMLFileWriter& getXMLOutputInstance();
Fenn::XMLFileWriter& getXMLLogInstance();

// Flushes and closes the output writer if it was opened and tells whether
// every write and the close succeeded (collective). finalize closes it too,
// but cannot report.
bool closeXMLOutput();

} // namespace Tamrik
