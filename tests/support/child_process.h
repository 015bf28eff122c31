#pragma once

#include <functional>
#include <string>

namespace orvendel {

// What a forked child sent back, or why it could not.
struct ChildReport {
    bool Finished = false;  // the child ran Work to its end and sent its text
    std::string Text;       // Work's text, or what went wrong
};

// Runs Work in a forked child, so that it may lose privileges or meet
// resource limits without affecting the test process.
ChildReport RunInChildProcess(const std::function<std::string()>& Work);

// Root ignores permission bits: the uid a permission test runs as.
unsigned UnprivilegedUid();

// Drops to that user when running as root. Returns why it could not, or "".
std::string DropPrivileges();

}  // namespace orvendel
