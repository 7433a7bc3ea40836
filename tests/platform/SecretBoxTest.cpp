/*
 * Checks that SecretBox turns a secret into Base64 text and back, and that unprotect returns
 * nothing for a value it cannot authenticate. The two calls are linked by a key file: protect
 * creates or replaces it when needed, while unprotect just reads it. Several tests therefore call
 * protect first, or tamper with the key file between the calls.
 */
#include "platform/SecretBox.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using platform::SecretBox;

namespace {

class SecretBoxTest : public ::testing::Test {
protected:
    TempHome home{false};
};

// The stored value with one byte of its decoded form changed.
QString flipByte(const QString& stored, qsizetype index) {
    QByteArray raw = QByteArray::fromBase64(stored.toLatin1());
    // A negative index counts from the end. Flipping one bit always changes the byte, and the
    // result is valid Base64 again, so a rejection must come from the content.
    raw[index < 0 ? raw.size() + index : index] ^= 0x01;
    return QString::fromLatin1(raw.toBase64());
}

}  // namespace

TEST_F(SecretBoxTest, ProtectedSecretsComeBackUnchanged) {
    const QStringList secrets = {"", "p", "proxy-pass", "пароль ✓", QString(2000, 'z')};
    for (const QString& secret : secrets) {
        const QString stored = SecretBox::protect(secret);
        EXPECT_EQ(SecretBox::unprotect(stored), secret) << secret.left(20).toStdString();
        // The size follows the UTF-8 bytes, not the characters: "proxy-pass" has 10 and gives 38.
        EXPECT_EQ(QByteArray::fromBase64(stored.toLatin1()).size(),
                  12 + secret.toUtf8().size() + 16);
    }
}

TEST_F(SecretBoxTest, StoredValueRevealsNothingAndDiffersEachTime) {
    const QString secret = "hunter2hunter2";
    const QString first = SecretBox::protect(secret);
    const QString second = SecretBox::protect(secret);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first.contains(secret));
    // Base64 would hide plain text from the check above, so the decoded bytes are searched too.
    EXPECT_FALSE(QByteArray::fromBase64(first.toLatin1()).contains(secret.toUtf8()));
}

TEST_F(SecretBoxTest, KeyFileIsCreatedOnFirstProtectReadableOnlyByTheUser) {
    EXPECT_EQ(SecretBox::unprotect(SecretBox::protect("x")), "x");
    QFileInfo key(SecretBox::keyFilePath());
    ASSERT_TRUE(key.exists());
    EXPECT_EQ(key.size(), 32);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(key.filePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SecretBoxTest, PlainTextAndGarbageAreNotProtectedValues) {
    // With a key in place, the failures below are due to the values and not to a missing key.
    SecretBox::protect("make the key");
    const QStringList notProtected = {
        "",     "plain password", "AAAA", "bm96OXYkn7TvcTMcuJTjig==", QString(64, 'A'),
        "%%%%", "пароль"};
    for (const QString& stored : notProtected) {
        EXPECT_EQ(SecretBox::unprotect(stored), std::nullopt) << stored.toStdString();
    }
}

TEST_F(SecretBoxTest, AnyChangedByteFailsAuthentication) {
    const QString stored = SecretBox::protect("proxy-pass");
    // In the 38 decoded bytes these are the first and last positions of the leading 12, the 10 as
    // long as the secret, and the final 16.
    for (const qsizetype index : {0, 11, 12, 21, -16, -1}) {
        EXPECT_EQ(SecretBox::unprotect(flipByte(stored, index)), std::nullopt) << index;
    }
}

TEST_F(SecretBoxTest, AValueProtectedWithAnotherKeyIsNotReadable) {
    const QString stored = SecretBox::protect("proxy-pass");
    ASSERT_TRUE(QFile::remove(SecretBox::keyFilePath()));
    EXPECT_EQ(SecretBox::unprotect(stored), std::nullopt);
    EXPECT_FALSE(QFile::exists(SecretBox::keyFilePath()));  // reading never makes a key
    SecretBox::protect("new key");
    // A different key now exists, which must fail just as the absent one did.
    EXPECT_EQ(SecretBox::unprotect(stored), std::nullopt);
}

TEST_F(SecretBoxTest, ADamagedKeyFileIsReplacedSoProtectingStillWorks) {
    QFile key(SecretBox::keyFilePath());
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write("short");
    // Closing flushes the five bytes to disk before protect looks at the file.
    key.close();
    const QString stored = SecretBox::protect("proxy-pass");
    EXPECT_EQ(SecretBox::unprotect(stored), "proxy-pass");
    EXPECT_EQ(QFileInfo(SecretBox::keyFilePath()).size(), 32);
}
