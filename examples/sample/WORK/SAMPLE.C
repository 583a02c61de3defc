#include <stdio.h>

#include "SAMPLE.H"

int main(void) {
  printf("%s\n", GREETING);
  /* Execute runs the program in a DOS box, which closes when it ends. */
  printf("Press Enter to close this window.\n");
  getchar();
  return 0;
}
