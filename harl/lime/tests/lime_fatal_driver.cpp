// Performs one fatal action of the container library, named by argv[1].

#include "lime.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
  if (argc < 2) return 2;
  if (std::strcmp(argv[1], "byte_swap_word_size") == 0) {
    unsigned char buf[6] = {};
    lime_byte_swap(buf, 3, 2);
  }
  std::fprintf(stderr, "no fatal action happened\n");
  return 3;
}
