#pragma once

#include <QDir>
#include <QString>

// Where the window looks for the user's Combine.DAT and installs it: the
// variable naming the base folder, and the program's folder under it, which
// on Windows holds its settings too.
namespace orvendel {

#ifdef _WIN32
inline constexpr char kUserDataVariable[] = "APPDATA";
inline constexpr char kUserDataSubfolder[] = "Orvendel";
#else
inline constexpr char kUserDataVariable[] = "XDG_DATA_HOME";
inline constexpr char kUserDataSubfolder[] = "orvendel";
#endif

// A path as the window's messages show it: with the system's separators.
inline QString ShownPath(const QString& Path) { return QDir::toNativeSeparators(Path); }

}  // namespace orvendel
