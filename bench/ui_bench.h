#pragma once

#include <ostream>
#include <string>

namespace orvendel {

namespace uibench {

// Times, on the running Qt platform, a whole combination through the main
// window's Combine command against the writer with a null sink, and the
// main window's construction and first paint against a bare widget of the
// same size. Writes PNG renders of the windows into RenderFolder.
// Needs a QApplication.
void RunUiBenchmarks(std::ostream& Out, const std::string& ScratchFolder, const std::string& RenderFolder, int Runs);

// The child side of the start-up measurement: starts Qt, shows the main
// window ("main") or a bare widget ("bare"), waits for its first paint, exits.
inline constexpr char kStartupProbeFlag[] = "--startup-probe";
int RunStartupProbe(int argc, char** argv, const std::string& Which);

}  // namespace uibench

}  // namespace orvendel
