#pragma once
// Start-up and shutdown of the data-parallel core, its job-wide abort and its
// node-tagged messages.
//
// Fenn_initialize and Fenn_finalize are collective: every process calls them
// once, in that order. Fenn_abort ends the whole job. Fenn_info, Fenn_error
// and Fenn_error_exit are local: every process that calls them writes its own
// line, tagged with its node number, the node count and its host name.

#include "fenn/multi.h"

namespace Fenn {

// True from the end of a successful Fenn_initialize until Fenn_finalize.
extern bool isInit;

// Reads the core's options ("-h", "-V", "-geom" with four positive integers),
// starts the message-passing layer unless it is running already, declares the
// logical node grid when "-geom" was given, records node number and node count
// in the layout and connects the console streams. None of the core's options
// is removed from the argument vector.
void Fenn_initialize(int* argc, char*** argv);

// Ends the message-passing layer.
void Fenn_finalize();

// Ends every process of the job with the code. Before the message-passing
// layer runs (or after it has been shut down) only this process can be ended,
// and it is, with a plain exit.
[[noreturn]] void Fenn_abort(int code);

bool Fenn_isInitialized();

void Fenn_suspend();
void Fenn_resume();
void Fenn_verbose(bool);

// printf-style; the texts are cut at 1023 characters. The return value is the
// length of the formatted message.
int Fenn_info(const char* format, ...) __attribute__((format(printf, 1, 2)));
int Fenn_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void Fenn_error_exit(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The distinct values of the list in the order of their first appearance.
multi1d<int> uniquify_list(const multi1d<int>& list);

} // namespace Fenn
