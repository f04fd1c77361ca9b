#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// The running program's version with its last number one higher: the smallest newer one.
QString VersionAfterRunning();

// A minisign key pair of the test's own, made and used by the minisign program, as the maker's
// release steps use it.
class TMinisignTool {
public:
    TMinisignTool();

    // The public key's base64 line, as [Deployment] UpdatePublicKey takes it.
    QString PublicKey() const { return FPublicKey; }
    // The .minisig text for the file, with that trusted comment; legacy: the old form, which signs
    // the file itself instead of its hash.
    QByteArray SignFile(const QString& path, const QString& trustedComment, bool legacy = false) const;
    QByteArray SignBytes(const QByteArray& body, const QString& trustedComment) const;
    // Writes "<path>.minisig" as an update's file signed for that version and file line.
    void SignUpdateFile(const QString& path, const QString& version, const QString& line) const;

private:
    QTemporaryDir FDir;
    QString FPublicKey;
};
