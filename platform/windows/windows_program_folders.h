#pragma once

#include <string>

#include "core/secondary_data_lookup.h"

namespace orvendel {

// The folder that holds the running program, in UTF-8.
std::string WindowsProgramFolder();

// Combine.DAT beside the program first, so that a copy unpacked anywhere keeps
// working, then in "Orvendel" in the user's roaming application data folder
// (%APPDATA%), which is where the not-found message asks for it. Without an
// application data folder the program's own folder is named instead.
SecondaryDataLookup WindowsSecondaryDataLookup(const std::string& ProgramFolder, const std::string& AppData);

// %APPDATA% in UTF-8; empty when it is unset.
std::string WindowsAppDataFolder();

}  // namespace orvendel
