#include "cli/CommandLine.h"

int main(int argc, char** argv) {
  return brindle::cli::Main(argc, argv);
}
