/*
 * Tests the user's own stations, first the text line that stores one, then the controller's
 * adding, changing and deleting. A station lives in three places: a row in the list, a line in the
 * stations file and a picture whose name the line holds. The controller tests check all three
 * after an operation, since a row without its line or a picture without its station would be left
 * behind. They also take the file away to see what is then refused and what the user is told.
 */
#include "CatalogueFixture.h"
#include "catalogue/OwnStationLine.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLocale>

#include <vector>

namespace {

using List = LoaderView::List;
using namespace OwnStationLine;

// One plain colour, so that pictures of different colours differ in their stored bytes; the 20 by
// 10 size is checked again after saving.
QImage picture(QColor color) {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

class OwnStationsTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        // A real default picture has to exist, because a station added without one gets a copy of
        // it. Its bytes are kept to recognise such copies.
        picture(Qt::red).save(RConfig->defimages, "JPEG");
        defaultBytes = readFile(RConfig->defimages);
    }

    QString picturePath(const TMychannel& row) const { return RConfig->PathMyLogo + row.image; }
    QStringList fileLines() const {
        // Every line ends in a line break, so the split yields an empty last piece, which is
        // dropped.
        return QString::fromUtf8(readFile(RConfig->Myfile)).split("\r\n", Qt::SkipEmptyParts);
    }
    // Station rows as the loader makes them from lines of the file.
    TMychannel* loadLine(const QString& line) {
        // Adds the row to the controller and the view but not to the file; a test that needs the
        // line there writes it itself. The returned pointer stays good when the vector grows,
        // since the vector holds pointers and the row itself does not move.
        controller.itemsMychannel.push_back(fromLine(line));
        view.AddMy(controller.itemsMychannel.back().get());
        return controller.itemsMychannel.back().get();
    }

    QByteArray defaultBytes;
};

}  // namespace

