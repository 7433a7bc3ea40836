// Import and export of station-list files with a real catalogue, real list views, the
// own-stations file and files as other players write them, on the offscreen platform.
#include "ui/dialogs/StationFilesMenu.h"

#include "catalogue/LoaderView.h"
#include "catalogue/RowState.h"
#include "catalogue/StationListWriter.h"
#include "catalogue/TMychannel.h"
#include "core/Notifier.h"
#include "tests/support/WaitFor.h"
#include "tests/views/ViewFixture.h"
#include "ui/dialogs/StationFileDrop.h"
#include "ui/dialogs/StationFileImport.h"
#include "ui/dialogs/StationFilesSummary.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstring>
#include <functional>

#include <sys/stat.h>

namespace {

// Each test runs against a fresh ViewFixture and a temporary folder. The import can be called
// directly through import(), without a dialog, or through the menu, which is how drops and export
// clicks go. The global Controller points at the fixture's controller only between SetUp and
// TearDown.
class StationFilesTest : public testing::Test {
protected:
    void SetUp() override {
        f.load();
        Controller = &f.controller;
        // A plain grey default picture, so that the logo test can tell a station left with the
        // default from one that was given the red picture.
        QImage standard(8, 8, QImage::Format_RGB32);
        standard.fill(Qt::gray);
        standard.save(RConfig->defimages, "JPEG");
        // Built last, because it takes the controller, the view and the window of the loaded
        // fixture.
        menu = std::make_unique<StationFilesMenu>(f.controller, *f.view, nullptr, f.window.get());
    }
    void TearDown() override {
        // The menu goes first, while the controller, view and window it was built on still exist;
        // only then are the global pointer and the row state reset.
        menu.reset();
        Controller = nullptr;
        f.controller.rows() = RowState{};
    }

