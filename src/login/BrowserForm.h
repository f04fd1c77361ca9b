#pragma once

#include "vk/LoginRedirect.h"

#include <QDialog>

class QWebEngineView;
class TLoginPage;

// How a login ends: at the blank page, whose fragment carries the account's id, token and
// secret; or at the redirect address of a VK ID sign-in, which is handed back whole.
enum class TLoginEnd { BlankPage, RedirectAddress };

// The window in which the user logs in on VK's own pages; it ends at the navigation to stopAt,
// which it never loads.
class TBrowserForm : public QDialog {
    Q_OBJECT
public:
    TBrowserForm(const QString& stopAt, TLoginEnd end, const QString& caFile);

    void Navigate(const QString& url);
    // What the program is handed back once the login has ended.
    const QByteArray& HandBack() const { return FHandBack; }

private:
    bool BrowserBeforeNavigate2(const QUrl& url);
    void ShowTrimmedContextMenu(const QPoint& pos);
    void FinishLogin();

    QString FStopAt;
    TLoginEnd FEnd;
    QWebEngineView* FBrowser = nullptr;
    TLoginPage* FPage = nullptr;
    QByteArray FHandBack;
};
