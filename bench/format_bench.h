#pragma once

#include <ostream>
#include <string>

namespace orvendel {

namespace formatbench {

// Times identification of a 2 MiB image from a deflated zip and from a 7z,
// from deep in a solid 7z and from a zip written as a stream, and a whole
// combination from zipped inputs, each against the same plain image files;
// then looking into archives of N and 4N small images, timed and measured
// for memory by the probe program (Probe). Scratch files go into Folder.
void RunFormatBenchmarks(std::ostream& Out, const std::string& Folder, int Runs, const std::string& Probe);

}  // namespace formatbench

}  // namespace orvendel
