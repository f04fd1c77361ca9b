/*
 * Turns the update service's text answer into an offer and rejects offers that could write outside
 * the update directory. The body is trimmed and split on any line-break style. A wrong first line,
 * or fewer than two lines, gives no offer. A non-https address or a bad file line raises instead,
 * with control characters shown as "?".
 */
#include "UpdateAnswer.h"

#include "SignedUpdate.h"
#include "base/Exception.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {
bool IsControl(QChar c)
{
    // C0 control characters and DEL.
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// A plain relative path that stays inside the directory it is written to.
bool IsSafeFileLine(const QString& line)
{
    // A signature's name is kept for the signature of the file it belongs to.
    if (line.isEmpty() || line.startsWith(QLatin1Char('/')) || line.endsWith(SignatureSuffix, Qt::CaseInsensitive))
        return false;
    // Backslashes and colons are refused, so no Windows separator or drive letter can point
    // elsewhere.
    for (const QChar c : line)
        if (IsControl(c) || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return false;
    // Empty segments refuse "a//b" and "a/"; "." and ".." refuse paths such as "sub/../../x".
    for (const QString& segment : line.split(QLatin1Char('/')))
        if (segment.isEmpty() || segment == QStringLiteral(".") || segment == QStringLiteral(".."))
            return false;
    return true;
}

// The offending line as it may be shown.
QString Shown(QString line)
{
    for (QChar& c : line)
        if (IsControl(c))
            c = QLatin1Char('?');
    return line;
}
}

TUpdateOffer ParseUpdateAnswer(const QString& body)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    // Trimming first keeps a trailing line break from becoming an empty file line, which would
    // raise.
    QStringList lines = body.trimmed().split(lineBreak);
    TUpdateOffer offer;
    // "OK" followed only by an address is still an offer, with no files.
    if (lines.size() < 2 || lines[0] != QStringLiteral("OK"))
        return offer;
    offer.BaseUrl = lines[1];
    if (!offer.BaseUrl.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        throw Exception(QCoreApplication::translate("UpdateAnswer", "Сервер обновлений предложил загрузку не по HTTPS: %1")
                            .arg(Shown(offer.BaseUrl)));
    offer.Files = lines.mid(2);
    for (const QString& line : offer.Files)
        if (!IsSafeFileLine(line))
            throw Exception(QCoreApplication::translate("UpdateAnswer", "Сервер обновлений предложил недопустимый файл: %1")
                                .arg(Shown(line)));
    offer.Offered = true;
    return offer;
}
