#pragma once

#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The stored pictures, each 320 by 224, that the cartridge catalogue names for
// its kinds and outcomes ("imgSK", "imgS3K", "imgUnknown", ...). Each is
// decoded the first time it is asked for, so start-up pays only for the one
// it shows.
class PictureSet {
public:
    static QStringList Names();
    static QIcon ProgramIcon();

    // The named picture; a null pixmap for a name that is not stored.
    const QPixmap& Picture(const QString& Name) const;

    // The named picture stretched to Size (in device pixels), made once per
    // name and size, so that boxes showing it only copy it to the screen.
    const QPixmap& Stretched(const QString& Name, const QSize& Size) const;

private:
    mutable QHash<QString, QPixmap> Decoded_;
    mutable QHash<QString, QPixmap> StretchedCache_;
};
