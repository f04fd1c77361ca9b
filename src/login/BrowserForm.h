#pragma once

#include "vk/LoginRedirect.h"

#include <QDialog>

class QWebEngineView;
class TLoginPage;

// The window in which the user logs in on VK's own pages; it ends at the redirect to the
// blank page, whose fragment carries the account's id, token and secret.
class TBrowserForm : public QDialog {
    Q_OBJECT
public:
    TBrowserForm(const QString& blankPage, const QString& caFile);

    void Navigate(const QString& url);
    // What the redirect carried: a profile id above 0 only for a valid user id.
    const TLoginResult& Login() const { return FLogin; }

private:
    bool BrowserBeforeNavigate2(const QUrl& url);
    void ShowTrimmedContextMenu(const QPoint& pos);
    void FinishLogin();

    QString FBlankPage;
    QWebEngineView* FBrowser = nullptr;
    TLoginPage* FPage = nullptr;
    TLoginResult FLogin;
};
