/*
 * Drives the minisign program for tests. The constructor makes a key pair without a password in a
 * temporary folder, and the signing methods reuse its secret key. Each run of the program that
 * fails, times out or crashes throws an exception carrying its error output. SignBytes and
 * SignUpdateFile build on SignFile.
 */
#include "MinisignTool.h"

#include "TestFiles.h"

#include <QProcess>
#include <QStringList>
#include <stdexcept>

namespace {
void RunMinisign(const QStringList& arguments)
{
    QProcess minisign;
    // Input comes from the null device, so the program can never wait on the test's own input.
    minisign.setStandardInputFile(QProcess::nullDevice());
    minisign.start(QStringLiteral("minisign"), arguments);
    if (!minisign.waitForFinished(30000) || minisign.exitStatus() != QProcess::NormalExit || minisign.exitCode() != 0)
        throw std::runtime_error("minisign " + arguments.join(' ').toStdString() + " failed: "
                                 + minisign.readAllStandardError().toStdString());
}
}

QString VersionAfterRunning()
{
    QStringList numbers = QStringLiteral(PEERGLOW_VERSION).split('.');
    // Raises only the last number: "1.4.9" becomes "1.4.10".
    numbers.last() = QString::number(numbers.last().toInt() + 1);
    return numbers.join('.');
}

TMinisignTool::TMinisignTool()
{
    const QString pub = FDir.filePath("key.pub");
    RunMinisign({"-G", "-W", "-p", pub, "-s", FDir.filePath("key.sec")});
    // The public key file's second line holds the base64 key; if the file cannot be read,
    // "(missing)" has no second line and the key is empty.
    FPublicKey = QString::fromLatin1(ReadTestFile(pub).split('\n').value(1).trimmed());
}

QByteArray TMinisignTool::SignFile(const QString& path, const QString& trustedComment, bool legacy) const
{
    // Every signature goes to the same file, so each call reads its result back before the next
    // one overwrites it.
    const QString signature = FDir.filePath("last.minisig");
    QStringList arguments {"-S", "-s", FDir.filePath("key.sec"), "-m", path, "-x", signature, "-t", trustedComment};
    if (legacy)
        arguments << "-l";
    RunMinisign(arguments);
    return ReadTestFile(signature);
}

QByteArray TMinisignTool::SignBytes(const QByteArray& body, const QString& trustedComment) const
{
    const QString path = FDir.filePath("body");
    if (!WriteTestFile(path, body))
        throw std::runtime_error("cannot write " + path.toStdString());
    return SignFile(path, trustedComment);
}

void TMinisignTool::SignUpdateFile(const QString& path, const QString& version, const QString& line) const
{
    const QByteArray signature = SignFile(path, "peerglow " + version + " " + line);
    if (!WriteTestFile(path + ".minisig", signature))
        throw std::runtime_error("cannot write the signature of " + path.toStdString());
}
