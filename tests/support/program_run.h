#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace orvendel {

// What a program run as a separate process left behind.
struct ProgramRun {
    // Its exit status; -1 when it could not be started or did not finish in time.
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Runs Program with Args (UTF-8) and nothing on standard input, in this
// process's environment with Environment's variables set over it, and waits
// for it at most Timeout before killing it. It starts in WorkingFolder, or in
// this process's working folder when that is empty.
ProgramRun RunProgram(const std::string& Program, const std::vector<std::string>& Args,
                      const std::map<std::string, std::string>& Environment, std::chrono::seconds Timeout,
                      const std::filesystem::path& WorkingFolder = {});

}  // namespace orvendel
