#include <stdio.h>

#include "SAMPLE.H"

int main(void) {
  printf("%s\n", GREETING);
  /* Execute's DOS box stays open after the program, until Enter. */
  return 0;
}
