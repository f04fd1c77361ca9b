#include "PastedLogin.h"

#include "LoginPasteForm.h"
#include "vk/LoginRedirect.h"

#include <QUrl>

TPastedLogin::TPastedLogin(QObject* parent) : TLoginWindow(parent) {}

TPastedLogin::~TPastedLogin() = default;

// The dialog is a window of its own: the main window takes no input while the login is open.
bool TPastedLogin::Start(const QString& authorizeUrl, const QString& stopAt, bool handBackAddress)
{
    FForm = std::make_unique<TLoginPasteForm>(authorizeUrl, stopAt);
    connect(FForm.get(), &QDialog::finished, this, [this, stopAt, handBackAddress] { Finished(stopAt, handBackAddress); });
    FForm->show();
    FForm->OpenAuthorizePage();
    return true;
}

// Handed back as the helper program hands back what its browser caught.
void TPastedLogin::Finished(const QString& stopAt, bool handBackAddress)
{
    const QString address = FForm->Address();
    FForm.release()->deleteLater();
    QByteArray handBack;
    if (!address.isEmpty())
        handBack = handBackAddress ? AddressHandBack(QUrl(address).toString(QUrl::FullyEncoded))
                                   : LoginHandBack(ParseRedirectUrl(address, stopAt));
    if (OnFinished)
        OnFinished(handBack);
}
