#pragma once

#include <cstdint>
#include <string>

#include <QByteArray>
#include <QString>

#include "core/cart_catalogue.h"
#include "tests/support/temp_folder.h"

namespace orvendel {

// Writes small cartridge images with real headers into a temporary folder.
class CartImageFiles {
public:
    CartImageFiles();

    // Header fields as they stand in the file: SerialNumber (14 bytes) and the
    // name written into both 48-byte halves of the title field.
    QString Write(const QString& FileName, const std::string& SerialNumber, const std::string& Name,
                  std::uint64_t Length);
    // An image of each kind the catalogue knows, or of no known kind.
    QString WriteOfType(const QString& FileName, CartType Type, std::uint64_t Length);
    QString WriteBytes(const QString& FileName, const QByteArray& Bytes);

    QString Path(const QString& FileName) const;
    QString Folder() const;
    static QByteArray Read(const QString& Path);

private:
    TempFolder Dir_{"orvendel-ui-test"};
};

}  // namespace orvendel
