#include "VKHttp.h"

#include "Gunzip.h"
#include "HttpErrors.h"
#include "base/Cp1251.h"
#include "base/Thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QTimer>

#include <memory>
#include <mutex>

namespace {
const QByteArray UserAgent = QByteArrayLiteral("Peerglow " PEERGLOW_VERSION);
// How often a request looks whether its worker was cut off.
constexpr int CutOffCheckMs = 100;

// Header values must not smuggle further header lines in.
QByteArray OneLine(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\r', ' ').replace('\n', ' ');
    return bytes;
}

// What TLS needs again and again, kept for every request: the last session of each server, so
// that a refresh every few seconds and its pictures resume one session instead of each paying a
// whole handshake; and the authorities of a certificate file, read once. Never freed: requests
// cut off at exit may still use it while the process ends.
class TTlsMemory {
public:
    QByteArray Ticket(const QString& server) const
    {
        std::lock_guard lock(FMutex);
        return FTickets.value(server);
    }
    void Keep(const QString& server, const QByteArray& ticket)
    {
        std::lock_guard lock(FMutex);
        if (!ticket.isEmpty())
            FTickets.insert(server, ticket);
    }
    QList<QSslCertificate> Authorities(const QString& caFile)
    {
        std::lock_guard lock(FMutex);
        auto found = FAuthorities.find(caFile);
        if (found == FAuthorities.end())
            found = FAuthorities.insert(caFile, QSslCertificate::fromPath(caFile, QSsl::Pem));
        return *found;
    }

private:
    mutable std::mutex FMutex;
    QHash<QString, QByteArray> FTickets;
    QHash<QString, QList<QSslCertificate>> FAuthorities;
};

TTlsMemory& TlsMemory()
{
    static auto* memory = new TTlsMemory;
    return *memory;
}

QString ServerOf(const QUrl& url)
{
    return url.host() + QLatin1Char(':') + QString::number(url.port(443));
}

// Explicitly none when disabled, so that no proxy from the environment is used either. The user
// and password go with the first CONNECT, as basic credentials; a proxy that refuses them is
// not asked again.
QNetworkProxy ProxyOf(const TProxySettings& settings)
{
    if (!settings.Enabled)
        return QNetworkProxy(QNetworkProxy::NoProxy);
    QNetworkProxy proxy(QNetworkProxy::HttpProxy, settings.Host, quint16(settings.Port));
    if (!settings.Username.isEmpty())
        proxy.setRawHeader("Proxy-Authorization",
                           "Basic " + (settings.Username + QLatin1Char(':') + settings.Password).toUtf8().toBase64());
    return proxy;
}

QSslConfiguration TlsOf(const QString& caFile, const QString& server)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!caFile.isEmpty())
        tls.setCaCertificates(TlsMemory().Authorities(caFile));
    tls.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
    tls.setSessionTicket(TlsMemory().Ticket(server));
    return tls;
}

[[noreturn]] void RaiseTransportError(QNetworkReply::NetworkError error, const QString& text)
{
    switch (error) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        throw ESocketError(11001, QStringLiteral("Host not found."));
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        throw ESocketError(10060, QStringLiteral("Connection timed out."));
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
        throw ESocketError(10061, QStringLiteral("Connection refused."));
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
        throw ESocketError(10054, QStringLiteral("Connection reset by peer."));
    case QNetworkReply::ProxyAuthenticationRequiredError:
        throw EHttpStatusError(407, QStringLiteral("HTTP/1.1 407 Proxy Authentication Required"), QString());
    default:
        throw Exception(text);
    }
}

// One request's run: its body taken as it arrives (gzip decoded, counted against the limit),
// its time-outs, and the cut-off of the worker that made it.
class TExchange {
public:
    enum class TEnd { Finished, TooLarge, SinkFailed, TimedOut, CutOff };

    TExchange(QNetworkReply& reply, const std::function<bool(const char*, size_t)>& sink, qint64 limit)
        : FReply(reply), FSink(sink), FLimit(limit)
    {
    }

