#pragma once

#include <QString>
#include <QWebEnginePage>
#include <functional>

class QWebEngineCertificateError;
class QWebEngineProfile;

// The login's web page: every navigation stays in it, scripts show no boxes, and a page whose
// certificate does not chain to the trusted authorities is refused.
class TLoginPage : public QWebEnginePage {
    Q_OBJECT
public:
    // caFile: the authorities trusted besides the system's; empty for none.
    TLoginPage(QWebEngineProfile* profile, const QString& caFile, QObject* parent);

    // Asked before every navigation, of the page and of its frames; false stops it.
    std::function<bool(const QUrl& url)> OnBeforeNavigate;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                          QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;

private:
    void CertificateError(QWebEngineCertificateError error);

    bool FTrustsCAFile = false;
};
