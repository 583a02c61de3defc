#include <stdio.h>

#include "SAMPLE.H"

int main(void) {
  printf("%s\n", GREETING);
  return 0;
}
