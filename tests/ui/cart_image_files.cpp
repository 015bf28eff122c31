/*
 * Writes made-up cartridge images into a temporary folder for tests to choose from. An image is a
 * byte pattern with a name and serial number laid over it at fixed offsets; the values come from
 * the caller or from a table looked up by type code. Failures to write throw, so a test does not
 * go on without its file.
 */
#include "cart_image_files.h"

#include <map>
#include <stdexcept>

#include <QFile>

namespace {

struct HeaderFields {
    std::string SerialNumber;
    std::string Name;
};

const std::map<std::string, HeaderFields>& KnownHeaders() {
    // The serial for SB is split into two literals because a hex escape takes every hex digit that
    // follows: \x01 and 3 written together would be the single byte 0x13.
    static const std::map<std::string, HeaderFields> headers{
        {"S1", {"GM 00001009-00", "SONIC THE               HEDGEHOG"}},
        {"S2B", {"GM 00004049-01", "SONIC THE             HEDGEHOG 2"}},
        {"S2", {"GM 00001051-02", "SONIC THE             HEDGEHOG 2"}},
        {"S3", {"GM MK-1079 -00", "SONIC THE             HEDGEHOG 3"}},
        {"SB", {std::string("GN NK-1\x01" "3\x01 -00"), "SONIC SPINBALL"}},
        {"SSB", {"GM T-????? -00", "SONIC SPINBALL"}},
        {"SCR", {"GM XXXXXXXX-00", "SONIC STUDIUM"}},
        {"SK", {"GM MK-1563 -00", "SONIC & KNUCKLES"}},
        {"?", {"GM 12345678-00", "SOME OTHER GAME"}},
    };
    return headers;
}

// Fills an image with a pattern that differs from offset to offset, so that
// misplaced bytes show.
QByteArray Pattern(std::uint64_t Length, char Seed) {
    QByteArray bytes(static_cast<qsizetype>(Length), '\0');
    // With Seed 5 the bytes run 5, 12, 19 and so on. The pattern repeats after 256 bytes, and
    // within those no value occurs twice, as 7 is odd.
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + Seed) & 0xFF);
    return bytes;
}

void Put(QByteArray& Bytes, qsizetype Offset, const std::string& Text) {
    // Text that reaches past the end is cut off, so an image too short for a header is allowed.
    for (std::size_t i = 0; i < Text.size() && Offset + static_cast<qsizetype>(i) < Bytes.size(); ++i) {
        Bytes[Offset + static_cast<qsizetype>(i)] = Text[i];
    }
}

}  // namespace

CartImageFiles::CartImageFiles() {
    if (!Dir_.isValid()) throw std::runtime_error("no temporary folder");
}

QString CartImageFiles::Write(const QString& FileName, const std::string& SerialNumber, const std::string& Name,
                              std::uint64_t Length) {
    // The seed is the length of the file name: "a.bin" gives 5, and names of equal length share a
    // pattern.
    QByteArray bytes = Pattern(Length, static_cast<char>(FileName.size()));
    std::string half = Name;
    // Padded or cut to 48 characters. The two copies fill 0x120 to 0x17F, right up to the serial
    // number at 0x180.
    half.resize(48, ' ');
    Put(bytes, 0x120, half + half);
    Put(bytes, 0x180, SerialNumber);
    return WriteBytes(FileName, bytes);
}

QString CartImageFiles::WriteOfType(const QString& FileName, const std::string& Type, std::uint64_t Length) {
    // at() throws for a type that is not in the table.
    const HeaderFields& fields = KnownHeaders().at(Type);
    return Write(FileName, fields.SerialNumber, fields.Name, Length);
}

QString CartImageFiles::WriteBytes(const QString& FileName, const QByteArray& Bytes) {
    const QString path = Path(FileName);
    QFile file(path);
    // A write that stores fewer bytes than asked counts as a failure too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Bytes) != Bytes.size()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
    return path;
}

QString CartImageFiles::Path(const QString& FileName) const { return Dir_.filePath(FileName); }

QByteArray CartImageFiles::Read(const QString& Path) {
    QFile file(Path);
    // A file that cannot be opened reads as empty, just like one of no length.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}
