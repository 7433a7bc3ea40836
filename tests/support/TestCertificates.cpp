/*
 * Makes a short-lived certificate authority and a server certificate signed by it, by running the
 * openssl command in a temporary folder. The three runs build on each other's files, so the first
 * failure skips the rest and leaves ok_ false.
 */
#include "tests/support/TestCertificates.h"

#include <QFile>
#include <QProcess>

TestCertificates::TestCertificates() {
    QFile extensions(dir_.filePath("server.ext"));
    if (!dir_.isValid() || !extensions.open(QIODevice::WriteOnly)) {
        return;
    }
    // Clients that connect to an IP address look for it in subjectAltName, so the subject's name
    // alone would not match.
    extensions.write("basicConstraints=CA:FALSE\nsubjectAltName=IP:127.0.0.1\n");
    extensions.close();
    ok_ = openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                   "/CN=Tunavox Test CA", "-keyout", dir_.filePath("ca.key"), "-out", caFile()}) &&
          openssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=" + subjectName(),
                   "-keyout", keyFile(), "-out", dir_.filePath("server.csr")}) &&
          openssl({"x509", "-req", "-days", "2", "-in", dir_.filePath("server.csr"), "-CA",
                   caFile(), "-CAkey", dir_.filePath("ca.key"), "-CAcreateserial", "-extfile",
                   extensions.fileName(), "-out", certificateFile()});
}

bool TestCertificates::openssl(const QStringList& arguments) const {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start("openssl", arguments);
    // Also false when openssl could not be started or took over 60 s.
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}
