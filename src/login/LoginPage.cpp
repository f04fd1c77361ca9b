/*
 * A web page for the login whose behaviour is fixed at construction. It disables script-opened
 * windows and plugins, silences script dialogs, keeps new-window requests in itself, and asks
 * OnBeforeNavigate about each navigation. If a CA file was given, certificate errors are settled
 * by verifying the chain against that file's authorities. Otherwise they are refused.
 */
#include "LoginPage.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QWebEngineCertificateError>
#include <QWebEngineSettings>

TLoginPage::TLoginPage(QWebEngineProfile* profile, const QString& caFile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings()->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    // With no file, FTrustsCAFile stays false and every certificate error is rejected.
    if (!caFile.isEmpty()) {
        // The chain of a page the engine does not trust is checked against the default
        // configuration's authorities: those of the file.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates(QSslCertificate::fromPath(caFile, QSsl::Pem));
        // This changes the default for the whole process, which QSslCertificate::verify below
        // uses.
        QSslConfiguration::setDefaultConfiguration(configuration);
        // A file with no readable PEM certificate leaves trust off.
        FTrustsCAFile = !configuration.caCertificates().isEmpty();
    }
    connect(this, &QWebEnginePage::certificateError, this, &TLoginPage::CertificateError);
}

bool TLoginPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool)
{
    // With no hook set, every navigation is allowed.
    return !OnBeforeNavigate || OnBeforeNavigate(url);
}

// A link or script that asks for a new window opens its page here.
QWebEnginePage* TLoginPage::createWindow(WebWindowType)
{
    return this;
}

void TLoginPage::javaScriptAlert(const QUrl&, const QString&) {}

bool TLoginPage::javaScriptConfirm(const QUrl&, const QString&)
{
    // Confirm and prompt answer false, as if the user had cancelled.
    return false;
}

bool TLoginPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*)
{
    return false;
}

void TLoginPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) {}

void TLoginPage::CertificateError(QWebEngineCertificateError error)
{
    const QString host = error.url().host();
    // verify returns an empty error list only when the chain verifies for this host name.
    if (FTrustsCAFile && QSslCertificate::verify(error.certificateChain(), host).isEmpty())
        error.acceptCertificate();
    else
        error.rejectCertificate();
}
