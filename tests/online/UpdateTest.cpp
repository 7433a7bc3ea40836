// The update check, download and install: the description and size texts, the installer's
// signature check, and the update window against a web server on 127.0.0.1 (silent and asking
// checks, the window in both languages, a failed download, bad, missing and good signatures).
#include "online/TfUpdate.h"
#include "online/UpdateDescription.h"

#include "core/Notifier.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "platform/CodeSignature.h"
#include "platform/RegStore.h"
#include "tests/catalogue/LoopbackServer.h"
#include "tests/online/Guarded.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <memory>

namespace {

// A publisher's key pair, made for the test.
class Publisher {
public:
    Publisher() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}
    ~Publisher() { EVP_PKEY_free(key_); }

    // An Ed25519 public key is 32 raw bytes; in base64 that makes 44 characters. This is the text
    // the fixture stores under "signkey" and the form verifyEd25519() takes.
    QString publicKey() const {
        unsigned char raw[32];
        size_t size = sizeof raw;
        EVP_PKEY_get_raw_public_key(key_, raw, &size);
        return QString::fromLatin1(QByteArray(reinterpret_cast<char*>(raw), int(size)).toBase64());
    }

    // Ed25519 signs the whole message in one step, so no digest is named and EVP_DigestSign() is
    // used instead of separate update calls. The size goes in as the room available, 64 bytes,
    // which is the fixed length of such a signature.
    QByteArray sign(const QByteArray& data) const {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        QByteArray signature(64, '\0');
        size_t size = size_t(signature.size());
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_);
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(data.constData()),
                       size_t(data.size()));
        EVP_MD_CTX_free(context);
        return signature;
    }

private:
    // Owned by this object: created in the constructor and freed in the destructor.
    EVP_PKEY* key_;
};

// The name of the root element does not matter, but the depth does: the version nested in "extra"
// must not replace the one directly under the root.
TEST(UpdateDescriptionTest, ReadsVersionAndNotesFromAnyRoot) {
    const UpdateDescription description = UpdateDescription::parse(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><update><version>TUNAVOX_5.0.3</version>"
        "<extra><version>no</version></extra><ru>Исправления</ru><en>Fixes</en></update>");
    EXPECT_EQ(description.version, "TUNAVOX_5.0.3");
    EXPECT_EQ(description.notes("ru"), QString::fromUtf8("Исправления"));
    EXPECT_EQ(description.notes("en"), "Fixes");
    // A language without notes of its own falls back to the English ones.
    EXPECT_EQ(description.notes("de"), "Fixes");

    // This is the running program's own version, so it does not count as another one. Missing
    // notes are no error and leave the fields empty.
    const UpdateDescription bare =
        UpdateDescription::parse("<x><version>TUNAVOX_5.0.2</version></x>");
    EXPECT_FALSE(bare.isOtherVersion());
    EXPECT_TRUE(bare.ru.isEmpty());
    // Text that is not well-formed XML, the empty text included, is reported by an exception
    // rather than by an empty description.
    EXPECT_THROW(UpdateDescription::parse("<x><version>1</x>"), UpdateError);
    EXPECT_THROW(UpdateDescription::parse(""), UpdateError);
}

// The controls are written as character references, so they come into being only when the XML is
// read; stripping must work on the decoded text. The reference to U+0418 is an ordinary letter and
// has to survive.
TEST(UpdateDescriptionTest, VersionAndNotesLoseTheirBidirectionalControls) {
    const UpdateDescription description = UpdateDescription::parse(
        "<u><version>TUNAVOX_5.0.4&#x202E;</version><ru>&#x2067;&#x0418;</ru>"
        "<en>c&#x202E;evil.exe</en></u>");
    EXPECT_EQ(description.version, "TUNAVOX_5.0.4");
    EXPECT_EQ(description.ru, QString::fromUtf8("И"));
    EXPECT_EQ(description.en, "cevil.exe");
}

// Versions are compared as exact texts, not by rank: an older number, a missing prefix, a trailing
// space and an empty text all count as another version.
TEST(UpdateDescriptionTest, AnyOtherVersionTextIsNew) {
    for (const char* version : {"TUNAVOX_5.0.1", "TUNAVOX_5.0.3", "5.0.2", "TUNAVOX_5.0.2 ", ""}) {
        UpdateDescription description;
        description.version = QString::fromLatin1(version);
        EXPECT_TRUE(description.isOtherVersion()) << version;
    }
}

