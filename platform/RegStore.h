#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace platform {

// A read or write of the store that failed: a value of the other type than asked for, a line
// that cannot be taken as the asked type, or a file that cannot be read or replaced.
class RegError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One value to write: a 32-bit value or a text.
struct RegValue {
    QString name;
    std::variant<uint32_t, QString> value;
};

// Typed value store in place of the registry: one key is one UTF-8 text file, one value a line:
//   "name"=dword:0000012c      32-bit value, 8 lower-case hex digits (signed: two's complement)
//   "name"="text"              text with \\, \" and \n escaped
// Every call opens the file, does its one operation and closes it, so no handle survives a call
// and any thread may use it. A write replaces the file atomically (temporary file, flush, rename):
// a crash or kill at any moment leaves either the old or the new file. Each write goes through a
// temporary file of its own, created exclusively, and flushes the folder after the rename. Lines
// the store cannot parse are kept as they are when the file is rewritten. Value names match
// case-insensitively, as registry value names do. Writers are serialised (a mutex, and a lock on
// the folder against other processes), so concurrent writes never lose each other's values.
class RegStore {
public:
    // The file of a key path such as "Software\\Tunavox\\TVX": <config home>/Tunavox/TVX.reg,
    // where <config home> is $XDG_CONFIG_HOME or ~/.config.
    static RegStore forKey(const QString& keyPath);
    static QString configFolder();  // <config home>/Tunavox

    explicit RegStore(QString filePath);
    const QString& filePath() const { return path_; }

    // Missing file or missing value: nullopt. A value of the other type: RegError.
    std::optional<uint32_t> readDword(const QString& name) const;
    std::optional<int32_t> readInteger(const QString& name) const;
    std::optional<QString> readText(const QString& name) const;

    // Creates the folder and the file when missing. I/O failure: RegError.
    void writeDword(const QString& name, uint32_t value) const;
    void writeInteger(const QString& name, int32_t value) const;
    void writeText(const QString& name, const QString& value) const;
    // Writes every value in one rewrite of the file, in order (a later value of the same name
    // wins). I/O failure: RegError, and the file keeps all its old values.
    void writeValues(const std::vector<RegValue>& values) const;

    // Removes the value if present (used by tests and tools; the program never deletes values).
    void remove(const QString& name) const;

private:
    QString path_;
};

}  // namespace platform
