#pragma once

namespace tj {

// Hands the process over to the window program with the same arguments and returns its exit code
// (or 1, with the reason on stderr, when it cannot be started). The window program lies beside this
// program in a build and in the package's library folder when installed.
int handOverToWindowProgram(int argc, char *argv[]);

} // namespace tj
