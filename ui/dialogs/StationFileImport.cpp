#include "ui/dialogs/StationFileImport.h"

#include "catalogue/TController.h"
#include "catalogue/TMychannel.h"
#include "core/OutsideText.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "playback/PlaylistKind.h"
#include "playback/PlaylistReader.h"
#include "ui/dialogs/OwnStationCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace {

// Refusals listed one by one in the summary; the rest are counted.
constexpr qsizetype kListedRefusals = 15;
// The largest side of an imported logo.
constexpr int kPictureSide = 160;

QString text(const char* key) {
    const QString name = QString::fromLatin1(key);
    return MyLang != nullptr ? MyLang->gs(name) : name;
}

// The content type a file's name stands for, which the content overrules where it is plain.
QByteArray typeOfName(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pls")) {
        return "audio/x-scpls";
    }
    if (suffix == QLatin1String("xspf")) {
        return "application/xspf+xml";
    }
    return suffix.startsWith(QLatin1String("m3u")) ? "audio/x-mpegurl" : "";
}

// An address as two spellings of one station compare: scheme and host in lower case, "." and
// ".." segments resolved, the percent encoding of one form.
QString sameStationKey(const QString& address) {
    return QUrl(address.trimmed())
        .adjusted(QUrl::NormalizePathSegments | QUrl::StripTrailingSlash)
        .toString(QUrl::FullyEncoded);
}

QString nameOf(const PlaylistEntry& entry, const QString& address) {
    const QString title = OutsideText::oneLine(entry.title).left(StationFileImport::maxNameLength);
    return title.isEmpty() ? QUrl(address).host() : title;
}

// The picture a local file named by the entry holds; none for a web address or a file that is
// not a small picture.
QImage pictureOf(const QString& image, const QDir& folder) {
    const QUrl url(image);
    QString path = url.isLocalFile() ? url.toLocalFile() : image;
    if (path.isEmpty() || (url.isValid() && !url.scheme().isEmpty() && !url.isLocalFile())) {
        return {};
    }
    path = folder.absoluteFilePath(path);
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > StationFileImport::maxPictureBytes) {
        return {};
    }
    QImageReader reader(path);
    reader.setAllocationLimit(64);  // MiB: a small file can still claim a huge picture
    const QImage picture = reader.read();
    // A logo is shown small; a whole list of large pictures is not kept at full size.
    return picture.width() > kPictureSide || picture.height() > kPictureSide
               ? picture.scaled(kPictureSide, kPictureSide, Qt::KeepAspectRatio,
                                Qt::SmoothTransformation)
               : picture;
}

struct Reading {
    QList<PlaylistEntry> entries;
    QString failure;
};

Reading readFile(const QString& path) {
    QFile file(path);
    // Only a plain file: reading a pipe or a device named like a list would never end.
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile()) {
        return {{}, text("imp_unreadable").arg(text("imp_notfile"))};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return {{}, text("imp_unreadable").arg(file.errorString())};
    }
    if (file.size() > StationFileImport::maxFileBytes) {
        return {{}, text("imp_toolarge").arg(StationFileImport::maxFileBytes / 1024)};
    }
    const QByteArray body = file.read(StationFileImport::maxFileBytes + 1);
    if (body.size() > StationFileImport::maxFileBytes) {
        return {{}, text("imp_toolarge").arg(StationFileImport::maxFileBytes / 1024)};
    }
    const PlaylistKind::Kind kind = PlaylistKind::detect(typeOfName(path), body);
    // A page saved under a list's name is markup, which no M3U holds.
    const bool markup = kind == PlaylistKind::M3u && body.trimmed().startsWith('<');
    if ((kind != PlaylistKind::M3u && kind != PlaylistKind::Pls && kind != PlaylistKind::Xspf) ||
        markup) {
        return {{}, text("imp_notlist")};
    }
    QList<PlaylistEntry> entries = PlaylistReader::items(kind, body);
    if (entries.isEmpty()) {
        return {{}, text("imp_nostations")};
    }
    return {entries, {}};
}

