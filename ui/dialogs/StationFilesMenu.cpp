/*
 * Moves station lists between files and the controller through a three-entry popup. An import goes
 * from the file picker to importFiles, which runs StationFileImport on each path and puts the
 * joined reports into one summary window. An export copies one of the controller's lists into
 * StationListEntry rows, asks for a path and hands both to StationListWriter, with the result told
 * through Notifier. Both directions remember their folder in lastFolder_, from which startFolder
 * picks where the next dialog opens.
 */
#include "ui/dialogs/StationFilesMenu.h"

#include "catalogue/StationListWriter.h"
#include "catalogue/TController.h"
#include "catalogue/TMychannel.h"
#include "catalogue/Tchannel.h"
#include "core/Notifier.h"
#include "core/TMyLang.h"
#include "ui/dialogs/StationFileImport.h"
#include "ui/dialogs/StationFilesSummary.h"
#include "ui/dialogs/WindowRegistration.h"
#include "ui/lists/TView.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>

#include <exception>

namespace {

// Without a language object the key itself is returned, so a caller gets a visible text in either
// case.
QString text(const char* key) {
    const QString name = QString::fromLatin1(key);
    return MyLang != nullptr ? MyLang->gs(name) : name;
}

}  // namespace

StationFilesMenu::StationFilesMenu(TController& controller, const TView& view, TStyle* theme,
                                   QWidget* parent)
    : PopupMenu("StationFilesMenu", QSize(250, 93), theme, parent),
      controller_(controller),
      view_(view) {
    ImportStations = addEntry("ImportStations", [this] { chooseImport(); });
    ExportMy = addEntry("ExportMy", [this] { exportOwnStations(); });
    ExportFavorites = addEntry("ExportFavorites", [this] { exportFavourites(); });
    // The parent is the menu's own parent, not the menu, because the summary window centres itself
    // over its parent widget.
    summary = new StationFilesSummary(theme, parent);
    // The texts are set in this callback and not when the entries are added, so running it again
    // puts them into the language then current.
    registerMenu([this] {
        ImportStations->setText(text("imp_menu"));
        ExportMy->setText(text("exp_my"));
        ExportFavorites->setText(text("exp_fav"));
    });
}

void StationFilesMenu::popup(QPoint globalPos) {
    openAt(globalPos);
}

QList<StationListEntry> StationFilesMenu::ownStations() const {
    QList<StationListEntry> stations;
    // The newest station is shown first.
    for (auto row = controller_.itemsMychannel.crbegin(); row != controller_.itemsMychannel.crend();
         ++row) {
        stations.append(
            {(*row)->name, QString::fromLocal8Bit(view_.addressOf(**row)), {}, (*row)->genre});
    }
    return stations;
}

QList<StationListEntry> StationFilesMenu::favourites() const {
    QList<StationListEntry> stations;
    // Walks from the back, as ownStations does: rows stored as A, B, C come out as C, B, A.
    for (auto row = controller_.itemsFavChannel.crbegin();
         row != controller_.itemsFavChannel.crend(); ++row) {
        stations.append({(*row)->name, QString::fromUtf8(view_.addressOf(**row)), (*row)->logo(),
                         (*row)->Fgenretxt});
    }
    return stations;
}

QString StationFilesMenu::startFolder() const {
    // The remembered folder is checked at each use, since it may have been removed or unmounted
    // after the last dialog.
    if (!lastFolder_.isEmpty() && QFileInfo(lastFolder_).isDir()) {
        return lastFolder_;
    }
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return QFileInfo(music).isDir() ? music : QDir::homePath();
}

void StationFilesMenu::chooseImport() {
    const QStringList files = QFileDialog::getOpenFileNames(
        parentWidget(), text("imp_menu"), startFolder(),
        text("imp_filter") + QStringLiteral(" (*.m3u *.m3u8 *.pls *.xspf);;") + text("imp_all") +
            QStringLiteral(" (*)"));
    // A cancelled dialog returns an empty list; then neither the remembered folder nor the summary
    // window is touched.
    if (!files.isEmpty()) {
        lastFolder_ = QFileInfo(files.first()).absolutePath();
        importFiles(files);
    }
}

