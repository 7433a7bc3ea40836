#include "platform/RegStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

enum class ValueKind { Dword, Text, Malformed };

// One line of a store file. Lines without a readable name are kept only as raw text.
struct Line {
    QByteArray raw;
    std::optional<QString> name;
    ValueKind kind = ValueKind::Malformed;
    uint32_t dword = 0;
    QString text;
};

QByteArray escaped(const QString& text) {
    QByteArray out;
    for (const char c : text.toUtf8()) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Reads a quoted, escaped text starting at `pos` (on the opening quote); on success `pos` is
// left just past the closing quote.
std::optional<QString> unquote(const QByteArray& line, qsizetype& pos) {
    if (pos >= line.size() || line[pos] != '"') {
        return std::nullopt;
    }
    QByteArray out;
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            pos = i + 1;
            return QString::fromUtf8(out);
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == line.size()) {
            return std::nullopt;
        }
        switch (line[i]) {
            case '\\':
                out += '\\';
                break;
            case '"':
                out += '"';
                break;
            case 'n':
                out += '\n';
                break;
            default:
                return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<uint32_t> parseDword(const QByteArray& digits) {
    const bool allHex = std::all_of(digits.begin(), digits.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c));
    });
    if (digits.size() != 8 || !allHex) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(digits.toULong(nullptr, 16));
}

// A line edited on Windows may end with "\r": it is read as if it did not, and kept as it is.
Line parseLine(const QByteArray& raw) {
    Line line{raw, std::nullopt, ValueKind::Malformed, 0, {}};
    const QByteArray content = raw.endsWith('\r') ? raw.chopped(1) : raw;
    qsizetype pos = 0;
    line.name = unquote(content, pos);
    if (!line.name || pos >= content.size() || content[pos] != '=') {
        line.name.reset();
        return line;
    }
    const QByteArray value = content.mid(pos + 1);
    static const QByteArray dwordPrefix = "dword:";
    if (value.startsWith(dwordPrefix)) {
        if (const auto number = parseDword(value.mid(dwordPrefix.size()))) {
            line.kind = ValueKind::Dword;
            line.dword = *number;
        }
        return line;
    }
    qsizetype textPos = 0;
    if (auto text = unquote(value, textPos); text && textPos == value.size()) {
        line.kind = ValueKind::Text;
        line.text = *text;
    }
    return line;
}

// Registry value names are case-insensitive; the store follows that.
bool sameName(const Line& line, const QString& name) {
    return line.name && line.name->compare(name, Qt::CaseInsensitive) == 0;
}

QByteArray dwordLine(const QString& name, uint32_t value) {
    return '"' + escaped(name) + "\"=dword:" + QByteArray::number(value, 16).rightJustified(8, '0');
}

QByteArray textLine(const QString& name, const QString& value) {
    return '"' + escaped(name) + "\"=\"" + escaped(value) + '"';
}

QString configHome() {
    const QString fromEnv = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!fromEnv.isEmpty() && QDir::isAbsolutePath(fromEnv)) {
        return fromEnv;
    }
    return QDir::homePath() + "/.config";
}

[[noreturn]] void fail(const QString& what, const QString& path) {
    throw RegError(QStringLiteral("%1 %2: %3")
                       .arg(what, path, QString::fromLocal8Bit(strerror(errno)))
                       .toStdString());
}

// The whole file as lines; a missing file is an empty store.
std::optional<QList<Line>> readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists()) {
            return std::nullopt;
        }
        throw RegError(
            QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    }
    QByteArray content = file.readAll();
    if (content.endsWith('\n')) {
        content.chop(1);
    }
    QList<Line> lines;
    if (content.isEmpty()) {
        return lines;
    }
    for (const QByteArray& raw : content.split('\n')) {
        lines.append(parseLine(raw));
    }
    return lines;
}

const Line* findValue(const QList<Line>& lines, const QString& name) {
    for (const Line& line : lines) {
        if (sameName(line, name)) {
            return &line;
        }
    }
    return nullptr;
}

// The value line of `name`, or nothing when the file or the value is missing. Throws when the
// value exists with another type than `kind`.
std::optional<Line> readValue(const QString& path, const QString& name, ValueKind kind) {
    const auto lines = readLines(path);
    const Line* line = lines ? findValue(*lines, name) : nullptr;
    if (line == nullptr) {
        return std::nullopt;
    }
    if (line->kind != kind) {
        const char* wanted = kind == ValueKind::Dword ? "an integer" : "a text";
        throw RegError(
            QStringLiteral("Value \"%1\" in %2 is not %3").arg(name, path, wanted).toStdString());
    }
    return *line;
}

// Closes a descriptor when leaving scope (also on exceptions).
class FdGuard {
public:
    explicit FdGuard(int fd) : fd_(fd) {}
    ~FdGuard() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

void writeAll(int fd, const QByteArray& data, const QString& path) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            fail("Cannot write", path);
        }
        done += n;
    }
}

