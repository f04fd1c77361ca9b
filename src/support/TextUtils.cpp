/*
 * Small text helpers: command-line switch tests, GUIDs, prefix and URL-tail cutting,
 * percent-encoding, a keyed byte XOR, a two-pass Base64 scramble and MD5 in hex; scrambling and
 * hashing first fold every non-ASCII character to "?".
 */
#include "TextUtils.h"

#include "platform/Platform.h"

#include <QCryptographicHash>
#include <QUrl>
#include <QUuid>

namespace {
// Characters above U+007F become "?", as the update service and the API signature expect.
QByteArray ToAscii7(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text)
        bytes.append(c.unicode() < 0x80 ? char(c.unicode()) : '?');
    return bytes;
}
}

bool HasSwitch(const QString& name, const QStringList& arguments)
{
    for (const QString& argument : arguments)
        if (argument.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool HasSwitch(const QString& name)
{
    return HasSwitch(name, CommandLineArguments());
}

QString NewGuidString()
{
    const QUuid guid = QUuid::createUuid();
    if (guid.isNull())
        return {};
    return guid.toString(QUuid::WithBraces).toUpper();
}

QString JoinStrings(const QStringList& list, const QString& separator)
{
    return list.join(separator);
}

QString StripPrefix(const QString& text, const QStringList& prefixes)
{
    // Prefixes are tried in list order and the first match wins: with {"a", "ab"}, "abc" becomes
    // "bc".
    for (const QString& prefix : prefixes)
        if (text.startsWith(prefix, Qt::CaseInsensitive))
            return text.mid(prefix.size());
    return text;
}

QString GetUrlLastSegment(const QString& url)
{
    // Without a slash lastIndexOf gives -1, so the whole string comes back; a trailing slash gives
    // an empty one.
    return url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
}

QString XorString(const QString& text, const QString& key)
{
    // An empty key would make the modulo below divide by zero.
    if (key.isEmpty())
        return text;
    QString result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        result[i] = QChar((text[i].unicode() ^ key[i % key.size()].unicode()) & 0xFF);
    return result;
}

QString ScrambleText(const QString& text)
{
    const QString first = QString::fromLatin1(ToAscii7(text).toBase64());
    const QString mixed = XorString(first, QStringLiteral("PLUM TREE ON HILL"));
    // The XOR left every character in 0–255, so the Latin-1 conversion keeps each one as one byte.
    QString second = QString::fromLatin1(mixed.toLatin1().toBase64());
    // With '+' and '/' replaced, the result is Base64's URL-safe alphabet; '=' padding stays.
    second.replace(QLatin1Char('+'), QLatin1Char('-'));
    second.replace(QLatin1Char('/'), QLatin1Char('_'));
    return second;
}

QString MD5Hex(const QString& text, bool lower)
{
    const QByteArray hex = QCryptographicHash::hash(ToAscii7(text), QCryptographicHash::Md5).toHex();
    const QString digits = QString::fromLatin1(hex);
    return lower ? digits : digits.toUpper();
}

QString UrlEncoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