void StationFilesMenu::importFiles(const QStringList& paths) {
    // Each file's stations go on top of the list: the last file is read first, so the list
    // shows the stations in the order of the files.
    QStringList summaries;
    for (auto path = paths.crbegin(); path != paths.crend(); ++path) {
        // Prepending undoes the backward walk: files a, b, c are read as c, b, a, yet their
        // reports stand as a, b, c. An empty list of paths still opens the window, with no text.
        summaries.prepend(StationFileImport::summary(StationFileImport::run(*path, controller_)));
    }
    summary->showSummary(summaries.join(QStringLiteral("\n\n")));
}

void StationFilesMenu::exportOwnStations() {
    exportStations(text("exp_myname"), ownStations());
}

void StationFilesMenu::exportFavourites() {
    exportStations(text("exp_favname"), favourites());
}

void StationFilesMenu::exportStations(const QString& baseName,
                                      const QList<StationListEntry>& stations) {
    // Checked before the dialog, so nobody picks a file name for a list with nothing in it.
    if (stations.isEmpty()) {
        Notifier::Shows(text("exp_empty"));
        return;
    }
    const QString path = chooseExportPath(baseName);
    if (path.isEmpty()) {
        return;
    }
    // Remembered before writing, so the next dialog opens in this folder even when the save fails.
    lastFolder_ = QFileInfo(path).absolutePath();
    try {
        StationListWriter::save(path, stations);
        // The path is filled in last, so a percent sign and digit in a file name are not taken for
        // a placeholder by a later arg call.
        Notifier::Shows(text("exp_done").arg(stations.size()).arg(QDir::toNativeSeparators(path)));
    } catch (const std::exception& error) {
        // Both values go into one arg call, which replaces them in a single pass; a "%2" inside
        // the path therefore stays as it is.
        Notifier::Shows(text("exp_failed")
                            .arg(QDir::toNativeSeparators(path), QString::fromUtf8(error.what())));
    }
}

// The file's name gets the chosen kind's suffix when it has none of the kinds' own, so whether
// it replaces a file is asked only then, in the program's message box over the main window (the
// file dialog would ask about the name without the suffix). Answered no, the dialog opens again.
QString StationFilesMenu::chooseExportPath(const QString& baseName) {
    const QString m3u = text("exp_m3u") + QStringLiteral(" (*.m3u)");
    const QString xspf = text("exp_xspf") + QStringLiteral(" (*.xspf)");
    // The dialog both reads and writes this: it preselects the filter and returns the one the user
    // left selected, which is kept when the loop asks again.
    QString chosen = m3u;
    QString proposed = QDir(startFolder()).filePath(baseName + QStringLiteral(".m3u"));
    for (;;) {
        QString path = QFileDialog::getSaveFileName(parentWidget(), text("exp_title"), proposed,
                                                    m3u + ";;" + xspf, &chosen,
                                                    QFileDialog::DontConfirmOverwrite);
        if (path.isEmpty()) {
            return {};
        }
        // Only the part after the last dot counts: "radio.v2" has the suffix "v2" and becomes
        // "radio.v2.m3u", while "radio.M3U8" is kept as typed.
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix != QLatin1String("m3u") && suffix != QLatin1String("m3u8") &&
            suffix != QLatin1String("xspf")) {
            path += chosen == xspf ? QStringLiteral(".xspf") : QStringLiteral(".m3u");
        }
        if (!QFileInfo::exists(path) ||
            Notifier::confirmed(text("exp_replace").arg(QFileInfo(path).fileName()))) {
            return path;
        }
        // After a no, the dialog opens with the refused path, suffix included, so the user can
        // alter it instead of starting over.
        proposed = path;
    }
}