    // Creates or overwrites a file in the test's temporary folder. The QFile closes on return, so
    // the bytes are on disk before the caller uses the path.
    QString write(const QString& name, const QByteArray& bytes) const {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    StationFileImport::Outcome import(const QString& path) {
        return StationFileImport::run(path, f.controller);
    }
    // Own stations as the list shows them: "name address".
    QStringList shown() const {
        QStringList rows;
        // Reads the rows from the view's model rather than from the controller, so a station
        // counts only once the list has it. Separator rows are left out.
        for (const TMainItem* row : f.view->myModel().rows()) {
            if (!TView::isSeparator(row)) {
                rows << row->name + ' ' + QString::fromUtf8(row->stream);
            }
        }
        return rows;
    }
    // Reads the file from disk, which shows that an import was stored and not just put in the
    // list.
    QString ownStationsFile() const {
        QFile file(RConfig->Myfile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }
    // One "address -> reason" line for each refusal, in the order the import reported them, so a
    // single comparison covers addresses, reasons and order.
    static QStringList reasons(const StationFileImport::Outcome& outcome) {
        QStringList result;
        for (const auto& refusal : outcome.refused) {
            result << refusal.address + " -> " + refusal.reason;
        }
        return result;
    }

    // Declared first and so destroyed last: the menu below holds on to parts of it.
    ViewFixture f;
    std::unique_ptr<StationFilesMenu> menu;
    QTemporaryDir dir;
    // Must stay after dir, whose path it is initialised from; members are initialised in the order
    // of declaration.
    QDir files{dir.path()};
};

// The refusal texts are compared word for word, so a change of wording in the program has to be
// repeated here.
const char* const kRelative =
    "a relative address: a station needs a full http:// or https:// address";
const char* const kBadAddress = "The address must start with http:// or https://";
const char* const kDuplicate = "already one of your own stations";
const char* const kBadChar = "\"|\" and markers such as @ID@_ cannot be used";

}  // namespace

TEST_F(StationFilesTest, FilesOfOtherPlayersAddTheirStationsAndRefuseWhatTheEditorWouldRefuse) {
    f.addOwn("1", "Mine", "");
    f.controller.itemsMychannel.back()->stream = "http://127.0.0.1:8000/mine";
    // The cases share one controller and run in order, so each starts with the stations of those
    // before it. The M3U title keeps everything after the comma that ends the attributes, and an
    // entry without a title is named after its host. The PLS keys are written in mixed case, and
    // its entries are listed by number, not by place: FILE9 stands first in the file, yet Two
    // comes before Nine. In the XSPF title the bytes written before "cod" do not reach the name.
    const struct {
        const char* name;
        QByteArray body;
        QStringList added;  // in the list's order, "name address"
        // In the file's order, as "address -> reason". The address is the text as written in the
        // file, so /./jazz is reported in that form although it is refused as equal to /jazz.
        QStringList refused;
    } cases[] = {
        {"list.m3u",
         "\xEF\xBB\xBF#EXTM3U\r\n# saved by another player\r\n"
         "#EXTINF:-1 tvg-logo=\"http://127.0.0.1/l.png\",Jazz, Blues & <b>More</b>\r\n"
         "http://127.0.0.1:8000/jazz\r\n"
         "#EXTINF:-1,Local file\r\nmusic/track.mp3\r\n"
         "#EXTINF:-1,Absolute path\r\n/home/u/a.mp3\r\n"
         "#EXTINF:-1,Windows path\r\nC:\\Music\\a.mp3\r\n"
         "#EXTINF:-1,Ftp\r\nftp://127.0.0.1/a\r\n"
         "#EXTINF:-1,Pipe | name\r\nhttp://127.0.0.1:8000/pipe\r\n"
         "#EXTINF:-1 group-title=\"Jazz|Blues\",Bad genre\r\nhttp://127.0.0.1:8000/genre\r\n"
         "#EXTINF:-1,Mine again\r\nHTTP://127.0.0.1:8000/mine\r\n"
         "#EXTINF:-1,Jazz again\r\nhttp://127.0.0.1:8000/./jazz\r\n"
         "https://127.0.0.1:8443/untitled\r\n",
         {"Jazz, Blues & <b>More</b> http://127.0.0.1:8000/jazz",
          "127.0.0.1 https://127.0.0.1:8443/untitled"},
         {QString("music/track.mp3 -> ") + kRelative, QString("/home/u/a.mp3 -> ") + kRelative,
          QString("C:\\Music\\a.mp3 -> ") + kRelative,
          QString("ftp://127.0.0.1/a -> ") + kBadAddress,
          QString("http://127.0.0.1:8000/pipe -> ") + kBadChar,
          QString("http://127.0.0.1:8000/genre -> ") + kBadChar,
          QString("HTTP://127.0.0.1:8000/mine -> ") + kDuplicate,
          QString("http://127.0.0.1:8000/./jazz -> ") + kDuplicate}},
        {"radio.PLS",
         "[Playlist]\r\nnumberofentries=3\r\nFILE9=http://127.0.0.1:8000/nine\r\n"
         "title9=Nine\r\nFile2=http://127.0.0.1:8000/two\r\nTitle2=Two\r\nfile5=two.mp3\r\n"
         "Version=2\r\n",
         {"Two http://127.0.0.1:8000/two", "Nine http://127.0.0.1:8000/nine"},
         {QString("two.mp3 -> ") + kRelative}},
        {"list.xspf",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><playlist version=\"1\" "
         "xmlns=\"http://xspf.org/ns/0/\"><trackList>"
         "<track><title>\xD0\xA0\xD0\xB0\xD0\xB4\xD0\xB8\xD0\xBE &amp; \xE2\x80\xAE"
         "cod</title><location>http://127.0.0.1:8000/ru</location></track>"
         "<track><title>Relative</title><location>stream.ogg</location></track>"
         "</trackList></playlist>",
         {QString::fromUtf8("\xD0\xA0\xD0\xB0\xD0\xB4\xD0\xB8\xD0\xBE & cod "
                            "http://127.0.0.1:8000/ru")},
         {QString("stream.ogg -> ") + kRelative}},
    };
    for (const auto& c : cases) {
        const QStringList before = shown();
        const auto outcome = import(write(c.name, c.body));
        EXPECT_TRUE(outcome.failure.isEmpty()) << c.name << outcome.failure.toStdString();
        EXPECT_EQ(reasons(outcome), c.refused) << c.name;
        EXPECT_EQ(shown(), c.added + before) << c.name;
        for (const QString& station : c.added) {
            // The name may hold spaces but the address has none, so the last section is the
            // address.
            const QString address = station.section(' ', -1);
            // The closing "|" makes the match cover the whole address; without it a longer address
            // with the same start would pass too.
            EXPECT_TRUE(ownStationsFile().contains("@URL@_" + address + "|")) << c.name;
        }
    }
    // A second import of the first list adds nothing. The two entries it added before are now
    // duplicates, next to "Mine again" and "Jazz again", which makes four; the other refusals keep
    // their own reasons.
    const auto outcome = import(files.filePath("list.m3u"));
    EXPECT_EQ(outcome.added.size(), 0);
    EXPECT_EQ(StationFileImport::summary(outcome).count(kDuplicate), 4);
}

TEST_F(StationFilesTest, TheSummarySaysWhatWasAddedAndWhatWasRefusedAndWhyInEitherLanguage) {
    const QString path = write("mixed.m3u",
                               "#EXTM3U\n#EXTINF:-1,Good\nhttp://127.0.0.1:8000/good\n"
                               "#EXTINF:-1,Relative\nlocal.mp3\n");
    const auto outcome = import(path);
    // The whole text is compared: the counts first, then one line per refusal with the entry's
    // title, its address in brackets and the reason.
    EXPECT_EQ(StationFileImport::summary(outcome),
              QString("Stations added from mixed.m3u: 1\nNot added: 1\n• Relative (local.mp3): ") +
                  kRelative);

    TMyLang russian("ru");
    // The import runs under the Russian texts as well as the summary, so the reasons are in that
    // language whether they are worded during the import or afterwards.
    MyLang = &russian;
    const QString again = StationFileImport::summary(import(path));
    // Restored before the checks and before russian goes out of scope, since MyLang would
    // otherwise point at a destroyed object.
    MyLang = f.lang.get();
    EXPECT_TRUE(again.startsWith(QString::fromUtf8("Из файла mixed.m3u добавлено станций: 0")))
        << again.toStdString();
    EXPECT_TRUE(again.contains(QString::fromUtf8("уже есть среди своих станций")))
        << again.toStdString();
    EXPECT_TRUE(again.contains(QString::fromUtf8("относительный адрес"))) << again.toStdString();
}

TEST_F(StationFilesTest, HostileFilesAreRefusedOrCutToTheLimitsWithoutHarm) {
    QByteArray many = "#EXTM3U\n";
    // Five entries over the limit: with a limit of 1000 the list holds S0 to S1004, of which the
    // first 1000 are added and 5 are counted as not read.
    for (int i = 0; i < StationFileImport::maxEntries + 5; ++i) {
        many += "#EXTINF:-1,S" + QByteArray::number(i) + "\nhttp://127.0.0.1:8000/s" +
                QByteArray::number(i) + "\n";
    }
    const auto cut = import(write("many.m3u", many));
    EXPECT_EQ(cut.added.size(), StationFileImport::maxEntries);
    EXPECT_EQ(cut.notRead, 5);
    EXPECT_TRUE(StationFileImport::summary(cut).contains(
        "Only the first 1000 entries were read; 5 more were skipped"));
    // The own list was empty at the start, so its size is exactly the number added. The same
    // figure is checked again after the refused files.
    EXPECT_EQ(f.controller.itemsMychannel.size(), std::size_t(StationFileImport::maxEntries));

    // Files refused as a whole, each with its exact message. The header line of big.m3u comes on
    // top of maxFileBytes, so the file is 8 bytes over the limit. The length of 10 given for
    // binary.pls is needed because its first byte is zero, where a plain C string would end. The
    // web page shows that the suffix alone does not make a file a list.
    const struct {
        const char* name;
        QByteArray body;
        const char* failure;
    } refused[] = {
        {"big.m3u", "#EXTM3U\n" + QByteArray(StationFileImport::maxFileBytes, '#'),
         "the file is larger than 1024 KB"},
        {"page.m3u", "<html><body>http://127.0.0.1/</body></html>",
         "it is not an M3U, PLS or XSPF station list"},
        {"binary.pls", QByteArray("\x00\x01\x02garbage", 10), "it holds no stations"},
        {"empty.xspf", "<playlist xmlns=\"http://xspf.org/ns/0/\"><trackList/></playlist>",
         "it holds no stations"},
    };
    for (const auto& c : refused) {
        const auto outcome = import(write(c.name, c.body));
        EXPECT_EQ(outcome.failure, c.failure) << c.name;
        // A failure concerns the whole file, so no station may have been taken from it before the
        // fault was found.
        EXPECT_TRUE(outcome.added.isEmpty()) << c.name;
        EXPECT_TRUE(StationFileImport::summary(outcome).startsWith(QString(c.name) +
                                                                   " was not imported: "));
    }
    // Still the number from the first import: none of the refused files changed the own list.
    EXPECT_EQ(f.controller.itemsMychannel.size(), std::size_t(StationFileImport::maxEntries));

    // Text that is not UTF-8 is read with replacement characters; control characters and
    // over-long names do not reach the list.
    const auto odd = import(write("odd.m3u",
                                  "#EXTM3U\n#EXTINF:-1,Caf\xE9\x01\tNoir\n"
                                  "http://127.0.0.1:8000/odd\n#EXTINF:-1," +
                                      QByteArray(5000, 'x') + "\nhttp://127.0.0.1:8000/long\n"));
    // The byte that is not UTF-8 becomes one replacement character, and the control character and
    // the tab after it leave a single space. The name of 5000 letters is cut to maxNameLength, but
    // its station is still added.
    EXPECT_EQ(odd.added, QStringList({QString::fromUtf8("Caf\xEF\xBF\xBD Noir"),
                                      QString(StationFileImport::maxNameLength, 'x')}));

    // A pipe named like a list is not read (reading it would wait for ever).
    const QString pipe = files.filePath("pipe.m3u");
    // Asserted, because without the pipe the import would fail for a different reason and the next
    // check would say nothing about pipes.
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    EXPECT_EQ(import(pipe).failure, "the file cannot be opened (it is not a plain file)");
    EXPECT_TRUE(
        import(files.filePath("gone.m3u")).failure.startsWith("the file cannot be opened ("));

    // Kept for the end of the test: with the own-stations file gone, the import fails as a whole,
    // even for a valid list.
    QFile::remove(RConfig->Myfile);
    const auto nowhere = import(write("one.m3u", "http://127.0.0.1:8000/one\n"));
    EXPECT_EQ(nowhere.failure, "the own-stations file " + RConfig->Myfile + " is missing");
}

TEST_F(StationFilesTest, OwnStationsAndFavouritesTravelThroughM3uAndXspfAndBack) {
    // Stations written by another player's PLS.
    const QString pls =
        write("theirs.pls",
              "[playlist]\nFile1=http://127.0.0.1:8000/a?x=1&y=2\nTitle1=A & \"B\"\n"
              "File2=https://127.0.0.1:8443/b\nTitle2=\xD0\x91 <i>\n");
    // Asserted, as the code below uses back() and own[0], which need the stations to be there.
    ASSERT_EQ(import(pls).added.size(), 2);
    // Only the last station gets a genre, and before ownStations() is called, so the exported
    // entries carry it.
    f.controller.itemsMychannel.back()->genre = "Jazz";  // as the editor would change it
    const QStringList stations{"A & \"B\" http://127.0.0.1:8000/a?x=1&y=2",
                               QString::fromUtf8("\xD0\x91 <i> https://127.0.0.1:8443/b")};
    ASSERT_EQ(shown(), stations);
    const QList<StationListEntry> own = menu->ownStations();
    ASSERT_EQ(own.size(), 2);
    EXPECT_EQ(own[0].name, "A & \"B\"");
    // A station imported without a picture of its own is exported without a logo, rather than with
    // the default picture.
    EXPECT_TRUE(own[0].logo.isEmpty());

    for (const char* name : {"mine.m3u", "mine.xspf"}) {
        const QString path = files.filePath(name);
        // Both rounds save the same entries, taken before the loop, so the XSPF file is written
        // from stations that have a genre even though the list has been cleared and refilled
        // since.
        StationListWriter::save(path, own);
        // Without this the import would find the stations still in the list and refuse them as
        // duplicates.
        f.controller.clearmyall();
        ASSERT_TRUE(shown().isEmpty());
        const auto back = import(path);
        EXPECT_TRUE(back.refused.isEmpty()) << name;
        // Names with quotes, ampersands and angle brackets come back unchanged, and in the same
        // order, from both formats.
        EXPECT_EQ(shown(), stations) << name;
        // M3U has a place for the genre, XSPF none.
        EXPECT_EQ(f.controller.itemsMychannel.back()->genre,
                  QString(name).endsWith(".m3u") ? "Jazz" : "")
            << name;
    }

    // Favourites play with the chosen quality, and carry the catalogue's logo addresses.
    f.addFavourite("Alpha");
    // Bravo is added after Alpha and is expected in front of it, so favourites[0] is Bravo in the
    // checks below.
    f.addFavourite("Bravo");
    const QList<StationListEntry> favourites = menu->favourites();
    ASSERT_EQ(favourites.size(), 2);
    EXPECT_EQ(favourites[0].name, "Bravo");
    EXPECT_EQ(favourites[0].address, QString::fromUtf8(f.view->addressOf(*f.station("Bravo"))));
    // Makes sure the check above means something: the address the view gives for playing differs
    // from the one in the catalogue, and the export carries the former.
    EXPECT_NE(favourites[0].address, QString::fromUtf8(f.station("Bravo")->stream));
    EXPECT_EQ(favourites[0].logo, f.station("Bravo")->logo());
    const QString path = files.filePath("favourites.xspf");
    StationListWriter::save(path, favourites);
    // Empties the own list so that the rows compared below can only come from the favourites file.
    f.controller.clearmyall();
    import(path);
    EXPECT_EQ(shown(),
              QStringList({"Bravo " + favourites[0].address, "Alpha " + favourites[1].address}));
}

TEST_F(StationFilesTest, ALocalPictureTheFileNamesBecomesTheLogo) {
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(files.filePath("logo.png")));
    // The same picture is named in two ways: as a bare file name, looked up in the folder of the
    // list, and as a file address in the M3U attribute.
    const QString logoUrl = QUrl::fromLocalFile(files.filePath("logo.png")).toString();
    import(write("pictures.xspf",
                 "<playlist xmlns=\"http://xspf.org/ns/0/\"><trackList>"
                 "<track><title>Relative</title><image>logo.png</image>"
                 "<location>http://127.0.0.1:8000/1</location></track>"
                 "<track><title>Web</title><image>http://127.0.0.1:9/l.png</image>"
                 "<location>http://127.0.0.1:8000/2</location></track>"
                 "<track><title>Not a picture</title><image>pictures.xspf</image>"
                 "<location>http://127.0.0.1:8000/3</location></track>"
                 "</trackList></playlist>"));
    import(write("pictures.m3u", "#EXTM3U\n#EXTINF:-1 tvg-logo=\"" + logoUrl.toUtf8() +
                                     "\",File address\nhttp://127.0.0.1:8000/4\n"));
    // Red minus green at one pixel of the station's stored logo: about 255 for the red picture and
    // about 0 for the grey one. The limits of 150 and 10 leave room for small colour changes from
    // lossy compression. The pixel at 4, 4 also lies inside the 8 by 8 default.
    const auto redness = [&](const QString& name) {
        for (const auto& row : f.controller.itemsMychannel) {
            if (row->name == name) {
                const QImage logo(RConfig->PathMyLogo + row->image);
                return logo.isNull() ? -1
                                     : logo.pixelColor(4, 4).red() - logo.pixelColor(4, 4).green();
            }
        }
        return -1;
    };
    // Loaded through PathMyLogo and the row's image name, so this looks at the program's own
    // stored picture and not at the file in the temporary folder.
    EXPECT_GT(redness("Relative"), 150);
    EXPECT_GT(redness("File address"), 150);
    EXPECT_LT(std::abs(redness("Web")), 10);  // the default picture, grey
    EXPECT_LT(std::abs(redness("Not a picture")), 10);
}

TEST_F(StationFilesTest, StationFilesDroppedOnTheOwnStationsListAreImportedWithOneSummary) {
    f.window->show();
    QListView* list = f.controls.ListMy;
    // The drop handler passes on the paths and the menu does the import and shows the summary, so
    // the test covers the two working together.
    new StationFileDrop(*list, [this](const QStringList& paths) { menu->importFiles(paths); });
    const QString m3u = write("a.m3u", "#EXTM3U\n#EXTINF:-1,A\nhttp://127.0.0.1:8000/a\n");
    // The upper-case suffix shows that the kind of file is recognised whatever the case.
    const QString xspf = write("b.XSPF",
                               "<playlist xmlns=\"http://xspf.org/ns/0/\"><trackList><track>"
                               "<title>B</title><location>http://127.0.0.1:8000/b</location>"
                               "</track></trackList></playlist>");
    const QString text = write("c.txt", "http://127.0.0.1:8000/c\n");

    // Sends one drag event to the list and tells whether it was accepted. The viewport is the
    // target because a scroll area receives its drag events there. sendEvent returns only after
    // delivery, so the mime data can live on the stack.
    const auto drag = [&](QEvent::Type type, const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        const QPointF at(10, 10);
        bool accepted = false;
        if (type == QEvent::DragEnter) {
            QDragEnterEvent event(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &event);
            accepted = event.isAccepted();
        } else {
            QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &event);
            accepted = event.isAccepted();
        }
        return accepted;
    };
    // A drag is refused when it holds no local station list: a text file is not one, and neither
    // is a web address that ends in .m3u. One usable file among others is enough for it to be
    // accepted.
    EXPECT_FALSE(drag(QEvent::DragEnter, {QUrl::fromLocalFile(text)}));
    EXPECT_FALSE(drag(QEvent::DragEnter, {QUrl("http://127.0.0.1/list.m3u")}));
    EXPECT_TRUE(drag(QEvent::DragEnter, {QUrl::fromLocalFile(text), QUrl::fromLocalFile(m3u)}));
    EXPECT_TRUE(drag(QEvent::Drop, {QUrl::fromLocalFile(m3u), QUrl::fromLocalFile(text),
                                    QUrl::fromLocalFile(xspf)}));

