#include "UCSecondProcess.h"

#include <cstdio>

namespace uc::test {

int runSecondProcess(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::puts("{}");
  return 0;
}

}  // namespace uc::test
