// Performs one fatal action of the record-file library, named by argv[1].

#include "harl.h"
#include "lrl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// Runs the one library call selected by argv[1], which is expected to end the process. The exit
// codes mark the other outcomes: 2 for a missing argument, 4 when no temporary file can be made, 3
// when execution gets past the selected call.
int main(int argc, char** argv)
{
  if (argc < 2) return 2;
  const char* what = argv[1];
  if (std::strcmp(what, "string_set_null") == 0) Harl_string_set(nullptr, "x");
  if (std::strcmp(what, "string_length_null") == 0) Harl_string_length(nullptr);
  if (std::strcmp(what, "string_ptr_null") == 0) Harl_string_ptr(nullptr);
  if (std::strcmp(what, "write_bytes_without_record") == 0) {
    char path[] = "/tmp/harl_fatal_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return 4;
    close(fd);
    LRL_FileWriter* fw = LRL_open_write_file(path, 1);
    std::remove(path);
    LRL_RecordWriter* rw = LRL_create_record_writer(fw);
    LRL_write_bytes(rw, "abc", 3);
  }
  std::fprintf(stderr, "no fatal action happened\n");
  return 3;
}
