#include "picture_set.h"

#include <array>

namespace {

constexpr std::array kPictureNames{"imgS1",  "imgS2",  "imgS2B", "imgS3",  "imgSK",  "imgSCR",
                                   "imgSB",  "imgS1K", "imgS2K", "imgS3K", "imgSKB", "imgUnknown"};
constexpr std::array kIconSizes{32, 64, 128, 256};

}  // namespace

// The resources are linked from a static library, so they must be registered
// by hand before the first look-up.
static void RegisterResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(assets);
        return true;
    }();
    (void)registered;
}

QStringList PictureSet::Names() {
    QStringList names;
    for (const char* name : kPictureNames) names << QString::fromLatin1(name);
    return names;
}

QIcon PictureSet::ProgramIcon() {
    RegisterResources();
    QIcon icon;
    for (int size : kIconSizes) icon.addFile(QStringLiteral(":/icons/icon_%1.png").arg(size), QSize(size, size));
    return icon;
}

const QPixmap& PictureSet::Picture(const QString& Name) const {
    auto found = Decoded_.find(Name);
    if (found == Decoded_.end()) {
        RegisterResources();
        QPixmap pixmap;
        if (Names().contains(Name)) pixmap.load(QStringLiteral(":/pictures/%1.gif").arg(Name), "GIF");
        found = Decoded_.insert(Name, pixmap);
    }
    return found.value();
}
