// The own-station operations of TController (UI thread).
#include "catalogue/DataFileLines.h"
#include "catalogue/LoaderView.h"
#include "catalogue/OwnStationLine.h"
#include "catalogue/RowState.h"
#include "catalogue/TController.h"
#include "catalogue/TLoadImage.h"
#include "core/Notifier.h"
#include "core/OutsideText.h"
#include "core/TRConfig.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QSet>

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
    QSet<QString> taken;  // a set: a whole imported list may be added within one second
    for (const auto& row : stations) {
        taken.insert(row->id);
    }
    QString id = base;
    for (int n = 2; taken.contains(id); ++n) {
        id = base + QLatin1Char('-') + QString::number(n);
    }
    return id;
}

// The picture file name of a station named `name` added at `now`, used by no station and by no
// file yet: a second station of that name within the same second gets "-2" (then "-3", ...)
// before ".jpg", so that changing or deleting one never touches the other's picture.
QString uniquePictureName(const std::vector<std::unique_ptr<TMychannel>>& stations,
                          const QString& name, const QDateTime& now) {
    const QString base = OwnStationLine::pictureName(name, now);
    const QString stem = base.chopped(QStringLiteral(".jpg").size());
    QSet<QString> pictures;
    for (const auto& row : stations) {
        pictures.insert(row->image);
    }
    const auto taken = [&](const QString& picture) {
        return pictures.contains(picture) || QFile::exists(RConfig->PathMyLogo + picture);
    };
    QString picture = base;
    for (int n = 2; taken(picture); ++n) {
        picture = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".jpg");
    }
    return picture;
}

}  // namespace

TMychannel* TController::addmy(const QString& typedName, const QString& typedGenre,
                               const QString& url, const QImage& img) {
    return addmyAll({{typedName, typedGenre, url, img}}).front();
}

std::vector<TMychannel*> TController::addmyAll(const std::vector<NewOwnStation>& stations) {
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<TMychannel*> rows;
    for (const NewOwnStation& station : stations) {
        const QString name = OutsideText::tamed(station.name);
        itemsMychannel.push_back(std::make_unique<TMychannel>(
            uniqueOwnStationId(itemsMychannel, now), name,
            uniquePictureName(itemsMychannel, name, now), OutsideText::tamed(station.genre),
            station.url.toLocal8Bit()));
        rows.push_back(itemsMychannel.back().get());
    }
    if (!ownStationsFileExists("File not found - ")) {
        return rows;
    }
    try {
        DataFileLines file = DataFileLines::read(RConfig->Myfile);
        for (const TMychannel* row : rows) {
            file.lines << OwnStationLine::ownStationLine(*row);
        }
        file.write(RConfig->Myfile);
    } catch (const std::exception& error) {
        showError(error);
        return rows;
    }
    LoaderView& list = view();
    list.beginUpdate(LoaderView::List::My);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        storePicture(rows[i]->image, stations[i].img);
        list.AddMy(rows[i]);
    }
    list.endUpdate(LoaderView::List::My);
    showMyBorders();
    return rows;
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
    QStringList pictures;
    LoaderView& list = view();
    list.beginUpdate(LoaderView::List::My);
    for (TMychannel* row : deleted) {
        pictures << row->image;
        list.removeFromList(LoaderView::List::My, row);
        forget(row);
    }
    list.endUpdate(LoaderView::List::My);
    std::erase_if(itemsMychannel, [&](const auto& row) {
        return std::find(deleted.begin(), deleted.end(), row.get()) != deleted.end();
    });
    for (const QString& picture : pictures) {
        deleteUnusedPicture(picture);
    }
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
    QStringList pictures;
    for (const auto& row : itemsMychannel) {
        pictures << row->image;
        list.removeFromList(LoaderView::List::My, row.get());
        forget(row.get());
    }
    list.endUpdate(LoaderView::List::My);
    itemsMychannel.clear();
    for (const QString& picture : pictures) {
        deleteUnusedPicture(picture);
    }
    showMyBorders();
}

// The new picture and line are written first; the old picture goes only once both are, so a
// failed change never leaves the station's line pointing at a deleted picture.
void TController::replacemychannel(TMychannel* tmp, const QString& name, const QString& genre,
                                   const QString& url, const QImage& img) {
    if (tmp == nullptr) {
        return;
    }
    const QString oldPicture = tmp->image;
    tmp->name = OutsideText::tamed(name);
    tmp->genre = OutsideText::tamed(genre);
    tmp->stream = url.toLocal8Bit();
    tmp->image = uniquePictureName(itemsMychannel, tmp->name, QDateTime::currentDateTime());
    const bool pictureStored = storePicture(tmp->image, img);
    if (replacemychantofile(tmp) && pictureStored) {
        deleteUnusedPicture(oldPicture);
    }
    view().refreshRow(tmp);
}

bool TController::replacemychantofile(TMychannel* tmp) {
    if (!ownStationsFileExists("File not Found - ") || tmp == nullptr) {
        return false;
    }
    try {
        DataFileLines file = DataFileLines::read(RConfig->Myfile);
        const qsizetype line = lineOfStation(file.lines, tmp->id);
        if (line >= 0) {
            file.lines[line] = OwnStationLine::ownStationLine(*tmp);
        }
        file.write(RConfig->Myfile);
        return true;
    } catch (const std::exception& error) {
        showError(error);
        return false;
    }
}

// An empty picture gets a copy of the default one. False when nothing could be stored.
bool TController::storePicture(const QString& pictureName, const QImage& img) {
    if (!TLoadImage::isPlainFileName(pictureName)) {
        return false;
    }
    const QString path = RConfig->PathMyLogo + pictureName;
    if (img.isNull()) {
        return QFile::copy(RConfig->defimages, path);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !img.save(&file, "JPEG") || !file.commit()) {
        Notifier::Shows(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") +
                        file.errorString());
        return false;
    }
    return true;
}

// Stations made before picture names were unique may share one: it stays while any uses it.
void TController::deleteUnusedPicture(const QString& picture) const {
    const bool used = std::any_of(itemsMychannel.begin(), itemsMychannel.end(),
                                  [&](const auto& row) { return row->image == picture; });
    if (!used && TLoadImage::isPlainFileName(picture)) {
        QFile::remove(RConfig->PathMyLogo + picture);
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
