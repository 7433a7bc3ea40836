// The own-station operations of TController (UI thread).
#include "catalogue/DataFileLines.h"
#include "catalogue/LoaderView.h"
#include "catalogue/OwnStationLine.h"
#include "catalogue/RowState.h"
#include "catalogue/TController.h"
#include "catalogue/TLoadImage.h"
#include "core/Notifier.h"
#include "core/TRConfig.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QSaveFile>

#include <algorithm>

namespace {

// The index of the first line whose id field is `id`, or -1.
qsizetype lineOfStation(const QStringList& lines, const QString& id) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (OwnStationLine::markerField(lines[i], OwnStationLine::idMarker) == id) {
            return i;
        }
    }
    return -1;
}

// Shows `missingText` + the path when the own-stations file is missing; false then.
bool ownStationsFileExists(const char* missingText) {
    if (QFile::exists(RConfig->Myfile)) {
        return true;
    }
    Notifier::Shows(QString::fromLatin1(missingText) + RConfig->Myfile);
    return false;
}

void showError(const std::exception& error) {
    Notifier::Shows(QString::fromUtf8(error.what()));
}

// The id of a station added at `now`. Ids name the station's line in the file, so a second
// station added within the same second gets "-2" (then "-3", ...) behind the time: otherwise
// changing or deleting one of them would change the other's line.
QString uniqueOwnStationId(const std::vector<std::unique_ptr<TMychannel>>& stations,
                           const QDateTime& now) {
    const QString base = OwnStationLine::newOwnStationId(now);
    QString id = base;
    for (int n = 2; std::any_of(stations.begin(), stations.end(),
                                [&](const auto& row) { return row->id == id; });
         ++n) {
        id = base + QLatin1Char('-') + QString::number(n);
    }
    return id;
}

}  // namespace

TMychannel* TController::addmy(const QString& name, const QString& genre, const QString& url,
                               const QImage& img) {
    const QDateTime now = QDateTime::currentDateTime();
    itemsMychannel.push_back(std::make_unique<TMychannel>(
        uniqueOwnStationId(itemsMychannel, now), name, OwnStationLine::pictureName(name, now),
        genre, url.toLocal8Bit()));
    TMychannel* row = itemsMychannel.back().get();
    if (!ownStationsFileExists("File not found - ")) {
        return row;
    }
    try {
        DataFileLines file = DataFileLines::read(RConfig->Myfile);
        file.lines << OwnStationLine::ownStationLine(*row);
        file.write(RConfig->Myfile);
    } catch (const std::exception& error) {
        showError(error);
        return row;
    }
    storePicture(row->image, img);
    LoaderView& list = view();
    list.beginUpdate(LoaderView::List::My);
    list.AddMy(row);
    list.endUpdate(LoaderView::List::My);
    showMyBorders();
    return row;
}

void TController::clearmy() {
    if (!ownStationsFileExists("File not Found - ")) {
        return;
    }
    std::vector<TMychannel*> deleted;
    try {
        DataFileLines file = DataFileLines::read(RConfig->Myfile);
        for (const auto& row : itemsMychannel) {
            const qsizetype line = row->selectable ? lineOfStation(file.lines, row->id) : -1;
            if (line >= 0) {
                file.lines.removeAt(line);
                deleted.push_back(row.get());
            }
        }
        // The file goes first: when it cannot be written, no station or picture is lost.
        file.write(RConfig->Myfile);
    } catch (const std::exception& error) {
        showError(error);
        return;
    }
    LoaderView& list = view();
    list.beginUpdate(LoaderView::List::My);
    for (TMychannel* row : deleted) {
        deletePicture(*row);
        list.removeFromList(LoaderView::List::My, row);
        forget(row);
    }
    list.endUpdate(LoaderView::List::My);
    std::erase_if(itemsMychannel, [&](const auto& row) {
        return std::find(deleted.begin(), deleted.end(), row.get()) != deleted.end();
    });
    showMyBorders();
}

void TController::clearmyall() {
    if (!ownStationsFileExists("FIle not Found - ")) {
        return;
    }
    try {
        DataFileLines file = DataFileLines::read(RConfig->Myfile);
        file.lines.clear();
        file.write(RConfig->Myfile);  // keeps the file's encoding and mark
    } catch (const std::exception& error) {
        showError(error);
        return;
    }
    LoaderView& list = view();
    list.beginUpdate(LoaderView::List::My);
    for (const auto& row : itemsMychannel) {
        deletePicture(*row);
        list.removeFromList(LoaderView::List::My, row.get());
        forget(row.get());
    }
    list.endUpdate(LoaderView::List::My);
    itemsMychannel.clear();
    showMyBorders();
}

void TController::replacemychannel(TMychannel* tmp, const QString& name, const QString& genre,
                                   const QString& url, const QImage& img) {
    if (tmp == nullptr) {
        return;
    }
    deletePicture(*tmp);
    tmp->name = name;
    tmp->genre = genre;
    tmp->stream = url.toLocal8Bit();
    tmp->image = OwnStationLine::pictureName(name, QDateTime::currentDateTime());
    storePicture(tmp->image, img);
    replacemychantofile(tmp);
    view().refreshRow(tmp);
}

void TController::replacemychantofile(TMychannel* tmp) {
    if (!ownStationsFileExists("File not Found - ") || tmp == nullptr) {
        return;
    }
    try {
        DataFileLines file = DataFileLines::read(RConfig->Myfile);
        const qsizetype line = lineOfStation(file.lines, tmp->id);
        if (line >= 0) {
            file.lines[line] = OwnStationLine::ownStationLine(*tmp);
        }
        file.write(RConfig->Myfile);
    } catch (const std::exception& error) {
        showError(error);
    }
}

// An empty picture gets a copy of the default one; an existing file of that name then stays.
void TController::storePicture(const QString& pictureName, const QImage& img) {
    if (!TLoadImage::isPlainFileName(pictureName)) {
        return;
    }
    const QString path = RConfig->PathMyLogo + pictureName;
    if (img.isNull()) {
        QFile::copy(RConfig->defimages, path);
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !img.save(&file, "JPEG") || !file.commit()) {
        Notifier::Shows(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") +
                        file.errorString());
    }
}

void TController::deletePicture(const TMychannel& row) const {
    if (TLoadImage::isPlainFileName(row.image)) {
        QFile::remove(RConfig->PathMyLogo + row.image);
    }
}

void TController::showMyBorders() {
    LoaderView& list = view();
    if (list.rowCount(LoaderView::List::My) < 3) {
        list.hideBorderMY();
    } else {
        list.showBorderMY();
    }
}