// One megabyte is 1048576 bytes. 5767168 gives 5.5; 524288 gives 0.5, written ".5"; a whole number
// has no decimals; and 1153434 gives 1.1000004, which is cut to "1.1".
TEST(UpdateDescriptionTest, SizeInMegabytesWithoutALeadingZero) {
    const std::pair<qint64, const char*> cases[] = {{5767168, "5.5 MB"},
                                                    {524288, ".5 MB"},
                                                    {12 * 1048576, "12 MB"},
                                                    {1048576 + 104858, "1.1 MB"}};
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(installerSizeText(bytes), QString::fromLatin1(text)) << bytes;
    }
}

// Each negative case alters one thing from the passing one: the file grows by a byte, the
// signature comes from another key, loses its last byte or is absent, the key is empty or
// unreadable. The answer must be a plain false each time.
TEST(CodeSignatureTest, OnlyThePublishersSignatureOverTheWholeFileVerifies) {
    const Publisher publisher, stranger;
    const QByteArray installer = "#!/bin/sh\necho installed\n";
    const QByteArray signature = publisher.sign(installer);
    EXPECT_TRUE(platform::verifyEd25519(installer, signature, publisher.publicKey()));
    EXPECT_FALSE(platform::verifyEd25519(installer + " ", signature, publisher.publicKey()));
    EXPECT_FALSE(
        platform::verifyEd25519(installer, stranger.sign(installer), publisher.publicKey()));
    EXPECT_FALSE(platform::verifyEd25519(installer, signature.left(63), publisher.publicKey()));
    EXPECT_FALSE(platform::verifyEd25519(installer, {}, publisher.publicKey()));
    EXPECT_FALSE(platform::verifyEd25519(installer, signature, ""));
    EXPECT_FALSE(platform::verifyEd25519(installer, signature, "not base64 !"));
}

// The update window with a web server on 127.0.0.1 serving the description, the installer (a
// harmless script that leaves a marker file) and its signature.
class TfUpdateTest : public ::testing::Test {
protected:
    // The routes are registered before the server starts, and the window is created last, when the
    // stored addresses, the configuration and the language are in place.
    TfUpdateTest() {
        server.get(TCheckUpdate::kDescriptionPath,
                   [this](const httplib::Request&, httplib::Response& response) {
                       response.set_content(description.get().toStdString(), "text/xml");
                   });
        server.get(TCheckUpdate::kInstallerPath, [this](const httplib::Request& request,
                                                        httplib::Response& response) {
            // One route answers both requests: HEAD tells the window the size during a check, GET
            // delivers the file during a download. The two switches let a test fail either without
            // touching the other.
            const bool head = request.method == "HEAD";
            if ((head && !sizeKnown.get()) || (!head && !installerServed.get())) {
                response.status = 500;
                return;
            }
            response.set_content(installer.get().toStdString(), "application/octet-stream");
        });
        server.get(std::string(TCheckUpdate::kInstallerPath) + ".sig",
                   [this](const httplib::Request&, httplib::Response& response) {
                       const QByteArray bytes = signature.get();
                       // An empty signature stands for a missing file, so a test can withdraw it
                       // with set({}).
                       if (bytes.isEmpty()) {
                           response.status = 404;
                           return;
                       }
                       response.set_content(bytes.toStdString(), "application/octet-stream");
                   });
        server.start();
        const auto services = platform::RegStore::forKey("Software\\Tunavox\\Services");
        services.writeText("web1", "http://" + server.host());
        // Nothing is expected to answer at the second address, so a test can cut the window off
        // completely by changing "web1" alone.
        services.writeText("web2", "http://127.0.0.1:1");
        // The window verifies downloads with the key stored here, which makes this test's
        // publisher the accepted one.
        services.writeText("signkey", publisher.publicKey());
        // The signature covers these exact bytes, so the installer is set first. A test that
        // changes the installer and wants it to start has to sign it again.
        installer.set("#!/bin/sh\necho started > '" + marker().toUtf8() + "'\n");
        signature.set(publisher.sign(installer.get()));
        config = std::make_unique<TRConfig>();
        RConfig = config.get();
        MyLang = &lang;
        Notifier::setMessageBox([this](const QString& text) { messages << text; });
        window = std::make_unique<TfUpdate>(nullptr, nullptr);
        // Questions are recorded and answered with yes, so no dialog blocks the test.
        window->setQuestion([this](const QString& question) {
            questions << question;
            return true;
        });
        // Counts the request to close the program instead of ending the test process.
        window->setProgramCloser([this] { ++programClosed; });
    }

