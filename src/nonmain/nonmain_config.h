#pragma once
// The record of every word of both non-main structures.

namespace pellidor {

struct NonMainConfig {
};

}  // namespace pellidor