    ASSERT_TRUE(waitFor([&] { return menu->summary->isVisible(); }));
    // Both files keep the order of the drop, A before B, although a single import puts its
    // stations above the ones already there.
    EXPECT_EQ(shown(), QStringList({"A http://127.0.0.1:8000/a", "B http://127.0.0.1:8000/b"}));
    // One report for the whole drop, with an empty line between the files. The text file is passed
    // over without a word.
    EXPECT_EQ(menu->summary->report->toPlainText(),
              "Stations added from a.m3u: 1\n\nStations added from b.XSPF: 1");
    EXPECT_EQ(menu->summary->lTitle->text(), "Station import");
}

// The summary is a finished dialog: centred on the main window, and its Close button holds the
// keyboard, so Enter (also from the report), Space, Escape or a click put it away.
TEST_F(StationFilesTest, TheImportSummaryIsClosedByItsCloseButtonEnterSpaceOrEscape) {
    const QString m3u = write("a.m3u", "#EXTM3U\n#EXTINF:-1,A\nhttp://127.0.0.1:8000/a\n");
    // The same window serves all the rounds below, so each of them also shows that it can be
    // opened again after being closed.
    StationFilesSummary& summary = *menu->summary;
    // Builds a way to close the window by a key. The target is a plain function pointer that picks
    // the widget when the step runs, which is why button and report capture nothing and state
    // QWidget* as their return type.
    const auto key = [](QWidget* (*target)(StationFilesSummary&), Qt::Key which) {
        return [target, which](StationFilesSummary& window) {
            QTest::keyClick(target(window), which);
        };
    };
    const auto button = [](StationFilesSummary& window) -> QWidget* { return window.BtnDone; };
    const auto report = [](StationFilesSummary& window) -> QWidget* { return window.report; };
    const struct {
        const char* what;
        std::function<void(StationFilesSummary&)> close;
    } cases[] = {
        {"Enter on Close", key(button, Qt::Key_Return)},
        {"Enter in the report", key(report, Qt::Key_Enter)},
        {"Space on Close", key(button, Qt::Key_Space)},
        {"Escape in the report", key(report, Qt::Key_Escape)},
        {"a click on Close", [](StationFilesSummary& window) { window.BtnDone->click(); }},
    };
    // Moves the main window away from where it opened, so that a summary that ignores its position
    // would not be centred on it by chance.
    f.window->move(300, 40);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first round adds the station and the later ones refuse it as a duplicate; the
        // summary opens in either case.
        menu->importFiles({m3u});
        ASSERT_TRUE(waitFor([&] { return summary.isVisible(); }));
        EXPECT_EQ(summary.BtnDone->text(), "Close");
        EXPECT_EQ(summary.focusWidget(), summary.BtnDone);
        EXPECT_EQ(summary.frameGeometry().center(), f.window->frameGeometry().center());
        c.close(summary);
        // Waits until the window is gone, or the next round could take it for the newly opened
        // one.
        EXPECT_TRUE(waitFor([&] { return !summary.isVisible(); }));
    }
}

