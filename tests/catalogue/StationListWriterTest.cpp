/*
 * Checks the two playlist formats that StationListWriter produces from the same entries, and how
 * it saves them. The M3U text is compared byte for byte, while the XSPF text is parsed again and
 * its titles, locations and images are compared. The save test relies on these results: it expects
 * a saved file to equal what m3u or xspf returns, and then makes saving fail in two ways.
 */
#include "catalogue/StationListWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <stdexcept>

namespace {

// The first entry has markup characters and quotes, one of them inside the logo address. The
// second has a line break, a tab and a control character in its name and no logo. The third has
// outer blanks and a quoted word in its group.
const QList<StationListEntry> kStations{
    {"Jazz & <Blues> \"FM\"", "http://127.0.0.1:8000/a?x=1&y=2", "http://127.0.0.1/l\".png"},
    {QString::fromUtf8("Радио\nДва\t \x01"), "https://127.0.0.1:8443/b", ""},
    {"  Spaced  ", " http://127.0.0.1:8000/c ", "file:///home/u/.local/share/Tunavox/mylogo/c.jpg",
     "Jazz \"Bebop\""},
};

QByteArray readAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, which never equals a playlist, since even an
    // empty M3U has its header line.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(StationListWriterTest, M3uHoldsOneLineOfTextPerNameAndAddress) {
    // Quotes vanish inside tvg-logo and group-title, where they would end the attribute, but stay
    // in the name after the comma. Blanks and controls in a name shrink to single spaces, which
    // keeps each entry on its two lines.
    EXPECT_EQ(
        StationListWriter::m3u(kStations),
        QString::fromUtf8("#EXTM3U\n"
                          "#EXTINF:-1 tvg-logo=\"http://127.0.0.1/l.png\",Jazz & <Blues> "
                          "\"FM\"\nhttp://127.0.0.1:8000/a?x=1&y=2\n"
                          "#EXTINF:-1,Радио Два\nhttps://127.0.0.1:8443/b\n"
                          "#EXTINF:-1 tvg-logo=\"file:///home/u/.local/share/Tunavox/mylogo/"
                          "c.jpg\" group-title=\"Jazz Bebop\",Spaced\nhttp://127.0.0.1:8000/c\n")
            .toUtf8());
    EXPECT_EQ(StationListWriter::m3u({}), "#EXTM3U\n");
}

TEST(StationListWriterTest, XspfIsWellFormedAndGivesBackEveryTextAsItWas) {
    const QByteArray xspf = StationListWriter::xspf(kStations);
    EXPECT_TRUE(xspf.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(xspf.contains("<playlist xmlns=\"http://xspf.org/ns/0/\" version=\"1\">"));
    EXPECT_TRUE(xspf.contains("Jazz &amp; &lt;Blues&gt; &quot;FM&quot;")) << xspf.toStdString();
    QXmlStreamReader xml(xspf);
    QStringList texts;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            (xml.name() == QLatin1String("title") || xml.name() == QLatin1String("location") ||
             xml.name() == QLatin1String("image"))) {
            texts << xml.name().toString() + '=' + xml.readElementText();
        }
    }
    // The loop also ends on a parse error, so this check is what proves that the text is well
    // formed.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Eight texts come from three entries, because the second has no logo and so no image element.
    EXPECT_EQ(texts, QStringList(
                         {"title=Jazz & <Blues> \"FM\"", "location=http://127.0.0.1:8000/a?x=1&y=2",
                          "image=http://127.0.0.1/l\".png", QString::fromUtf8("title=Радио Два"),
                          "location=https://127.0.0.1:8443/b", "title=Spaced",
                          "location=http://127.0.0.1:8000/c",
                          "image=file:///home/u/.local/share/Tunavox/mylogo/c.jpg"}));
}

TEST(StationListWriterTest, SavingReplacesTheFileWholeOrLeavesItAsItWas) {
    QTemporaryDir dir;
    const QString m3u = QDir(dir.path()).filePath("list.m3u");
    // The upper-case extension shows that the format is chosen without regard to case.
    const QString xspf = QDir(dir.path()).filePath("list.XSPF");
    StationListWriter::save(m3u, kStations);
    StationListWriter::save(xspf, kStations);
    EXPECT_EQ(readAll(m3u), StationListWriter::m3u(kStations));
    EXPECT_EQ(readAll(xspf), StationListWriter::xspf(kStations));

    // The shorter list would leave old text at the end if the file were overwritten in place
    // without being cut.
    StationListWriter::save(m3u, kStations.mid(1));
    EXPECT_EQ(readAll(m3u), StationListWriter::m3u(kStations.mid(1)));

    // A folder that cannot be written: the old file stays, no half file or temporary is left.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // The superuser can write in spite of the permissions, so the failure cannot be provoked there
    // and the block below is skipped.
    const bool root = QFile(QDir(dir.path()).filePath("probe")).open(QIODevice::WriteOnly);
    if (!root) {
        EXPECT_THROW(StationListWriter::save(m3u, kStations), std::runtime_error);
        EXPECT_EQ(readAll(m3u), StationListWriter::m3u(kStations.mid(1)));
        // The two files are list.m3u and list.XSPF; a leftover temporary would make a third.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }
    // Write permission has to come back so that the temporary folder can be removed.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A path in a folder that does not exist fails with the system's reason.
    try {
        StationListWriter::save(QDir(dir.path()).filePath("missing/list.m3u"), kStations);
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const std::runtime_error& error) {
        EXPECT_STRNE(error.what(), "");
    }
}
