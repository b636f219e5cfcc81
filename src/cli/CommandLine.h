#pragma once

namespace brindle::cli {

// The whole program: reads the arguments, runs the command and turns its
// outcome into the exit status (0 done, 1 failure or damage, 2 wrong usage).
int Main(int argc, char** argv);

}  // namespace brindle::cli