// The user's answers to the export's save dialogs, one per dialog as they open: a file name, or
// none to cancel.
class SaveDialogAnswers : public QObject {
public:
    explicit SaveDialogAnswers(QStringList answers) : answers_(std::move(answers)) {
        // The export click does not return while its dialog is open, so the answers have to come
        // from a timer, which keeps firing in the dialog's own event loop.
        startTimer(20);
    }
    // Counts the dialogs answered, including those that were cancelled.
    int opened = 0;

protected:
    void timerEvent(QTimerEvent*) override {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        ++opened;
        // When the answers run out the dialog is cancelled, so one dialog more than expected shows
        // up in opened instead of blocking the test.
        const QString answer = answers_.isEmpty() ? QString() : answers_.takeFirst();
        if (answer.isEmpty()) {
            dialog->reject();
            return;
        }
        // Typed into its name field, then its Save button.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(answer);
        // QFileDialog::accept() is protected, while the one in QDialog is public. The call is
        // virtual, so the file dialog's own handling still runs.
        static_cast<QDialog*>(dialog)->accept();
    }

private:
    QStringList answers_;
};

// A name typed without a suffix gets the list's suffix; when a file of that name exists, the
// program's own box (over the main window) asks before it is replaced, and no keeps the file and
// opens the dialog again.
TEST_F(StationFilesTest, AnExportAsksBeforeItReplacesAFileNamedWithTheSuffixItAdds) {
    f.addFavourite("Alpha");
    const QString existing = write("Mine.m3u", "#EXTM3U\nkept\n");
    QStringList questions;
    QStringList notices;
    bool replace = false;
    // Both boxes are replaced by lambdas that refer to local variables of this test, so they have
    // to be taken out again before it ends.
    Notifier::setQuestionBox([&](const QString& question) {
        questions << question;
        return replace;
    });
    Notifier::setMessageBox([&](const QString& text) { notices << text; });

    {
        // "Mine" becomes Mine.m3u, which exists, and the question is answered with no; the empty
        // second answer then cancels the dialog that opens again. The block ends the timer before
        // the next export.
        SaveDialogAnswers answers({files.filePath("Mine"), QString()});
        menu->ExportFavorites->click();
        EXPECT_EQ(answers.opened, 2) << "no answers the question, then the dialog opens again";
    }
    EXPECT_EQ(questions, QStringList{"Mine.m3u already exists. Replace it?"});
    EXPECT_EQ(QFileInfo(existing).size(), qint64(std::strlen("#EXTM3U\nkept\n"))) << "replaced";
    // An export that was cancelled says nothing to the user.
    EXPECT_TRUE(notices.isEmpty()) << notices.join("; ").toStdString();

    replace = true;
    {
        SaveDialogAnswers answers({files.filePath("Mine")});
        menu->ExportFavorites->click();
    }
    // One question from the refused export and one from this one. The single notice belongs to the
    // export that wrote its file.
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(notices.size(), 1);
    QFile written(existing);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("Alpha"));

    {
        SaveDialogAnswers answers({files.filePath("New")});
        menu->ExportFavorites->click();
    }
    EXPECT_EQ(questions.size(), 2) << "asked about a new file";
    EXPECT_TRUE(QFileInfo::exists(files.filePath("New.m3u")));
    Notifier::setQuestionBox({});
    Notifier::setMessageBox({});
}
