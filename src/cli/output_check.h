#pragma once
// A program's output that does not arrive is a failure: a full disk behind stdout, a closed pipe,
// a log file that cannot be written. SIGPIPE is ignored so that a closed pipe becomes a write that
// fails (and a running download stops cleanly, see Boards), and the exit status says so.

namespace pellidor::cli {

// Ignores SIGPIPE (POSIX).
void ignoreBrokenPipes();

// After a subcommand ended with `status`: flushes stdout and looks at every write of the standard
// console; when one failed, says so on stderr ("Error: cannot write to standard output: No space
// left on device") and returns 1 for a status of 0. Otherwise returns status.
int checkedOutput(int status);

}  // namespace pellidor::cli
