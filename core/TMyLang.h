#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QTranslator;

// A key that the active language does not have.
class LangKeyError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// The table of the program's texts in Russian ("ru") and English (every other id), both compiled
// in. Windows read texts by key with gs() and register a text setter that runs again whenever the
// language is switched. The toolkit's own texts (standard buttons, file and folder dialogs, the
// text fields' context menus) follow the active language through Qt's translations. Lives on the
// UI thread: worker threads never read it.
class TMyLang {
public:
    using LangProc = std::function<void()>;

    explicit TMyLang(const QString& id);  // Create
    ~TMyLang();
    TMyLang(const TMyLang&) = delete;
    TMyLang& operator=(const TMyLang&) = delete;

    // The language of a first start, before any is stored: "en" when the desktop's messages are
    // English (the first set of LC_ALL, LC_MESSAGES and LANG names en or en_*), else "ru".
    static QString desktopLanguage();

    void listText();
    void initlang(const QStringList& list);
    void add(const QString& key, const QString& val);
    void addform(LangProc poin);
    void changelang(const QString& id);
    QString gs(const QString& key) const;  // throws LangKeyError

    QHash<QString, QString> StrLang;
    QString Activlang;
    std::vector<LangProc> lngprc;
    QStringList rutext;
    QStringList entext;

private:
    void followToolkitTexts();

    std::unique_ptr<QTranslator> toolkitTexts_;
    // While the start-up table is built no window exists yet, so a bad line is skipped silently.
    bool startingUp_ = true;
};

extern TMyLang* MyLang;
