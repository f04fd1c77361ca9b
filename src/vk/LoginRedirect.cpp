/*
 * Builds the OAuth addresses of the account login and reads what the login ends with: the token
 * redirect to the blank page, or the plain-text lines the helper process hands back. LoginHandBack
 * and AddressHandBack write exactly the shapes that ReadLoginHandBack and ReadAddressHandBack
 * accept.
 */
#include "LoginRedirect.h"

#include "support/TextUtils.h"

#include <QList>
#include <QRegularExpression>

QString BlankPageUrl(const QString& oauthHost)
{
    return QStringLiteral("https://") + oauthHost + QStringLiteral("/blank.html");
}

// The redirect address goes in as it is: the OAuth site expects it unescaped.
QString AuthorizeUrl(const QString& oauthHost, const QString& appId)
{
    return QStringLiteral("https://") + oauthHost
        + QStringLiteral("/authorize?client_id=%1&redirect_uri=%2&display=page&response_type=token"
                         "&scope=messages,notifications,offline")
              .arg(appId, BlankPageUrl(oauthHost));
}

bool IsBlankPageNavigation(const QString& url, const QString& blankPage)
{
    return url.startsWith(blankPage, Qt::CaseSensitive);
}

bool IsRedirectNavigation(const QString& address, const QString& redirectUri)
{
    if (redirectUri.isEmpty() || !address.startsWith(redirectUri, Qt::CaseSensitive))
        return false;
    const QString rest = address.mid(redirectUri.size());
    return rest.isEmpty() || rest.startsWith(QLatin1Char('?')) || rest.startsWith(QLatin1Char('#'));
}

TLoginResult ParseRedirectUrl(const QString& url, const QString& blankPage)
{
    TLoginResult result;
    // Entries are split on & and each one on its first =, so access_token=a=b keeps "a=b" as the
    // value. Unknown names are skipped, and a missing or non-numeric user_id leaves ProfileID at
    // 0.
    const QString fragment = StripPrefix(url, {blankPage + QLatin1Char('#')});
    for (const QString& entry : fragment.split(QLatin1Char('&'))) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        const QString name = entry.left(equals);
        const QString value = equals < 0 ? QString() : entry.mid(equals + 1);
        if (name == QLatin1String("user_id"))
            result.ProfileID = value.toLongLong();
        else if (name == QLatin1String("access_token"))
            result.Token = value;
        else if (name == QLatin1String("secret"))
            result.Secret = value;
    }
    return result;
}

QByteArray LoginHandBack(const TLoginResult& result)
{
    return "ProfileID=" + QByteArray::number(result.ProfileID) + "\nToken=" + result.Token.toUtf8()
        + "\nSecret=" + result.Secret.toUtf8() + '\n';
}

TLoginResult ReadLoginHandBack(const QByteArray& text)
{
    // The whole text must match: an id of one to ten digits, then token and secret made of
    // printable non-space ASCII, each ended by a newline. Latin-1 decoding turns any byte above
    // 127 into a character outside that range, and such text fails the match.
    static const QRegularExpression format(QStringLiteral("\\AProfileID=(\\d{1,10})\\nToken=([!-~]*)\\n"
                                                          "Secret=([!-~]*)\\n\\z"));
    const QRegularExpressionMatch match = format.match(QString::fromLatin1(text));
    bool isNumber = false;
    const qint64 id = match.hasMatch() ? match.captured(1).toLongLong(&isNumber) : 0;
    if (!isNumber)
        return {};
    return {id, match.captured(2), match.captured(3)};
}

QByteArray AddressHandBack(const QString& address)
{
    return "Address=" + address.toUtf8() + '\n';
}

QString ReadAddressHandBack(const QByteArray& text)
{
    static const QRegularExpression format(QStringLiteral("\\AAddress=([!-~]+)\\n\\z"));
    return format.match(QString::fromLatin1(text)).captured(1);
}
