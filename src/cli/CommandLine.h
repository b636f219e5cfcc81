#pragma once

#include <string>
#include <vector>

namespace brindle::cli {

// The whole program: reads the arguments, runs the command and turns its
// outcome into the exit status (0 done, 1 failure or damage, 2 wrong usage).
int Main(int argc, char** argv);
// The same with the arguments after the program's name, which may hold any
// byte (on Windows, a zero byte stands before a character above U+00FF).
int Main(const std::vector<std::string>& arguments);

}  // namespace brindle::cli
