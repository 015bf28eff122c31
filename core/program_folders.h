#pragma once

#include <string>

#include "core/secondary_data_lookup.h"

// Where the running program is and where it looks for its data differ from
// system to system; the linked platform defines these.

namespace orvendel {

// The folder that holds the running program. Argv0 serves where the system
// cannot say.
std::string PlatformProgramFolder(const char* Argv0);

// Where a program kept in ProgramFolder looks for the secondary data file.
SecondaryDataLookup PlatformSecondaryDataLookup(const std::string& ProgramFolder);

}  // namespace orvendel
