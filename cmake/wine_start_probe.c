/* The smallest Windows program the tests' loader can be asked to start: scripts/test starts it
   before a build's Windows tests to learn whether Wine can start that build's programs here. */
#include <stdio.h>

int main(void) {
  printf("wine start probe: running as a %u-bit program\n", (unsigned)(sizeof(void*) * 8));
  return 0;
}
