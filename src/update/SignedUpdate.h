#pragma once

#include <QString>
#include <QStringList>

// Each file of an update waits beside its signature, "<file>.minisig", which is never installed.
inline const QString SignatureSuffix = QStringLiteral(".minisig");

// Why the files of an update under dir may not be installed; empty when they may. They may when
// the key is a minisign public key and each file is signed by it, its trusted comment reads
// "peerglow <version> <file line>" with its own line, every file names the same version and that
// version is newer than the running one. The texts are for the user.
QString RefusalOfUpdate(const QString& dir, const QStringList& files, const QString& publicKey,
                        const QString& runningVersion);
// The files waiting under dir, "/" between directories, without their signatures.
QStringList WaitingUpdateFiles(const QString& dir);
// Empties dir; it stays. Nothing is reported.
void ClearUpdates(const QString& dir);
// Removes the signatures under dir, once they have been checked.
void RemoveSignatures(const QString& dir);
// True when both are versions of four numbers and the first is the greater, number by number.
bool IsNewerVersion(const QString& version, const QString& than);