    // The window is removed before the message hook and the global pointers, as it may use them
    // until it is gone.
    ~TfUpdateTest() override {
        window.reset();
        Notifier::setMessageBox({});
        MyLang = nullptr;
        RConfig = nullptr;
    }

    QString marker() const { return home.root() + "/installer-ran"; }

    // Changes only what the server offers; the window learns of it at the next check(). The notes
    // differ by language so that a test can tell which were chosen.
    void publish(const char* version) {
        description.set(QByteArray("<?xml version=\"1.0\"?><update><version>") + version +
                        "</version><ru>Русские заметки</ru><en>English notes</en></update>");
    }

    // One check, until its answer has reached the window.
    void check(bool manual) {
        window->checkversionVX(manual);
        ASSERT_TRUE(waitFor([this] { return window->workersRunning() == 0; }));
        // Delivers the workers' results, which may still be queued for this thread after the last
        // worker has finished.
        QCoreApplication::processEvents();
    }

    // Returns after a failed download as well as a good one; the caller tells them apart by the
    // messages and by the control shown at the bottom.
    void download() {
        window->btndownloadClick();
        ASSERT_TRUE(waitFor([this] { return window->workersRunning() == 0; }));
        QCoreApplication::processEvents();
    }

    // The three controls share one place, so exactly one may be shown, and it must be the given
    // one. isVisibleTo() asks about the control relative to the window, so the answer also holds
    // while the window itself is hidden.
    bool bottomShows(QWidget* control) const {
        int shown = 0;
        for (QWidget* c :
             {static_cast<QWidget*>(window->btndownload), static_cast<QWidget*>(window->BtnSetup),
              static_cast<QWidget*>(window->ProgressBar1)}) {
            shown += c->isVisibleTo(window.get()) ? 1 : 0;
        }
        return shown == 1 && control->isVisibleTo(window.get());
    }

    // The guarded values are declared before the server and so outlive it, since its handlers read
    // them.
    TempHome home;
    Publisher publisher;
    Guarded<QByteArray> description, installer, signature;
    Guarded<bool> installerServed{true};
    Guarded<bool> sizeKnown{true};
    LoopbackServer server;
    std::unique_ptr<TRConfig> config;
    TMyLang lang{"en"};
    QStringList messages, questions;
    int programClosed = 0;
    std::unique_ptr<TfUpdate> window;
};

// A true "updateVision" means that the start-up check is switched off. The automatic check leaves
// no trace when the version is the same; the manual one asks, and the yes given by the fixture
// sets the value back to false.
TEST_F(TfUpdateTest, TheSameVersionIsSilentOnTheStartUpCheckAndAsksOnAManualOne) {
    publish("TUNAVOX_5.0.2");
    config->writeboolean("updateVision", true);
    check(false);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(questions.isEmpty());

    check(true);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(questions, QStringList({lang.gs("update_actual")}));
    // The default is the opposite of what is expected, so a value that was never stored would fail
    // here.
    EXPECT_FALSE(config->ReadBoolean("updateVision", true));  // the start-up check runs again
}

// 5.0.1 is lower than the running version and still opens the window, because any difference
// counts. The window was built in English, so setTexts() is needed after the language changes.
TEST_F(TfUpdateTest, AnotherVersionOpensTheWindowInTheActiveLanguage) {
    for (const char* language : {"en", "ru"}) {
        lang.changelang(language);
        window->setTexts();
        publish("TUNAVOX_5.0.1");
        installer.set(QByteArray(524288, 'x'));
        check(false);
        ASSERT_TRUE(window->isVisible()) << language;
        EXPECT_EQ(window->lcontent->text(), lang.gs("update_version") + " TUNAVOX_5.0.1");
        EXPECT_EQ(window->mcontent->toPlainText(),
                  QString::fromUtf8(language == QLatin1String("ru") ? "Русские заметки"
                                                                    : "English notes"));
        EXPECT_EQ(window->lStatus->text(), ".5 MB");
        EXPECT_TRUE(bottomShows(window->btndownload));
        // Hidden again so that the next round proves its own check opened the window.
        window->hide();
    }
    // Russian is still active after the loop, so this pins the actual wording and not just the
    // lookup used above.
    EXPECT_EQ(lang.gs("update_version") + " TUNAVOX_5.0.1",
              QString::fromUtf8("Вышла новая версия TUNAVOX_5.0.1"));
}