    TEnd Run(int connectMs, int totalMs)
    {
        QEventLoop loop;
        QTimer connecting, total, cutOff;
        connecting.setSingleShot(true);
        total.setSingleShot(true);
        QObject::connect(&FReply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(&FReply, &QNetworkReply::readyRead, [this] { Take(); });
        QObject::connect(&FReply, &QNetworkReply::requestSent, &connecting, &QTimer::stop);
        QObject::connect(&connecting, &QTimer::timeout, [this] { Stop(TEnd::TimedOut); });
        QObject::connect(&total, &QTimer::timeout, [this] { Stop(TEnd::TimedOut); });
        QObject::connect(&cutOff, &QTimer::timeout, [this] {
            if (TThread::CurrentTerminated())
                Stop(TEnd::CutOff);
        });
        connecting.start(connectMs);
        total.start(totalMs);
        cutOff.start(CutOffCheckMs);
        if (!FReply.isFinished())
            loop.exec();
        Take();
        return FEnd;
    }

private:
    void Take()
    {
        while (FEnd == TEnd::Finished && FReply.bytesAvailable() > 0) {
            const QByteArray data = FReply.read(64 * 1024);
            if (!FGunzip && FReply.rawHeader("Content-Encoding").trimmed().toLower() == "gzip")
                FGunzip = std::make_unique<TGunzip>([this](const char* piece, size_t size) { return Deliver(piece, size); });
            const bool taken = FGunzip ? FGunzip->Feed(data) : Deliver(data.constData(), size_t(data.size()));
            if (!taken && FEnd == TEnd::Finished)
                Stop(TEnd::SinkFailed);
        }
    }
    bool Deliver(const char* data, size_t size)
    {
        FReceived += qint64(size);
        if (FReceived > FLimit) {
            Stop(TEnd::TooLarge);
            return false;
        }
        if (!FSink(data, size)) {
            Stop(TEnd::SinkFailed);
            return false;
        }
        return true;
    }
    void Stop(TEnd why)
    {
        if (FEnd != TEnd::Finished || FReply.isFinished())
            return;
        FEnd = why;
        FReply.abort();
    }

    QNetworkReply& FReply;
    const std::function<bool(const char*, size_t)>& FSink;
    qint64 FLimit;
    qint64 FReceived = 0;
    std::unique_ptr<TGunzip> FGunzip;
    TEnd FEnd = TEnd::Finished;
};
}

TVKHttp_::TVKHttp_(const THttpOptions& options) : FProxy(options.Proxy), FCAFile(options.CAFile)
{
}

void TVKHttp_::SetTimeouts(int connectMs, int totalMs)
{
    FConnectTimeoutMs = connectMs;
    FTimeoutMs = totalMs;
}

QString TVKHttp_::ResponseCharset() const
{
    for (const QString& part : FContentType.split(QLatin1Char(';'))) {
        const QString trimmed = part.trimmed();
        if (trimmed.startsWith(QStringLiteral("charset="), Qt::CaseInsensitive))
            return trimmed.mid(8).remove(QLatin1Char('"')).trimmed();
    }
    return {};
}

QNetworkRequest TVKHttp_::Request(const QUrl& url, bool form) const
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "*/*");
    // Asked for by name, so that the body comes as sent and its limit counts it decoded.
    request.setRawHeader("Accept-Encoding", "gzip");
    request.setRawHeader("User-Agent", UserAgent);
    if (!FCookie.isEmpty())
        request.setRawHeader("Cookie", OneLine(FCookie));
    if (!FBearerToken.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + OneLine(FBearerToken));
    if (form)
        request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setSslConfiguration(TlsOf(FCAFile, ServerOf(url)));
    return request;
}

