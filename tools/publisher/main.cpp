// tvx-publish: turns the per-language station lists into the password-protected archives that
// the catalogue server serves and the player downloads and unpacks with libArclet.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <optional>
#include <stdexcept>

#include "tools/publisher/CatalogueCheck.h"
#include "tools/publisher/ZipWriter.h"

namespace {

// The name of the one entry of each archive; the player reads whatever entry comes first.
const QString kEntryName = QStringLiteral("list.json");

// `input` comes from the command line and `json` stays empty until load() fills it, so load() must
// succeed before publish() is called.
struct Language {
    const char* option;  // also the id in the archive's path
    QString input;
    QByteArray json;
};

// Errors go to stderr, leaving stdout to the paths of finished archives.
void fail(const QString& message) {
    std::fprintf(stderr, "tvx-publish: %s\n", qPrintable(message));
}

// Must run before the parser processes the arguments, since an undeclared option is an error. An
// option given a value name takes a value; "aes256" has none and is a plain flag.
void describe(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "Builds the catalogue archives of the service kit:\n"
        "  OUT/list/list_ru/list_ru.zip from --ru and OUT/list/list_en/list_en.zip from --en,\n"
        "each holding the station list unchanged as \"list.json\", encrypted with the password.\n"
        "Each list must be a JSON object with \"genres\", \"subgenres\", \"countries\",\n"
        "\"genres_subgenres\" and \"stations\"; nothing is written when a list is not.\n\n"
        "The password has no default here: it must match the player's archive password, the\n"
        "setting \"zippass\" of the key Software\\Tunavox\\Services, whose built-in value is\n"
        "46028170634062. Prefer --password-file: a password on the command line is visible\n"
        "to other users of the machine."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("password"), QStringLiteral("Archive password."), QStringLiteral("P")},
        {QStringLiteral("password-file"),
         QStringLiteral("Read the archive password from the first line of FILE."),
         QStringLiteral("FILE")},
        {QStringLiteral("aes256"),
         QStringLiteral("Encrypt with WinZip AES-256 instead of traditional zip encryption.")},
        {QStringLiteral("out"), QStringLiteral("Folder served by the catalogue server."),
         QStringLiteral("DIR")},
        {QStringLiteral("ru"), QStringLiteral("Russian station list (JSON)."),
         QStringLiteral("FILE")},
        {QStringLiteral("en"), QStringLiteral("English station list (JSON)."),
         QStringLiteral("FILE")},
    });
}

// An empty optional means that the reason has already been printed, so the caller just exits. When
// both options are given, the file wins.
std::optional<QByteArray> password(const QCommandLineParser& parser) {
    QByteArray secret;
    if (parser.isSet(QStringLiteral("password-file"))) {
        QFile file(parser.value(QStringLiteral("password-file")));
        if (!file.open(QIODevice::ReadOnly)) {
            fail(QStringLiteral("cannot read the password file: %1").arg(file.errorString()));
            return std::nullopt;
        }
        // Trimming drops the line ending together with blanks at both ends, so " abc \n" yields
        // "abc". A password from the command line is not trimmed.
        secret = file.readLine().trimmed();
    } else {
        secret = parser.value(QStringLiteral("password")).toUtf8();
    }
    // One test covers several cases: neither option given, an empty file, a blank first line or an
    // empty value.
    if (secret.isEmpty()) {
        fail(QStringLiteral("an archive password is required (--password or --password-file)"));
        return std::nullopt;
    }
    return secret;
}

// Keeps the bytes exactly as read, because publish() stores them unchanged; the check only looks
// at them.
bool load(Language& language) {
    QFile file(language.input);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("%1: %2").arg(language.input, file.errorString()));
        return false;
    }
    language.json = file.readAll();
    if (const QString problem = CatalogueCheck::problem(language.json); !problem.isEmpty()) {
        fail(QStringLiteral("%1: %2").arg(language.input, problem));
        return false;
    }
    return true;
}

// With `outDir` "site" and the option "en", the archive is site/list/list_en/list_en.zip.
bool publish(const Language& language, const QString& outDir, const QByteArray& secret,
             ZipCipher cipher) {
    const QString id = QLatin1String(language.option);
    const QString folder = QStringLiteral("%1/list/list_%2").arg(outDir, id);
    const QString archive = QStringLiteral("%1/list_%2.zip").arg(folder, id);
    // mkpath creates missing parent folders and also succeeds when the folder already exists, so
    // publishing again works.
    if (!QDir().mkpath(folder)) {
        fail(QStringLiteral("cannot create %1").arg(folder));
        return false;
    }
    // ZipWriter reports failure by throwing; here that becomes a message and a false result, so
    // main() deals with return values alone.
    try {
        ZipWriter::write(archive, {{kEntryName, language.json}}, secret, cipher);
    } catch (const std::exception& error) {
        fail(QStringLiteral("%1: %2").arg(archive, QString::fromLocal8Bit(error.what())));
        return false;
    }
    // Printed only once the archive has its final name.
    std::printf("%s\n", qPrintable(QDir::toNativeSeparators(archive)));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tvx-publish"));
    QCommandLineParser parser;
    describe(parser);
    // Prints the help or a parse error and ends the process by itself in those cases, so the code
    // below sees declared options only.
    parser.process(app);

    const QString outDir = parser.value(QStringLiteral("out"));
    QList<Language> languages;
    // The order is always ru, then en, whatever the command line says. The option names are string
    // literals, so Language can keep the bare pointer.
    for (const char* option : {"ru", "en"}) {
        if (parser.isSet(QLatin1String(option))) {
            languages.append({option, parser.value(QLatin1String(option)), {}});
        }
    }
    // Exit code 2 stands for wrong usage or an unusable password, 1 for a list or an archive that
    // failed, and 0 for success.
    if (outDir.isEmpty() || languages.isEmpty()) {
        fail(QStringLiteral("--out and at least one of --ru and --en are required (see --help)"));
        return 2;
    }
    const std::optional<QByteArray> secret = password(parser);
    if (!secret) {
        return 2;
    }
    // Every list is checked before anything is written, so a bad list publishes nothing.
    for (Language& language : languages) {
        if (!load(language)) {
            return 1;
        }
    }
    const ZipCipher cipher =
        parser.isSet(QStringLiteral("aes256")) ? ZipCipher::Aes256 : ZipCipher::ZipCrypto;
    // Publishing stops at the first failure without undoing earlier work: if ru is written and en
    // fails, the new ru archive stays.
    for (const Language& language : languages) {
        if (!publish(language, outDir, *secret, cipher)) {
            return 1;
        }
    }
    return 0;
}