// Even a manual check stays quiet when it cannot be completed. First the size request fails
// although the description is served.
TEST_F(TfUpdateTest, NoDescriptionOrNoSizeShowsNothing) {
    publish("TUNAVOX_5.0.3");
    sizeKnown.set(false);
    check(true);
    EXPECT_FALSE(window->isVisible());

    platform::RegStore::forKey("Software\\Tunavox\\Services")
        .writeText("web1", "http://127.0.0.1:1");
    // The size is available again, so the unreachable description is the only cause left in this
    // half.
    sizeKnown.set(true);
    check(true);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(TfUpdateTest, AFailedDownloadGivesTheDownloadButtonBack) {
    publish("TUNAVOX_5.0.3");
    check(false);
    // Set after the check, and it affects GET only, so the window is already open and knows the
    // size when the download fails.
    installerServed.set(false);
    download();
    EXPECT_EQ(messages, QStringList({lang.gs("update_faill")}));
    EXPECT_TRUE(bottomShows(window->btndownload));

    // The second attempt needs no new check. On success the setup button takes the place of the
    // download button, and the progress bar's range is the file's size in bytes.
    installerServed.set(true);
    download();
    EXPECT_TRUE(bottomShows(window->BtnSetup));
    EXPECT_EQ(window->ProgressBar1->maximum(), installer.get().size());
}

TEST_F(TfUpdateTest, AGoodSignatureStartsTheInstallerAndClosesTheProgram) {
    // A file left by an earlier download lies where the new one will go. Its script writes no
    // marker, so the marker can only come from the new installer.
    QFile earlier(home.dataDir() + "Setup.exe");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("#!/bin/sh\necho old > /dev/null\n");
    earlier.close();
    publish("TUNAVOX_5.0.3");
    check(false);
    download();
    window->BtnSetupClick();
    // The installer runs as a process of its own, so its marker may appear some time after the
    // click has returned.
    EXPECT_TRUE(waitFor([this] { return QFile::exists(marker()); }));
    EXPECT_EQ(programClosed, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(messages.isEmpty());
    QFile started(home.dataDir() + "Setup.exe");
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    // The old file must be replaced completely, with no remains of its content.
    EXPECT_EQ(started.readAll(), installer.get());
}

TEST_F(TfUpdateTest, ABadOrMissingSignatureNeverStartsTheInstaller) {
    const Publisher stranger;
    publish("TUNAVOX_5.0.3");
    check(false);
    QStringList started;
    // Records instead of starting, so an installer wrongly let through would show up in the list
    // without being run.
    window->setStarter([&started](const QString& program) {
        started << program;
        return true;
    });

    // The file itself is fine, but the signature comes from another key. The download goes
    // through, and the refusal comes only when setup is clicked.
    signature.set(stranger.sign(installer.get()));
    download();
    window->BtnSetupClick();
    EXPECT_EQ(messages, QStringList({lang.gs("update_faill")}));

    signature.set({});
    download();
    EXPECT_EQ(messages.size(), 2);  // a download without its signature has failed
    EXPECT_TRUE(bottomShows(window->btndownload));
    window->BtnSetupClick();  // nothing waiting, and the earlier installer still does not verify

    // The count went from 1 after the foreign signature to 2 after the missing one, and the last
    // click adds two more, all with the same text.
    EXPECT_EQ(messages.size(), 4);
    EXPECT_EQ(messages.count(lang.gs("update_faill")), 4);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(programClosed, 0);
    EXPECT_FALSE(QFile::exists(marker()));
}

// Ticking the box and closing the window stores true in "updateVision". Reading it with false as
// the default makes sure that the value was really written.
TEST_F(TfUpdateTest, ClosingWithDoNotShowTurnsTheStartUpCheckOff) {
    publish("TUNAVOX_5.0.3");
    check(false);
    ASSERT_TRUE(window->isVisible());
    window->hidebox->setChecked(true);
    window->bclose->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(config->ReadBoolean("updateVision", false));
}

}  // namespace
