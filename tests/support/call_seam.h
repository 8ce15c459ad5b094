// A seam under the file-system calls of the code that a test binary links.
// The binary is linked with the linker's --wrap for each function of
// vx_test_call_seam (tests/CMakeLists.txt), so every call that changes
// something on disk (open, write, fsync, fchmod, link, rename, remove, mkdir)
// passes through here first: it is logged, and the process can be made to
// end right before the n-th, as a kill -9 at that instant would end it.
#pragma once

#include <string>
#include <vector>

// The status a process ends with when it is stopped before a call.
constexpr int STOPPED_BEFORE_CALL = 77;

// From now on, ends the process before its n-th changing call (counting from
// 1), or its n-th call of the one function named; 0 never ends it. Also
// forgets the calls logged so far.
void StopBeforeCall(int n, const std::string& function = "");

// The changing calls made since the last StopBeforeCall, one line each:
// the function's name and the path it acted on ("rename a b" for two).
// A call on a descriptor names the descriptor's file.
const std::vector<std::string>& ChangingCalls();
