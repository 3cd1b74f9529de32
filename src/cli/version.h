#pragma once
// The program's version: the project's version and, when built from a git checkout, what
// "git describe" says of it, as in "0.1 (4ee5da5-dirty)". Written at build time.

namespace pellidor::cli {

const char* version();

}  // namespace pellidor::cli
