/*
 * Puts test images into a temporary folder held by the object and hands back their paths with
 * forward slashes. WriteOfType and Write build the bytes and end in WriteBytes, which throws when
 * the file cannot be opened or takes too few bytes.
 */
#include "tests/support/cart_image_files.h"

#include <stdexcept>

#include <QDir>
#include <QFile>

#include "tests/support/cart_image_builder.h"

namespace orvendel {

CartImageFiles::CartImageFiles() = default;

QString CartImageFiles::Write(const QString& FileName, const std::string& SerialNumber, const std::string& Name,
                              std::uint64_t Length) {
    // The seed is the length of the file name: "a.bin" and "b.bin" share their filler, "ab.bin"
    // gets another.
    const std::string bytes = BuildCartImage({SerialNumber, Name}, static_cast<std::size_t>(Length),
                                             static_cast<std::uint32_t>(FileName.size()));
    return WriteBytes(FileName, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QString CartImageFiles::WriteOfType(const QString& FileName, CartType Type, std::uint64_t Length) {
    const CartHeaderFields& fields = HeaderOfType(Type);
    return Write(FileName, fields.SerialNumber, fields.Name, Length);
}

QString CartImageFiles::WriteBytes(const QString& FileName, const QByteArray& Bytes) {
    const QString path = Path(FileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Bytes) != Bytes.size()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
    return path;
}

QString CartImageFiles::Path(const QString& FileName) const {
    // Goes through UTF-16 both ways, so names beyond ASCII survive. An absolute FileName would
    // replace the folder instead of extending it.
    return QDir::fromNativeSeparators(QString::fromStdU16String((Dir_.Path() / FileName.toStdU16String()).u16string()));
}

QString CartImageFiles::Folder() const {
    return QDir::fromNativeSeparators(QString::fromStdU16String(Dir_.Path().u16string()));
}

QByteArray CartImageFiles::Read(const QString& Path) {
    QFile file(Path);
    // A file that cannot be opened reads the same as an empty one.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace orvendel
