#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

// A key that the active language does not have.
class LangKeyError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// The table of the program's texts in Russian ("ru") and English (every other id), both compiled
// in. Windows read texts by key with gs() and register a text setter that runs again whenever the
// language is switched. Lives on the UI thread.
class TMyLang {
public:
    using LangProc = std::function<void()>;

    explicit TMyLang(const QString& id);  // Create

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
    // While the start-up table is built no window exists yet, so a bad line is skipped silently.
    bool startingUp_ = true;
};

extern TMyLang* MyLang;
