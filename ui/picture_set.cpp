#include "picture_set.h"

#include "core_text.h"

#include <array>

#include <QImageReader>
#include <QPainter>

#include "core/cart_catalogue.h"

namespace {

// Larger sizes cost milliseconds at every start: the window system is sent each one.
constexpr std::array kIconSizes{32, 64};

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

// Read as Format and nothing else: left to detect the format, or even told
// it, the reader loads every image plugin installed to ask each one whether it
// can read the file, which costs the window's start milliseconds.
static QPixmap ReadStored(const QString& Path, const char* Format) {
    QImageReader reader(Path, Format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QStringList PictureSet::Names() {
    QStringList names;
    for (std::string_view name : orvendel::CataloguePictures()) {
        names << CoreText(name);
    }
    return names;
}

QIcon PictureSet::ProgramIcon() {
    RegisterResources();
    QIcon icon;
    for (int size : kIconSizes) icon.addPixmap(ReadStored(QStringLiteral(":/icons/icon_%1.png").arg(size), "PNG"));
    return icon;
}

const QPixmap& PictureSet::Picture(const QString& Name) const {
    auto found = Decoded_.find(Name);
    if (found == Decoded_.end()) {
        RegisterResources();
        QPixmap pixmap;
        if (Names().contains(Name)) pixmap = ReadStored(QStringLiteral(":/pictures/%1.gif").arg(Name), "GIF");
        found = Decoded_.insert(Name, pixmap);
    }
    return found.value();
}

const QPixmap& PictureSet::Stretched(const QString& Name, const QSize& Size) const {
    const QString key = QStringLiteral("%1@%2x%3").arg(Name).arg(Size.width()).arg(Size.height());
    auto found = StretchedCache_.find(key);
    if (found == StretchedCache_.end()) {
        const QPixmap& original = Picture(Name);
        QPixmap stretched;
        if (!original.isNull()) {
            // Bilinear painting is several times cheaper than QPixmap::scaled's
            // smoothing and looks the same at this small a reduction.
            stretched = QPixmap(Size);
            stretched.fill(Qt::transparent);
            QPainter painter(&stretched);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawPixmap(QRect(QPoint(0, 0), Size), original);
        }
        found = StretchedCache_.insert(key, stretched);
    }
    return found.value();
}
