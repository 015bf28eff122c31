#include "ui/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>

// Built into the Windows program from a static library, so registered by
// hand; outside the namespace, where Q_INIT_RESOURCE declares its function.
static void RegisterBuiltInTranslations() {
#ifdef ORVENDEL_QT_TRANSLATIONS_BUILT_IN
    static const bool registered = [] {
        Q_INIT_RESOURCE(qt_translations);
        return true;
    }();
    (void)registered;
#endif
}

namespace orvendel {

namespace {

// Built into the program where Qt is (Windows), otherwise where the system's
// Qt keeps them.
QStringList TranslationFolders() {
    return {QStringLiteral(":/qt_translations"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

}  // namespace

QtTranslation::QtTranslation(Language Lang) {
    if (Lang == Language::English) return;
    RegisterBuiltInTranslations();
    const QString name = QStringLiteral("qtbase_") + QString::fromLatin1(FactsOf(Lang).Catalogue);
    for (const QString& folder : TranslationFolders()) {
        if (Translator_.load(name, folder)) break;
    }
    Loaded_ = !Translator_.isEmpty() && QCoreApplication::installTranslator(&Translator_);
}

QtTranslation::~QtTranslation() {
    if (Loaded_) QCoreApplication::removeTranslator(&Translator_);
}

}  // namespace orvendel