void TVKHttp_::Perform(const QString& url, const QByteArray& form,
                       const std::function<bool(const char*, size_t)>& sink)
{
    const QUrl address(url);
    if (!address.isValid() || (address.scheme() != QStringLiteral("https") && address.scheme() != QStringLiteral("http")))
        throw Exception(QStringLiteral("Unsupported address: ") + url);
    QNetworkAccessManager manager;
    manager.setProxy(ProxyOf(FProxy));
    const QNetworkRequest request = Request(address, !form.isNull());
    QNetworkReply* reply = form.isNull() ? manager.get(request) : manager.post(request, form);
    TExchange exchange(*reply, sink, FMaxBodySize);
    const TExchange::TEnd end = exchange.Run(FConnectTimeoutMs, FTimeoutMs);
    TlsMemory().Keep(ServerOf(address), reply->sslConfiguration().sessionTicket());
    FResponseCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    FStatusLine = QStringLiteral("HTTP/1.1 %1 %2")
                      .arg(FResponseCode)
                      .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    FLocation = QString::fromLatin1(reply->rawHeader("Location"));
    FContentType = QString::fromLatin1(reply->rawHeader("Content-Type"));
    switch (end) {
    case TExchange::TEnd::TooLarge:
        throw Exception(QCoreApplication::translate("VKHttp", "Ответ сервера слишком велик"));
    case TExchange::TEnd::SinkFailed:
        throw Exception(QCoreApplication::translate("VKHttp", "Не удалось сохранить ответ сервера"));
    case TExchange::TEnd::TimedOut: throw ESocketError(10060, QStringLiteral("Connection timed out."));
    case TExchange::TEnd::CutOff: throw Exception(QStringLiteral("Operation aborted."));
    case TExchange::TEnd::Finished: break;
    }
    if (FResponseCode >= 300)
        throw EHttpStatusError(FResponseCode, FStatusLine, FLocation);
    if (reply->error() != QNetworkReply::NoError)
        RaiseTransportError(reply->error(), reply->errorString());
}

QByteArray TVKHttp_::Get(const QString& url)
{
    return Collect(url, QByteArray());
}

QByteArray TVKHttp_::PostForm(const QString& url, const QByteArray& form)
{
    return Collect(url, form.isNull() ? QByteArray("") : form);
}

QByteArray TVKHttp_::Collect(const QString& url, const QByteArray& form)
{
    QByteArray body;
    Perform(url, form, [&body](const char* data, size_t size) {
        body.append(data, qsizetype(size));
        return true;
    });
    return body;
}

void TVKHttp_::Get(const QString& url, QIODevice& target)
{
    Perform(url, QByteArray(), [&target](const char* data, size_t size) { return target.write(data, qint64(size)) == qint64(size); });
}

QString DecodeBody(const QByteArray& body, const QString& charset)
{
    const QString name = charset.toLower();
    if (name == QStringLiteral("windows-1251") || name == QStringLiteral("cp1251"))
        return DecodeCp1251(body);
    QStringDecoder decoder(name.isEmpty() ? "utf-8" : name.toLatin1().constData());
    if (!decoder.isValid())
        return QString::fromUtf8(body);
    return decoder.decode(body);
}

QString HttpGet(const QString& url, const QString& cookie, const THttpOptions& options)
{
    TVKHttp http(options);
    http.SetCookie(cookie);
    const QByteArray body = http.Get(url);
    return DecodeBody(body, http.ResponseCharset());
}

QString GetHttpErrorText(const std::exception& error)
{
    if (const auto* status = dynamic_cast<const EHttpStatusError*>(&error)) {
        if (status->ErrorCode() == 404)
            return QCoreApplication::translate("VKHttp", "Такая страница не найдена на сайте");
        if (status->ErrorCode() == 500)
            return QCoreApplication::translate("VKHttp", "На сервере произошел сбой");
        // A proxy says so only in its reason phrase.
        if (status->Message().contains(QStringLiteral("Host not found")))
            return QCoreApplication::translate("VKHttp",
                                               "Проблема с интернет-подключением либо сайт сейчас недоступен");
    }
    if (const auto* socket = dynamic_cast<const ESocketError*>(&error)) {
        if (socket->SocketCode() == 11001)
            return QCoreApplication::translate("VKHttp",
                                               "Не удалось подключиться к сайту. Проверьте подключение к интернету "
                                               "или попробуйте позже");
        if (socket->SocketCode() == 10060)
            return QCoreApplication::translate("VKHttp",
                                               "Сайт не отвечает. Возможно, ваш антивирус или брандмауэр блокирует "
                                               "программу");
    }
    const auto* own = dynamic_cast<const Exception*>(&error);
    return own ? own->Message() : QString::fromLocal8Bit(error.what());
}
