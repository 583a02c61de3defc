// For tests: writes the hand-assembled MS-DOS program MAKE.COM (dos_test_program.h) to
// the file named by its argument, so that shell tests need no DOS program of anyone else.
#include <stdio.h>

#include "platform/exec/dos_test_program.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "Usage: write_dos_program FILE\n");
    return 2;
  }
  FILE* file = fopen(argv[1], "wb");
  std::string bytes = win::DosTestProgram();
  if (file == nullptr || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      fclose(file) != 0) {
    perror(argv[1]);
    return 1;
  }
  return 0;
}
