#pragma once

#include <ostream>
#include <string>

namespace orvendel {

namespace clibench {

// Times orvendel-cli combining S&K + Sonic 3 as a whole process against a
// shell's safe copy of the same bytes, and identification of a 2 MiB image
// with and without hashing. Scratch files go into Folder.
void RunCliBenchmarks(std::ostream& Out, const std::string& Folder, int Runs);

}  // namespace clibench

}  // namespace orvendel