// Why the entry cannot become an own station; empty when it can.
QString refusalOf(const QString& name, const QString& genre, const QString& address,
                  const QSet<QString>& known) {
    const QUrl url(address);
    if (url.isRelative() || (url.scheme().size() == 1 && !address.contains(QLatin1String("://")))) {
        return text("imp_relative");  // "C:\..." reads as the scheme "c"
    }
    if (name.isEmpty()) {
        return text("imp_noname");
    }
    if (const auto problem = OwnStationCheck::problemOf(name, genre, address)) {
        return text(problem->textKey);
    }
    return known.contains(sameStationKey(address)) ? text("imp_duplicate") : QString();
}

}  // namespace

bool StationFileImport::isStationFile(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("m3u") || suffix == QLatin1String("m3u8") ||
           suffix == QLatin1String("pls") || suffix == QLatin1String("xspf");
}

StationFileImport::Outcome StationFileImport::run(const QString& path, TController& controller) {
    Outcome outcome;
    outcome.file = QFileInfo(path).fileName();
    if (RConfig != nullptr && !QFile::exists(RConfig->Myfile)) {
        outcome.failure = text("imp_nomyfile").arg(RConfig->Myfile);
        return outcome;
    }
    Reading reading = readFile(path);
    outcome.failure = reading.failure;
    if (reading.entries.size() > maxEntries) {
        outcome.notRead = reading.entries.size() - maxEntries;
        reading.entries.resize(maxEntries);
    }
    QSet<QString> known;
    for (const auto& row : controller.itemsMychannel) {
        known.insert(sameStationKey(QString::fromLocal8Bit(row->stream)));
    }
    struct Accepted {
        QString name, genre, address, image;
    };
    QList<Accepted> accepted;
    for (const PlaylistEntry& entry : reading.entries) {
        const QString address = QString::fromUtf8(entry.address).trimmed();
        const QString name = nameOf(entry, address);
        const QString genre = entry.genre.left(maxNameLength);
        const QString reason = refusalOf(name, genre, address, known);
        if (!reason.isEmpty()) {
            outcome.refused.append({name, address, reason});
            continue;
        }
        known.insert(sameStationKey(address));
        accepted.append({name, genre, address, entry.image});
    }
    // Each new own station goes to the top of the list: the last entry is added first, so the
    // list shows them in the file's order.
    const QDir folder = QFileInfo(path).absoluteDir();
    QHash<QString, QImage> pictures;  // one decoding of a picture that many entries name
    std::vector<TController::NewOwnStation> stations;
    std::for_each(accepted.crbegin(), accepted.crend(), [&](const Accepted& station) {
        if (!pictures.contains(station.image)) {
            pictures.insert(station.image, pictureOf(station.image, folder));
        }
        stations.push_back({station.name, station.genre, station.address, pictures[station.image]});
    });
    if (!stations.empty()) {
        controller.addmyAll(stations);
    }
    for (const Accepted& station : accepted) {
        outcome.added.append(station.name);
    }
    return outcome;
}

QString StationFileImport::summary(const Outcome& outcome) {
    if (!outcome.failure.isEmpty()) {
        return text("imp_failed").arg(outcome.file, outcome.failure);
    }
    QStringList lines{text("imp_added").arg(outcome.added.size()).arg(outcome.file)};
    if (!outcome.refused.isEmpty()) {
        lines << text("imp_refused").arg(outcome.refused.size());
        for (qsizetype i = 0; i < std::min(outcome.refused.size(), kListedRefusals); ++i) {
            const Refusal& refusal = outcome.refused[i];
            const QString what = refusal.name.isEmpty() || refusal.name == refusal.address
                                     ? refusal.address
                                     : refusal.name + QLatin1String(" (") + refusal.address + ')';
            lines << QStringLiteral("• ") + OutsideText::isolated(what.left(120)) +
                         QLatin1String(": ") + refusal.reason;
        }
        if (outcome.refused.size() > kListedRefusals) {
            lines << text("imp_more").arg(outcome.refused.size() - kListedRefusals);
        }
    }
    if (outcome.notRead > 0) {
        lines << text("imp_toomany").arg(maxEntries).arg(outcome.notRead);
    }
    return lines.join(QLatin1Char('\n'));
}
