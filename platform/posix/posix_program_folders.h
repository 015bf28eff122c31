#pragma once

#include <functional>
#include <string>

#include "core/secondary_data_lookup.h"

namespace orvendel {

// Reads one environment variable: its value, or null when it is not set.
using EnvironmentReader = std::function<const char*(const char* Name)>;

// Combine.DAT in the program's own folder first, so that a portable copy keeps
// working, then in the user's data folder and the system's data folders as the
// XDG base directories name them. The user's data folder is where the file
// should be put.
SecondaryDataLookup XdgSecondaryDataLookup(const std::string& ProgramFolder, const EnvironmentReader& GetEnv);

}  // namespace orvendel
