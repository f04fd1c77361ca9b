#pragma once

#include <QDialog>
#include <memory>

class QPushButton;
namespace Ui {
class TLoginPasteForm;
}

// The login where no browser can be shown inside the program: the authorize page opens in the
// user's browser, and the user brings back the address the browser ends on. An address copied
// while the dialog is open is taken from the clipboard by itself.
class TLoginPasteForm : public QDialog {
    Q_OBJECT
public:
    TLoginPasteForm(const QString& authorizeUrl, const QString& stopAt, QWidget* parent = nullptr);
    ~TLoginPasteForm() override;

    // The address given, once the dialog was accepted.
    QString Address() const;
    void OpenAuthorizePage();

    void accept() override;

private:
    bool IsStopAddress(const QString& text) const;
    void TakeClipboard();

    std::unique_ptr<Ui::TLoginPasteForm> FUi;
    const QString FAuthorizeUrl;
    const QString FStopAt;
    QPushButton* FConnect = nullptr;
};
