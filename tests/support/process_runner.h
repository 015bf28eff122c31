#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// How a program run by RunProgram ended.
struct ProgramRun {
    bool Started = false;
    bool TimedOut = false;  // killed at the deadline
    int Status = -1;        // exit status; 128 + the signal where one ended it
    std::string Out;
    std::string Err;
};

// Runs Program with Arguments (its own name not among them) and exactly the
// variables of Environment ("NAME=value"), standard input empty and the
// outputs caught in files inside Scratch, which are removed again. A program
// still running after Timeout is killed.
ProgramRun RunProgram(const std::string& Program, const std::vector<std::string>& Arguments,
                      const std::vector<std::string>& Environment, const std::filesystem::path& Scratch,
                      std::chrono::milliseconds Timeout);

// This process's environment as "NAME=value" entries.
std::vector<std::string> CurrentEnvironment();
