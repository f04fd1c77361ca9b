/*
 * Checks a downloaded update before it is installed, and manages the files in the update
 * directory. RefusalOfUpdate parses the key once. It then walks the file lines in order. For each
 * file it reads the neighbouring signature, verifies it, and takes a version from its trusted
 * comment. The first failure is returned as a translated user text. WaitingUpdateFiles supplies
 * the file list. ClearUpdates empties the directory after a refusal. RemoveSignatures deletes the
 * signature files once the check has passed, before the files are moved out.
 */
#include "SignedUpdate.h"

#include "Minisign.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QVersionNumber>

namespace {
// A larger signature file counts as unreadable before any parsing, so no more than this is ever
// read into memory.
constexpr qint64 SignatureSizeLimit = 4096;
// "Обновление отклонено: " and why.
QString Refused(const char* why)
{
    // The prefix and the reason are translated separately, each under the context its
    // QT_TRANSLATE_NOOP marked. Callers apply arg to the joined text, so the reason's placeholders
    // are filled after joining.
    return QCoreApplication::translate("SignedUpdate", "Обновление отклонено: ")
        + QCoreApplication::translate("SignedUpdate", why);
}

// The version a trusted comment gives the file line, or nothing when it names another file.
std::optional<QString> SignedVersion(const QByteArray& trustedComment, const QString& line)
{
    const QString comment = QString::fromUtf8(trustedComment);
    static const QRegularExpression form(QStringLiteral("^peerglow (\\S+) (.+)$"));
    const QRegularExpressionMatch match = form.match(comment);
    // The captured version is not checked for form here; IsNewerVersion rejects a malformed one
    // later.
    if (!match.hasMatch() || match.captured(2) != line)
        return std::nullopt;
    return match.captured(1);
}

std::optional<TMinisignSignature> ReadSignature(const QString& path)
{
    QFile file(path);
    // An open failure and an oversized file both yield nothing, just like a parse failure, so the
    // caller reports all three with one reason.
    if (!file.open(QIODevice::ReadOnly) || file.size() > SignatureSizeLimit)
        return std::nullopt;
    return ParseMinisignSignature(file.readAll());
}

// Why one file fails; empty when its signature holds and names it, with its version in version.
QString RefusalOfFile(const QString& dir, const QString& line, const TMinisignKey& key, QString& version)
{
    // dir already ends in "/" and line is relative with "/" between directories, so plain
    // concatenation gives the path.
    const QString path = dir + line;
    // A missing signature is told apart from an unreadable one only to give the user a clearer
    // reason.
    if (!QFile::exists(path + SignatureSuffix))
        return Refused(QT_TRANSLATE_NOOP("SignedUpdate", "у файла %1 нет подписи")).arg(line);
    const auto signature = ReadSignature(path + SignatureSuffix);
    if (!signature)
        return Refused(QT_TRANSLATE_NOOP("SignedUpdate", "подпись файла %1 не читается")).arg(line);
    // The trusted comment is trusted only after the check says Good, so the version it names is
    // read only past this switch.
    switch (VerifyMinisignFile(key, *signature, path)) {
    case TSignatureCheck::OtherKey:
        return Refused(QT_TRANSLATE_NOOP("SignedUpdate", "файл %1 подписан чужим ключом")).arg(line);
    case TSignatureCheck::Bad:
        return Refused(QT_TRANSLATE_NOOP("SignedUpdate", "подпись файла %1 не сходится с файлом")).arg(line);
    case TSignatureCheck::Good:
        break;
    }
    const auto signedVersion = SignedVersion(signature->TrustedComment, line);
    if (!signedVersion)
        return Refused(QT_TRANSLATE_NOOP("SignedUpdate", "подпись файла %1 дана другому файлу")).arg(line);
    // version is written only on success; on any refusal the caller's value stays as it was.
    version = *signedVersion;
    return {};
}

bool IsVersion(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{1,9}(\\.\\d{1,9}){3}$"));
    return form.match(text).hasMatch();
}

QString WithSlash(const QString& dir)
{
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}
}

bool IsNewerVersion(const QString& version, const QString& than)
{
    return IsVersion(version) && IsVersion(than)
        && QVersionNumber::compare(QVersionNumber::fromString(version), QVersionNumber::fromString(than)) > 0;
}

QString RefusalOfUpdate(const QString& dir, const QStringList& files, const QString& publicKey,
                        const QString& runningVersion)
{
    // With no key every update is refused; the checks are never skipped.
    if (publicKey.isEmpty())
        return QCoreApplication::translate("SignedUpdate",
                                           "В программе нет ключа для проверки обновлений: обновления не принимаются");
    const auto key = ParseMinisignKey(publicKey);
    if (!key)
        return QCoreApplication::translate("SignedUpdate",
                                           "Ключ для проверки обновлений испорчен: обновления не принимаются");
    // Without files the version would stay empty and fail later with a less helpful reason.
    if (files.isEmpty())
        return Refused(QT_TRANSLATE_NOOP("SignedUpdate", "в нём нет ни одного файла"));
    QString offered;
    for (const QString& line : files) {
        QString version;
        const QString refusal = RefusalOfFile(WithSlash(dir), line, *key, version);
        if (!refusal.isEmpty())
            return refusal;
        if (offered.isEmpty())
            offered = version;
        else if (version != offered)
            return Refused(QT_TRANSLATE_NOOP("SignedUpdate", "файл %1 из версии %2, остальные из версии %3"))
                .arg(line, version, offered);
    }
    // Reached only with at least one verified file, so offered holds a real version here.
    if (!IsNewerVersion(offered, runningVersion))
        return Refused(QT_TRANSLATE_NOOP("SignedUpdate", "версия %1 не новее установленной %2"))
            .arg(offered, runningVersion);
    return {};
}

QStringList WaitingUpdateFiles(const QString& dir)
{
    const QString root = WithSlash(dir);
    QStringList files;
    // Hidden and system files are listed as well, so every file that waits is checked.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Any letter case of the suffix marks a signature, so ".MINISIG" files are also left out
        // of the list.
        if (!path.endsWith(SignatureSuffix, Qt::CaseInsensitive))
            files << path.mid(root.size());
    }
    // Sorting makes the order, and so the first refusal reported, independent of the file system's
    // order.
    files.sort();
    return files;
}

void ClearUpdates(const QString& dir)
{
    const QDir updates(dir);
    for (const QFileInfo& entry :
         updates.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // A symbolic link to a directory is deleted as a link by QFile::remove; recursive removal
        // is never applied to it.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

void RemoveSignatures(const QString& dir)
{
    // The name filter picks "*.minisig" files at every depth, with the same attributes that
    // WaitingUpdateFiles lists.
    QDirIterator it(dir, {QStringLiteral("*") + SignatureSuffix}, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::remove(it.next());
}
