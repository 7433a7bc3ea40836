#include "core/TMyLang.h"

#include "core/Notifier.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <stdexcept>

TMyLang* MyLang = nullptr;

namespace {

// "ru" picks the Russian lines; every other id, the empty one included, picks English.
bool selectsRussian(const QString& id) {
    return id == QLatin1String("ru");
}

// Removes blanks, tabs, line breaks and every other control character from both ends.
QString withoutOuterBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 0x20) {
        ++first;
    }
    while (last > first && text.at(last - 1).unicode() <= 0x20) {
        --last;
    }
    return text.mid(first, last - first);
}

}  // namespace

TMyLang::TMyLang(const QString& id) {
    listText();
    Activlang = id;
    followToolkitTexts();
    initlang(selectsRussian(id) ? rutext : entext);
    startingUp_ = false;
}

TMyLang::~TMyLang() {
    if (toolkitTexts_ != nullptr) {
        QCoreApplication::removeTranslator(toolkitTexts_.get());
    }
}

QString TMyLang::desktopLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (value.isEmpty()) {
            continue;
        }
        const bool english = value == QLatin1String("en") || value.startsWith(QLatin1String("en_"));
        return english ? QStringLiteral("en") : QStringLiteral("ru");
    }
    return QStringLiteral("ru");
}

// Qt's texts are English by themselves; Russian comes from the translations the system ships.
// Without them (not installed) the toolkit stays English and the program's own texts still switch.
void TMyLang::followToolkitTexts() {
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    if (toolkitTexts_ != nullptr) {
        QCoreApplication::removeTranslator(toolkitTexts_.get());
        toolkitTexts_.reset();
    }
    if (!selectsRussian(Activlang)) {
        return;
    }
    auto russian = std::make_unique<QTranslator>();
    if (russian->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(russian.get());
        toolkitTexts_ = std::move(russian);
    }
}

void TMyLang::initlang(const QStringList& list) {
    for (const QString& line : list) {
        if (line.isEmpty()) {
            continue;
        }
        // The key ends at the last "~", so a key may hold "~" but a text never does. A line
        // without "~" has an empty key and is refused by add().
        const qsizetype split = line.lastIndexOf(QLatin1Char('~'));
        const QString key = split < 0 ? QString() : line.left(split);
        add(key, withoutOuterBlanks(line.mid(split + 1)));
    }
    // By index and on a copy: a setter that registers another one may move the list.
    for (std::size_t i = 0; i < lngprc.size(); ++i) {
        const LangProc setter = lngprc[i];
        setter();
    }
}

void TMyLang::add(const QString& key, const QString& val) {
    if (key.isEmpty() || val.isEmpty()) {
        if (!startingUp_) {
            Notifier::Shows(QStringLiteral("Add lang fail"));
        }
        return;
    }
    if (StrLang.contains(key)) {
        throw std::invalid_argument("Duplicate lang key: " + key.toStdString());
    }
    StrLang.insert(key, val);
}

void TMyLang::addform(LangProc poin) {
    if (!poin) {
        Notifier::Shows(QStringLiteral("Lang add Form fail"));
        return;
    }
    lngprc.push_back(std::move(poin));
}

void TMyLang::changelang(const QString& id) {
    Activlang = id;
    followToolkitTexts();
    StrLang.clear();
    initlang(selectsRussian(id) ? rutext : entext);
}

QString TMyLang::gs(const QString& key) const {
    const auto found = StrLang.constFind(key);
    if (found == StrLang.constEnd()) {
        throw LangKeyError("Lang key not found: " + key.toStdString());
    }
    return found.value();
}