TEST(OwnStationLineTest, ReadsAFieldByItsMarkerUpToTheNextBar) {
    // A missing marker and a value without its closing bar both read as empty, so a line cut off
    // in the middle loses that field instead of giving half of it. Of two fields with the same
    // marker the first counts.
    const struct {
        QString line;
        QString marker;
        QString value;
    } cases[] = {
        {"", "@ID@_", ""},
        {"@TITLE@_Jazz|", "@ID@_", ""},
        {"@ID@_1|@TITLE@_Jazz|@URL@_http://x|", "@TITLE@_", "Jazz"},
        {"@URL@_http://x|@ID@_7|", "@ID@_", "7"},
        {"@TITLE@_Jazz", "@TITLE@_", ""},
        {"@TITLE@_|", "@TITLE@_", ""},
        {"@TITLE@_A|@TITLE@_B|", "@TITLE@_", "A"},
        // A value holding a marker text hides the later field of that marker.
        {"@TITLE@_x@GENRE@_y|@GENRE@_Rock|", "@GENRE@_", "y"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(markerField(c.line, c.marker), c.value) << c.line.toStdString();
    }
}

TEST(OwnStationLineTest, WritesTheFiveFieldsInOrderAndReadsThemBack) {
    const TMychannel jazz("14.12.202513:35:07", "Jazz", "Jazz14.12.2025133507.jpg", "Lounge",
                          "http://127.0.0.1:8000/jazz");
    const QString line = ownStationLine(jazz);
    // The last field ends in a bar as well, as reading needs one, and the line break is not part
    // of the line.
    EXPECT_EQ(line,
              "@ID@_14.12.202513:35:07|@TITLE@_Jazz|@GENRE@_Lounge|"
              "@IMG@_Jazz14.12.2025133507.jpg|@URL@_http://127.0.0.1:8000/jazz|");

    const auto back = fromLine(line);
    EXPECT_EQ(back->id, jazz.id);
    // The id from the line goes into both id and idmy.
    EXPECT_EQ(back->idmy, jazz.id);
    EXPECT_EQ(back->name, "Jazz");
    EXPECT_EQ(back->genre, "Lounge");
    EXPECT_EQ(back->image, jazz.image);
    EXPECT_EQ(back->stream, jazz.stream);
    EXPECT_EQ(back->item_type, pmy);
    EXPECT_EQ(back->style, "itemmychannel");

    // An empty line still gives a row, with empty fields, so callers need no check for null here.
    const auto empty = fromLine("");
    EXPECT_TRUE(empty->id.isEmpty() && empty->name.isEmpty() && empty->stream.isEmpty());
}

TEST(OwnStationLineTest, KeepsOneStationOnOneLineAndCutsANameAtABar) {
    const TMychannel odd("1", "Rock|Pop", "p.jpg", "Two\r\nlines", "http://x");
    const QString line = ownStationLine(odd);
    EXPECT_FALSE(line.contains('\n') || line.contains('\r'));
    // A bar ends a field and has no escape, so the rest of the name is lost.
    EXPECT_EQ(fromLine(line)->name, "Rock");
    // The carriage return and the line feed each become a space, hence two of them.
    EXPECT_EQ(markerField(line, genreMarker), "Two  lines");
}

// A damaged line can give a station values that hold marker texts; written as they are, they would
// hide the real fields, and the station would change with every rewrite.
TEST(OwnStationLineTest, LeavesMarkerTextsOutOfTheValuesItWrites) {
    // The genre nests one marker in another: taking "@URL@_" out of "@GEN@URL@_RE@_Rock" joins the
    // rest to "@GENRE@_Rock", a new marker. A single pass could leave that behind, so the result
    // has to be checked again until only "Rock" remains.
    const TMychannel damaged("1", "A@URL@_B", "p.jpg", "@GEN@URL@_RE@_Rock", "http://x");
    const QString line = ownStationLine(damaged);
    EXPECT_EQ(line, "@ID@_1|@TITLE@_AB|@GENRE@_Rock|@IMG@_p.jpg|@URL@_http://x|");
    EXPECT_EQ(fromLine(line)->stream, "http://x");
}

TEST(OwnStationLineTest, MakesTheIdAndPictureNameFromTheLocaleDateAndTimeWithSeconds) {
    const QDateTime moment(QDate(2025, 12, 14), QTime(13, 35, 7));
    // The date format depends on the machine, so the expected text is made with the same locale
    // instead of being written out.
    const QLocale locale = QLocale::system();
    const QString date = locale.toString(moment.date(), QLocale::ShortFormat);
    const QString id = newOwnStationId(moment);

    EXPECT_TRUE(id.startsWith(date)) << id.toStdString();
    // The seconds, 7, in two digits.
    EXPECT_TRUE(id.contains("07")) << id.toStdString();
    // The picture's name is the station's name, the id without colons and slashes, and the
    // extension. An id "14.12.202513:35:07" gives "Jazz14.12.2025133507.jpg".
    EXPECT_EQ(pictureName("Jazz", moment), "Jazz" + QString(id).remove(':').remove('/') + ".jpg");

    // Separators and bars are dropped, since the name must stay a single file name and also fit in
    // a field of the line. The dots of ".." may stay: with no separator after them they are just
    // the start of a longer name.
    const struct {
        QString name;
        QString kept;
    } unsafe[] = {{"AC/DC", "ACDC"}, {"a\\b", "ab"}, {"x|y", "xy"}, {"..", ".."}};
    for (const auto& c : unsafe) {
        const QString name = pictureName(c.name, moment);
        EXPECT_TRUE(name.startsWith(c.kept)) << name.toStdString();
        EXPECT_FALSE(name.contains('/') || name.contains('\\') || name.contains('|') ||
                     name.contains(':'))
            << name.toStdString();
    }
}

TEST_F(OwnStationsTest, AddsAStationOnTopWithItsLineAndPicture) {
    TMychannel* plain = controller.addmy("Jazz", "Lounge", "http://127.0.0.1/jazz", QImage());
    TMychannel* pictured =
        controller.addmy("Rock", "Hard", "http://127.0.0.1/rock", picture(Qt::blue));

    EXPECT_EQ(view.names(List::My), QStringList({"Rock", "Jazz"}));
    // The file is appended to, so it runs oldest first, opposite to the view.
    EXPECT_EQ(fileLines(), QStringList({ownStationLine(*plain), ownStationLine(*pictured)}));
    // The closing line break lets the next station start on a line of its own.
    EXPECT_EQ(readFile(RConfig->Myfile).right(2), "\r\n");
    // No picture: a copy of the default one. A picture: stored as JPEG.
    EXPECT_EQ(readFile(picturePath(*plain)), defaultBytes);
    QImageReader reader(picturePath(*pictured));
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.read().size(), QSize(20, 10));
    EXPECT_TRUE(plain->image.startsWith("Jazz") && plain->image.endsWith(".jpg"));
    EXPECT_EQ(plain->stream, "http://127.0.0.1/jazz");
    EXPECT_TRUE(view.myBordersShown);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(OwnStationsTest, StationsAddedWithinOneSecondGetIdsOfTheirOwn) {
    std::vector<TMychannel*> added;
    // Three quick calls normally fall into one second, and the time in an id goes no finer than
    // that, so the ids need something more to tell them apart.
    for (int i = 0; i < 3; ++i) {
        added.push_back(controller.addmy("Same", "", "http://x", QImage()));
    }
    EXPECT_NE(added[0]->id, added[1]->id);
    EXPECT_NE(added[1]->id, added[2]->id);
    EXPECT_NE(added[0]->id, added[2]->id);
    // The ids still begin alike; whatever sets them apart comes after the first eight characters.
    EXPECT_TRUE(added[1]->id.startsWith(added[0]->id.left(8)));
}

TEST_F(OwnStationsTest, StationsOfOneNameAddedInOneSecondKeepPicturesOfTheirOwn) {
    std::vector<TMychannel*> added;
    // Different colours, so that a picture overwritten by a later one shows in the bytes.
    for (const QColor colour : {Qt::green, Qt::blue, Qt::black}) {
        added.push_back(controller.addmy("Jazz", "", "http://x", picture(colour)));
    }
    std::vector<QByteArray> stored;
    for (const TMychannel* row : added) {
        stored.push_back(readFile(picturePath(*row)));
    }
    EXPECT_NE(added[0]->image, added[1]->image);
    EXPECT_NE(added[1]->image, added[2]->image);
    EXPECT_NE(added[0]->image, added[2]->image);
    EXPECT_NE(stored[0], stored[1]) << "the second picture must not overwrite the first";

    // Deletes the middle station. Had the three shared a picture name, the pictures of the other
    // two would go with it.
    added[1]->selectable = true;
    controller.clearmy();
    EXPECT_EQ(readFile(picturePath(*added[0])), stored[0]);
    EXPECT_EQ(readFile(picturePath(*added[2])), stored[2]);
}

// Lines written before picture names were unique may share one picture: it stays while a
// station still uses it.
TEST_F(OwnStationsTest, APictureTwoStationsShareStaysUntilTheLastOfThemGoes) {
    // No real image is needed, as only the file's presence and bytes are checked.
    writeFile(RConfig->PathMyLogo + "shared.jpg", "shared");
    writeFile(RConfig->Myfile,
              "@ID@_1|@TITLE@_A|@IMG@_shared.jpg|@URL@_http://a|\r\n"
              "@ID@_2|@TITLE@_B|@IMG@_shared.jpg|@URL@_http://b|\r\n");
    TMychannel* a = loadLine("@ID@_1|@TITLE@_A|@IMG@_shared.jpg|@URL@_http://a|");
    TMychannel* b = loadLine("@ID@_2|@TITLE@_B|@IMG@_shared.jpg|@URL@_http://b|");

    // Station b still names shared.jpg when a goes, so the file has to stay.
    a->selectable = true;
    controller.clearmy();
    EXPECT_EQ(readFile(RConfig->PathMyLogo + "shared.jpg"), "shared");

    // The change gives b a picture name of its own, here for a copy of the default picture. That
    // ends the last use of shared.jpg, which is then deleted.
    controller.replacemychannel(b, "B2", "", "http://b", QImage());
    EXPECT_FALSE(QFile::exists(RConfig->PathMyLogo + "shared.jpg"));
    EXPECT_EQ(readFile(picturePath(*b)), defaultBytes);
}

TEST_F(OwnStationsTest, AddingWithoutTheFileKeepsTheStationOutOfTheListAndStoresNothing) {
    ASSERT_TRUE(QFile::remove(RConfig->Myfile));

    // A row is returned even though the station was not stored, so a caller cannot tell the
    // failure from a null pointer; the message and the list show it.
    const TMychannel* row = controller.addmy("Jazz", "", "http://x", picture(Qt::blue));

    EXPECT_EQ(messages, QStringList({"File not found - " + RConfig->Myfile}));
    EXPECT_TRUE(view.names(List::My).isEmpty());
    EXPECT_FALSE(QFile::exists(RConfig->Myfile));
    // No picture may be left behind that no line refers to.
    EXPECT_FALSE(QFile::exists(picturePath(*row)));
    EXPECT_TRUE(view.callsStartingWith("showBorderMY").isEmpty());
}

TEST_F(OwnStationsTest, ChangingAStationRewritesItsLineAndPictureAndKeepsItsId) {
    // A neighbour, to show that rewriting one line leaves the other and their order as they were.
    TMychannel* other = controller.addmy("Other", "", "http://o", QImage());
    TMychannel* jazz = controller.addmy("Jazz", "Lounge", "http://old", picture(Qt::blue));
    const QString id = jazz->id;
    // Taken before the change, since the row's image then holds the new name.
    const QString previousPicture = picturePath(*jazz);

    controller.replacemychannel(jazz, "Blues", "Delta", "http://new", picture(Qt::green));

    EXPECT_EQ(jazz->id, id);
    EXPECT_EQ(jazz->name, "Blues");
    EXPECT_EQ(jazz->stream, "http://new");
    // The picture's name follows the new station name, so the change writes a new file and removes
    // the previous one.
    EXPECT_TRUE(jazz->image.startsWith("Blues"));
    EXPECT_FALSE(QFile::exists(previousPicture));
    EXPECT_TRUE(QFile::exists(picturePath(*jazz)));
    EXPECT_EQ(fileLines(), QStringList({ownStationLine(*other), ownStationLine(*jazz)}));
    // One redraw, made after the row has its new name.
    EXPECT_EQ(view.callsStartingWith("refresh"), QStringList({"refresh Blues"}));

    // Without the file the station and its picture change, and the user is told; the picture
    // the station's line still names stays.
    const QString bluesPicture = picturePath(*jazz);
    ASSERT_TRUE(QFile::remove(RConfig->Myfile));
    controller.replacemychannel(jazz, "Soul", "", "http://soul", QImage());
    EXPECT_EQ(jazz->name, "Soul");
    EXPECT_EQ(readFile(picturePath(*jazz)), defaultBytes);
    EXPECT_TRUE(QFile::exists(bluesPicture));
    EXPECT_EQ(messages, QStringList({"File not Found - " + RConfig->Myfile}));
    // A null station is passed over silently: the count of messages stays at the one from before.
    controller.replacemychannel(nullptr, "x", "", "", QImage());
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(OwnStationsTest, DeletingTheTickedStationsLeavesTheOthersUntouched) {
    TMychannel* a = controller.addmy("A", "", "http://a", QImage());
    TMychannel* b = controller.addmy("B", "", "http://b", QImage());
    TMychannel* c = controller.addmy("C", "", "http://c", QImage());
    // A ticked station that has no line in the file stays.
    TMychannel* unlisted = loadLine("@ID@_nowhere|@TITLE@_U|@IMG@_u.jpg|");
    // Texts taken beforehand, because the rows of a and c are gone after clearmy() and must not be
    // read then.
    const QString bLine = ownStationLine(*b);
    const QString bPicture = picturePath(*b);
    const QString aPicture = picturePath(*a);
    a->selectable = c->selectable = unlisted->selectable = true;
    // Both pointers lead to rows about to be deleted, and both have to be cleared, each on its
    // own.
    controller.rows().selected = a;
    controller.rows().played = c;

    controller.clearmy();

    // U was loaded last and so stands on top. It was ticked as well, but only a and c, which have
    // lines in the file, are deleted.
    EXPECT_EQ(view.names(List::My), QStringList({"U", "B"}));
    EXPECT_EQ(fileLines(), QStringList({bLine}));
    EXPECT_TRUE(QFile::exists(bPicture));
    EXPECT_FALSE(QFile::exists(aPicture));
    EXPECT_EQ(controller.itemsMychannel.size(), 2u);
    EXPECT_EQ(controller.rows().selected, nullptr);
    EXPECT_EQ(controller.rows().played, nullptr);
    // Two stations are left, so the borders stay shown.
    EXPECT_TRUE(view.myBordersShown);
    EXPECT_EQ(view.openUpdates, 0);
}

TEST_F(OwnStationsTest, DeletingAllEmptiesTheFileAndTheList) {
    TMychannel* a = controller.addmy("A", "", "http://a", QImage());
    // Not ticked, like the first one: clearmyall() deletes without looking at the ticks.
    controller.addmy("B", "", "http://b", QImage());
    const QString aPicture = picturePath(*a);
    controller.rows().played = a;

    controller.clearmyall();

    // The file is emptied but remains, so stations can be added again without the missing file
    // message.
    EXPECT_EQ(readFile(RConfig->Myfile), "");
    EXPECT_TRUE(view.names(List::My).isEmpty());
    EXPECT_TRUE(controller.itemsMychannel.empty());
    EXPECT_FALSE(QFile::exists(aPicture));
    EXPECT_EQ(controller.rows().played, nullptr);
    EXPECT_FALSE(view.myBordersShown);
    // Only the default picture is left in the pictures folder.
    EXPECT_EQ(QDir(RConfig->PathMyLogo).entryList(QDir::Files), QStringList({"def.jpg"}));
}

TEST_F(OwnStationsTest, AMissingFileStopsDeletingWithItsOwnMessage) {
    // Both operations run on the same station, which works because neither may change anything
    // without the file. The messages are compared letter by letter, with the path after them.
    const struct {
        const char* name;
        void (TController::*operation)();
        QString message;
    } cases[] = {
        {"delete ticked", &TController::clearmy, "File not Found - "},
        {"delete all", &TController::clearmyall, "FIle not Found - "},
    };
    TMychannel* a = controller.addmy("A", "", "http://a", QImage());
    a->selectable = true;
    ASSERT_TRUE(QFile::remove(RConfig->Myfile));
    for (const auto& c : cases) {
        messages.clear();
        (controller.*c.operation)();
        EXPECT_EQ(messages, QStringList({c.message + RConfig->Myfile})) << c.name;
        EXPECT_EQ(view.names(List::My), QStringList({"A"})) << c.name;
        // The picture stays too, so the check for the file has to come before any deleting.
        EXPECT_TRUE(QFile::exists(picturePath(*a))) << c.name;
    }
}

TEST_F(OwnStationsTest, APictureNameLeadingOutOfThePicturesFolderIsNeverTouched) {
    const QString outside = home.dataDir() + "keep.txt";
    writeFile(outside, "precious");
    writeFile(RConfig->Myfile, "@ID@_1|@TITLE@_Evil|@IMG@_../keep.txt|@URL@_http://x|\r\n");
    TMychannel* evil = loadLine("@ID@_1|@TITLE@_Evil|@IMG@_../keep.txt|@URL@_http://x|");
    // Ticked and present in the file, so the station itself is deleted in the ordinary way.
    evil->selectable = true;

    controller.clearmy();

    // A picture name is not followed out of the pictures folder: row and line go, the file it
    // leads to stays.
    EXPECT_EQ(readFile(outside), "precious");
    EXPECT_TRUE(view.names(List::My).isEmpty());
}

// The user's own names, typed or read back from the file, lose the bidirectional controls too: an
// override would turn "c" RLO "evil.exe" into "cexe.live" in the list and in the picture's name.
TEST_F(OwnStationsTest, OwnStationNamesAndGenresLoseTheirBidirectionalControls) {
    // U+202E is the right-to-left override, which makes the text after it display backwards.
    const QString hostile = QString::fromUtf8("c\u202Eevil.exe");
    TMychannel* typed =
        controller.addmy(hostile, QString::fromUtf8("\u2067Rock"), "http://127.0.0.1/a", QImage());
    EXPECT_EQ(typed->name, "cevil.exe");
    EXPECT_EQ(typed->genre, "Rock");
    // The picture's name is made from the cleaned name, so the control does not get into the file
    // system either.
    EXPECT_TRUE(typed->image.startsWith("cevil.exe")) << typed->image.toStdString();
    EXPECT_FALSE(fileLines().join("").contains(QChar(0x202E)));

    // Changing a station is a second way in for typed text, and has to clean it just as adding
    // does.
    controller.replacemychannel(typed, hostile + "2", hostile, "http://127.0.0.1/b", QImage());
    EXPECT_EQ(typed->name, "cevil.exe2");
    EXPECT_EQ(typed->genre, "cevil.exe");

    // The third way in is a line of the file that already holds the control; it is cleaned while
    // being read, in name and genre alike.
    const TMychannel* read = loadLine("@ID@_1|@TITLE@_" + hostile + "|@GENRE@_" + hostile +
                                      "|@IMG@_a.jpg|@URL@_http://127.0.0.1/c|");
    EXPECT_EQ(read->name, "cevil.exe");
    EXPECT_EQ(read->genre, "cevil.exe");
}
