#pragma once

#include <string>

#include <QFile>
#include <QString>

namespace orvendel {

// A path as the platform's file functions take it. On Windows they take
// UTF-8 and widen it themselves, whatever the code page; elsewhere, the
// system's own encoding of file names.
inline std::string LocalPath(const QString& Path) {
#ifdef Q_OS_WIN
    return Path.toStdString();
#else
    return QFile::encodeName(Path).toStdString();
#endif
}

inline QString FromLocalPath(const std::string& Path) {
#ifdef Q_OS_WIN
    return QString::fromStdString(Path);
#else
    return QFile::decodeName(QByteArray::fromStdString(Path));
#endif
}

}  // namespace orvendel
