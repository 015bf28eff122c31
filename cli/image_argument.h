#pragma once

#include <string>

#include "file_error.h"
#include "image_location.h"

// An archive of several cartridge images named without one of them: the
// user must say which. The message lists them as ARCHIVE#MEMBER, one a line,
// each name already as TerminalText shows it.
class SeveralImagesError : public FileError {
public:
    using FileError::FileError;
};

// Where the image a command-line argument names lies: "ARCHIVE#MEMBER", an
// archive that holds one cartridge image, or a plain or SMD file.
// Throws SeveralImagesError, NoCartridgeImageError (an archive without
// images) and FileError (a file or archive that cannot be read).
ImageLocation LocateImage(const std::string& Argument);

// An error's message for the terminal: one line, or a list of several images.
std::string TerminalMessage(const FileError& Error);
