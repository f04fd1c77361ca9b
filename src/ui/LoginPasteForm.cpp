/*
 * Builds the paste-back login dialog from its designer form and judges what the user brings back.
 * The constructor fills the texts with the stop prefix, hides the wrong-address warning and starts
 * listening to the clipboard. accept() lets the dialog close only on an address that starts with
 * that prefix. Address() reads the field only after acceptance. TakeClipboard and accept both use
 * IsStopAddress, so a copied address and a typed one are judged alike.
 */
#include "LoginPasteForm.h"

#include "ui_LoginPasteForm.h"

#include "WindowLook.h"
#include "support/OpenBrowser.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>

TLoginPasteForm::TLoginPasteForm(const QString& authorizeUrl, const QString& stopAt, QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::TLoginPasteForm>()), FAuthorizeUrl(authorizeUrl), FStopAt(stopAt)
{
    FUi->setupUi(this);
    SetSystemFont(this);
    // %1 is the stop prefix, so the steps name the very start the user must look for in the
    // address bar.
    FUi->lblSteps->setText(
        tr("Страница входа ВКонтакте открыта в вашем браузере. Войдите и разрешите доступ. "
                       "Браузер перейдёт на адрес, который начинается с %1: скопируйте его из адресной "
                       "строки целиком и вставьте сюда.")
            .arg(stopAt));
    FUi->edtAddress->setPlaceholderText(stopAt + QStringLiteral("..."));
    FUi->lblWrongAddress->setText(tr("Это не тот адрес: он должен начинаться с ") + stopAt);
    // Only this label's palette turns red; the rest of the dialog keeps the system look.
    QPalette errorColours = FUi->lblWrongAddress->palette();
    errorColours.setColor(QPalette::WindowText, Qt::red);
    FUi->lblWrongAddress->setPalette(errorColours);
    // Hidden until accept refuses an address.
    FUi->lblWrongAddress->hide();
    MakeLink(FUi->lblOpenAgain, LinkColour, HotTrackColour(this), [this] { OpenAuthorizePage(); });
    FUi->edtAuthorizeUrl->setText(authorizeUrl);
    // Cursor at 0, so a URL longer than the box shows its beginning.
    FUi->edtAuthorizeUrl->setCursorPosition(0);
    FConnect = FUi->Buttons->addButton(tr("Подключить"), QDialogButtonBox::AcceptRole);
    FConnect->setDefault(true);
    FUi->Buttons->addButton(tr("Отмена"), QDialogButtonBox::RejectRole);
    // The overridden accept runs here through virtual dispatch, so the button box cannot close the
    // dialog on a wrong address.
    connect(FUi->Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(FUi->Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FUi->edtAddress, &QLineEdit::textEdited, FUi->lblWrongAddress, &QWidget::hide);
    // As tall as its wrapped text needs at the designed width, whatever the font.
    resize(width(), layout()->totalHeightForWidth(width()));
    // What the clipboard held before may be the end of an earlier login: only a new copy counts.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TLoginPasteForm::TakeClipboard);
}

TLoginPasteForm::~TLoginPasteForm() = default;

QString TLoginPasteForm::Address() const
{
    // Before acceptance result() is not Accepted, so Cancel or a plain close gives an empty
    // string.
    return result() == Accepted ? FUi->edtAddress->text().trimmed() : QString();
}

void TLoginPasteForm::OpenAuthorizePage()
{
    OpenUrlAsync(this, FAuthorizeUrl);
}

// Browsers write the scheme and host in lower case, so the address is compared without case.
bool TLoginPasteForm::IsStopAddress(const QString& text) const
{
    // Spaces pasted around the address do not count: leading spaces and the prefix in capitals
    // still pass.
    return text.trimmed().startsWith(FStopAt, Qt::CaseInsensitive);
}

void TLoginPasteForm::accept()
{
    // A wrong address keeps the dialog open, shows the warning and puts the cursor back in the
    // field.
    if (!IsStopAddress(FUi->edtAddress->text())) {
        FUi->lblWrongAddress->show();
        FUi->edtAddress->setFocus();
        return;
    }
    QDialog::accept();
}

void TLoginPasteForm::TakeClipboard()
{
    const QString copied = QGuiApplication::clipboard()->text().trimmed();
    // A copy that is not a stop address is ignored. A copy equal to the field's text is also left
    // alone, so focus is not moved again on a repeated notice.
    if (!IsStopAddress(copied) || copied == FUi->edtAddress->text())
        return;
    FUi->edtAddress->setText(copied);
    // setText does not emit textEdited, so the warning is hidden here by hand.
    FUi->lblWrongAddress->hide();
    // Connect is the default button, so Enter then finishes the login.
    FConnect->setFocus();
}
