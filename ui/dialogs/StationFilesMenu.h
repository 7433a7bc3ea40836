#pragma once

#include "catalogue/StationListEntry.h"
#include "ui/dialogs/PopupMenu.h"

#include <QList>
#include <QStringList>

class QPushButton;
class StationFilesSummary;
class TController;
class TView;

// The menu of station-list files, opened from the own-stations panel: import own stations from
// an M3U, PLS or XSPF file, export the own stations or the favourites as M3U or XSPF. The file
// dialogs are the toolkit's, opened in the folder used last (at first the user's music folder,
// or home) with a file name ready for an export. An import ends with the summary window; an export
// with a message that says how many stations were written where, or why the file could not be
// written. Whether an export replaces a file is asked in the program's message box, centred on
// the main window, for the name with its suffix. UI thread only.
class StationFilesMenu : public PopupMenu {
    Q_OBJECT
public:
    StationFilesMenu(TController& controller, const TView& view, TStyle* theme,
                     QWidget* parent = nullptr);

    void popup(QPoint globalPos);
    // Imports the files (their stations shown in the files' order) and shows one summary of
    // all of them.
    void importFiles(const QStringList& paths);

    // The own stations and the favourites as the list shows them, with the addresses they play.
    // A favourite's logo is the catalogue's web address. An own station's picture is a file of
    // the data folder, deleted with the station and of no use elsewhere: its path (which names
    // the user's home) is not written into a list meant to travel.
    QList<StationListEntry> ownStations() const;
    QList<StationListEntry> favourites() const;

    QPushButton *ImportStations = nullptr, *ExportMy = nullptr, *ExportFavorites = nullptr;
    StationFilesSummary* summary = nullptr;

private:
    void chooseImport();
    void exportOwnStations();
    void exportFavourites();
    // Asks where to save a list (offering `baseName` as the file's name) and writes `stations`
    // there in the format chosen.
    void exportStations(const QString& baseName, const QList<StationListEntry>& stations);
    QString chooseExportPath(const QString& baseName);
    QString startFolder() const;

    TController& controller_;
    const TView& view_;
    QString lastFolder_;
};