// Puts `content` in place of `path`: a temporary file of its own beside it (created exclusively,
// so no link planted there is followed and no other writer's file is reused) is written and
// flushed to disk, renamed over the old file, and the rename itself is flushed through the
// folder. Readers and crashes see either the old or the new file.
void replaceFile(const QString& path, const QByteArray& content, int folderFd) {
    QByteArray nativeTemp = QFile::encodeName(path) + ".XXXXXX";
    const QString tempPath = QFile::decodeName(nativeTemp);
    FdGuard fd(::mkostemp(nativeTemp.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        fail("Cannot create", tempPath);
    }
    try {
        writeAll(fd.get(), content, tempPath);
        if (::fsync(fd.get()) != 0) {
            fail("Cannot flush", tempPath);
        }
        if (::rename(nativeTemp.constData(), QFile::encodeName(path).constData()) != 0) {
            fail("Cannot replace", path);
        }
    } catch (...) {
        ::unlink(nativeTemp.constData());
        throw;
    }
    if (::fsync(folderFd) != 0) {
        fail("Cannot flush", QFileInfo(path).absolutePath());
    }
}

// Threads of this process take the mutex; other processes are kept out by a lock on the folder.
std::mutex& writeMutex() {
    static std::mutex mutex;
    return mutex;
}

// Reads the lines, lets `change` edit them, and replaces the file with the result, while holding
// the locks so that concurrent writers never lose each other's values.
template <typename Change>
void rewrite(const QString& path, Change change) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw RegError(QStringLiteral("Cannot create the folder %1").arg(folder).toStdString());
    }
    std::lock_guard<std::mutex> inProcess(writeMutex());
    FdGuard folderFd(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.get() < 0 || ::flock(folderFd.get(), LOCK_EX) != 0) {
        fail("Cannot lock", folder);
    }
    QList<Line> lines = readLines(path).value_or(QList<Line>{});
    change(lines);
    QByteArray content;
    for (const Line& line : lines) {
        content += line.raw + '\n';
    }
    replaceFile(path, content, folderFd.get());
}

// Replaces the first line of `name` with `newLine` (or appends it) and drops later duplicates.
void putLine(QList<Line>& lines, const QString& name, const QByteArray& newLine) {
    bool placed = false;
    for (qsizetype i = 0; i < lines.size();) {
        if (!sameName(lines[i], name)) {
            ++i;
        } else if (!placed) {
            lines[i] = parseLine(newLine);
            placed = true;
            ++i;
        } else {
            lines.removeAt(i);
        }
    }
    if (!placed) {
        lines.append(parseLine(newLine));
    }
}

QByteArray lineOf(const RegValue& value) {
    if (const auto* number = std::get_if<uint32_t>(&value.value)) {
        return dwordLine(value.name, *number);
    }
    return textLine(value.name, std::get<QString>(value.value));
}

}  // namespace

RegStore RegStore::forKey(const QString& keyPath) {
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    const QStringList parts = keyPath.split(separators, Qt::SkipEmptyParts);
    const QString last = parts.isEmpty() ? QStringLiteral("Default") : parts.last();
    return RegStore(configFolder() + '/' + last + ".reg");
}

QString RegStore::configFolder() {
    return configHome() + "/Tunavox";
}

RegStore::RegStore(QString filePath) : path_(std::move(filePath)) {}

std::optional<uint32_t> RegStore::readDword(const QString& name) const {
    const auto line = readValue(path_, name, ValueKind::Dword);
    return line ? std::optional<uint32_t>(line->dword) : std::nullopt;
}

std::optional<int32_t> RegStore::readInteger(const QString& name) const {
    const auto value = readDword(name);
    return value ? std::optional<int32_t>(static_cast<int32_t>(*value)) : std::nullopt;
}

std::optional<QString> RegStore::readText(const QString& name) const {
    const auto line = readValue(path_, name, ValueKind::Text);
    return line ? std::optional<QString>(line->text) : std::nullopt;
}

void RegStore::writeDword(const QString& name, uint32_t value) const {
    writeValues({{name, value}});
}

void RegStore::writeInteger(const QString& name, int32_t value) const {
    writeDword(name, static_cast<uint32_t>(value));
}

void RegStore::writeText(const QString& name, const QString& value) const {
    writeValues({{name, value}});
}

void RegStore::writeValues(const std::vector<RegValue>& values) const {
    rewrite(path_, [&](QList<Line>& lines) {
        for (const RegValue& value : values) {
            putLine(lines, value.name, lineOf(value));
        }
    });
}

void RegStore::remove(const QString& name) const {
    if (!QFileInfo::exists(path_)) {
        return;
    }
    rewrite(path_, [&](QList<Line>& lines) {
        lines.removeIf([&](const Line& line) { return sameName(line, name); });
    });
}

}  // namespace platform
