/*
 * The login dialog hosts a web view on a TLoginPage whose navigation hook stops the login. When a
 * navigation reaches stopAt, it stores what is handed back from the target address, stops the view
 * and accepts the dialog. The context menu is rebuilt at each request without the listed actions.
 * The caller makes the form, calls Navigate, then shows it and reads HandBack after acceptance.
 */
#include "BrowserForm.h"

#include "LoginPage.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {
// What the context menu does not offer: saving, new windows, opening links, the inspector.
const QWebEnginePage::WebAction HiddenMenuActions[] = {
    QWebEnginePage::OpenLinkInThisWindow,    QWebEnginePage::OpenLinkInNewWindow,
    QWebEnginePage::OpenLinkInNewTab,        QWebEnginePage::OpenLinkInNewBackgroundTab,
    QWebEnginePage::DownloadLinkToDisk,      QWebEnginePage::DownloadImageToDisk,
    QWebEnginePage::DownloadMediaToDisk,     QWebEnginePage::SavePage,
    QWebEnginePage::InspectElement,          QWebEnginePage::ViewSource,
    QWebEnginePage::CopyLinkToClipboard,     QWebEnginePage::CopyImageUrlToClipboard,
};
}

TBrowserForm::TBrowserForm(const QString& stopAt, TLoginEnd end, const QString& caFile) : FStopAt(stopAt), FEnd(end)
{
    setWindowTitle(tr("Подключение профайла"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    // A profile of its own, kept in memory: the login leaves nothing on disk but the token.
    auto* profile = new QWebEngineProfile(qApp); // outlives the page, which the window deletes
    FPage = new TLoginPage(profile, caFile, this);
    // Every navigation of the page and its frames passes through BrowserBeforeNavigate2 before
    // loading.
    FPage->OnBeforeNavigate = [this](const QUrl& url) { return BrowserBeforeNavigate2(url); };
    FBrowser = new QWebEngineView(this);
    FBrowser->setPage(FPage);
    FBrowser->setAcceptDrops(false);
    // The custom policy is what lets ShowTrimmedContextMenu replace the standard menu.
    FBrowser->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FBrowser, &QWidget::customContextMenuRequested, this, &TBrowserForm::ShowTrimmedContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FBrowser);
    setFixedSize(660, 433);
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    // Centres the fixed 660x433 window in the primary screen's area that is not taken by panels.
    move(desktop.center() - rect().center());
}

void TBrowserForm::Navigate(const QString& url)
{
    FBrowser->load(QUrl(url));
}

bool TBrowserForm::BrowserBeforeNavigate2(const QUrl& url)
{
    // The matching helpers receive the percent-encoded form of the address.
    const QString target = url.toString(QUrl::FullyEncoded);
    if (FEnd == TLoginEnd::RedirectAddress) {
        if (!IsRedirectNavigation(target, FStopAt))
            return true;
        FHandBack = AddressHandBack(target);
    } else {
        if (!IsBlankPageNavigation(target, FStopAt))
            return true;
        FHandBack = LoginHandBack(ParseRedirectUrl(target, FStopAt));
    }
    FinishLogin();
    // Returning false refuses the navigation, so the stop page is never requested.
    return false;
}

void TBrowserForm::ShowTrimmedContextMenu(const QPoint& pos)
{
    QMenu* menu = FBrowser->createStandardContextMenu();
    for (QWebEnginePage::WebAction hidden : HiddenMenuActions)
        menu->removeAction(FPage->action(hidden));
    // popup does not block, so the menu frees itself once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(FBrowser->mapToGlobal(pos));
}

void TBrowserForm::FinishLogin()
{
    // Halts any load still running before the dialog closes with Accepted.
    FBrowser->stop();
    accept();
}
