#pragma once

#include <QString>
#include <QTemporaryDir>

// A certificate authority made for one test process with the openssl command, and a server
// certificate it issued for 127.0.0.1. Nothing outside the process trusts it: a test hands
// caFile() to the code under test, which otherwise sees an unknown issuer.
class TestCertificates {
public:
    TestCertificates();

    bool ok() const { return ok_; }
    QString caFile() const { return dir_.filePath("ca.pem"); }
    QString certificateFile() const { return dir_.filePath("server.pem"); }
    QString keyFile() const { return dir_.filePath("server.key"); }
    // The name the server certificate was issued for.
    static QString subjectName() { return QStringLiteral("127.0.0.1"); }

private:
    bool openssl(const QStringList& arguments) const;

    QTemporaryDir dir_;
    bool ok_ = false;
};
