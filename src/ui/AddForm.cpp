/*
 * A dialog that takes a typed page address and looks the person up. ActAddExecute returns Ignore
 * at once for a page already listed; otherwise it freezes the dialog and starts a lookup on a new
 * candidate whose callbacks end it. UpdatedDone closes with Accepted or Ignore, an error unfreezes
 * it with the message, and Cancel or Esc stops a running lookup instead of closing. The caller
 * then gets the person through TakeLoadedUser, only after Accepted.
 */
#include "AddForm.h"

#include "ui_AddForm.h"

#include "FitToFont.h"
#include "VKUserListBox.h"
#include "WindowLook.h"
#include "app/ProgramObjects.h"
#include "support/PageUrl.h"

#include <QApplication>
#include <QCloseEvent>

TAddForm::TAddForm(const TVKUserListBox& list, QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::TAddForm>()), FList(list)
{
    FUi->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    SetSystemFont(this);
    FitToFont(this);
    setFixedSize(size());
    QPalette errorColours = FUi->edtError->palette();
    // The error box takes the button colour as its ground and red text.
    errorColours.setColor(QPalette::Base, errorColours.color(QPalette::Button));
    errorColours.setColor(QPalette::Text, Qt::red);
    FUi->edtError->setPalette(errorColours);
    FUi->btnAdd->setText(FUi->actAdd->text());
    // The button follows the action's enabled state, and clicking it triggers the action.
    connect(FUi->actAdd, &QAction::changed, this, [this] { FUi->btnAdd->setEnabled(FUi->actAdd->isEnabled()); });
    connect(FUi->btnAdd, &QPushButton::clicked, FUi->actAdd, &QAction::trigger);
    connect(FUi->actAdd, &QAction::triggered, this, &TAddForm::ActAddExecute);
    connect(FUi->Button2, &QPushButton::clicked, this, &TAddForm::Button2Click);
    connect(FUi->edtLink, &QLineEdit::textChanged, this, &TAddForm::ActAddUpdate);
    // Sets the starting state: with the address box empty, Add is disabled.
    ActAddUpdate();
}

TAddForm::~TAddForm()
{
    ReleaseCandidate();
    // The wait cursor is pushed once per freeze, so a dialog destroyed mid-lookup takes it back
    // here.
    if (FFrozen)
        QApplication::restoreOverrideCursor();
}

std::shared_ptr<TVKStoredUser> TAddForm::TakeLoadedUser()
{
    // Any other result, Ignore included, hands over nothing.
    if (result() != Accepted)
        return nullptr;
    std::shared_ptr<TVKStoredUser> user = FLoadedUser;
    ReleaseCandidate();
    return user;
}

// A candidate that is not handed over is only dropped: a lookup cut off here delivers nothing.
void TAddForm::ReleaseCandidate()
{
    if (!FLoadedUser)
        return;
    FLoadedUser->Abandon();
    // This callback captures the dialog and its list, so it is cleared before the candidate is let
    // go.
    FLoadedUser->CanSaveFile = nullptr;
    FLoadedUser.reset();
}

void TAddForm::ActAddUpdate()
{
    FUi->actAdd->setEnabled(!FUi->edtLink->text().isEmpty() && FUi->edtLink->isEnabled());
}

void TAddForm::ActAddExecute()
{
    const QString pageId = PageIdFromTypedAddress(FUi->edtLink->text(), Deployment());
    FFoundIndex = FList.IndexOfPageID(pageId);
    // A page id already in the list ends the dialog with Ignore before any lookup starts.
    if (FFoundIndex >= 0) {
        done(Ignore);
        return;
    }
    FreezeUI();
    ReleaseCandidate();
    FLoadedUser = std::make_shared<TVKStoredUser>(PeopleFolders());
    FLoadedUser->OnUpdated = [this](TVKUser& user) { UpdatedDone(user); };
    FLoadedUser->OnError = [this](TVKUser& user) { UpdatedError(user); };
    // A person listed under another page id keeps its file as it is.
    FLoadedUser->CanSaveFile = [this](const TVKStoredUser& user) {
        return FList.IndexOfProfileID(user.ProfileID()) < 0;
    };
    FLoadedUser->UpdateInfo(pageId, CurrentApiAccess());
}

// Runs inside the candidate's own event: the candidate itself is dropped with the dialog.
void TAddForm::UpdatedDone(TVKUser& user)
{
    // A profile id of zero or less counts as not found, so the person is accepted. A page typed
    // under another id but whose profile is already listed ends as Ignore.
    FFoundIndex = user.ProfileID() > 0 ? FList.IndexOfProfileID(user.ProfileID()) : -1;
    done(FFoundIndex >= 0 ? Ignore : Accepted);
}

void TAddForm::UpdatedError(TVKUser& user)
{
    ShowError(user.ErrorText());
}

void TAddForm::Button2Click()
{
    // During a lookup, Cancel stops it and keeps the dialog open for a new address; otherwise it
    // closes.
    if (FLoadedUser && FLoadedUser->Loading()) {
        FLoadedUser->StopLoading();
        UnfreezeUI();
        FUi->edtLink->setFocus(); // it lost the focus when it was disabled
        return;
    }
    QDialog::reject();
}

void TAddForm::reject()
{
    // Esc calls reject, which comes here, so it stops a lookup like Cancel does.
    Button2Click();
}

void TAddForm::done(int result)
{
    // Every way the dialog ends leaves it unfrozen, cursor restored.
    UnfreezeUI();
    QDialog::done(result);
}

void TAddForm::FreezeUI()
{
    // Checking FFrozen first keeps one override cursor per freeze, so one restore undoes it.
    if (!FFrozen)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    FFrozen = true;
    FUi->edtLink->setEnabled(false);
    // With the address box disabled, this disables the Add action too.
    ActAddUpdate();
}

void TAddForm::UnfreezeUI()
{
    if (FFrozen)
        QApplication::restoreOverrideCursor();
    FFrozen = false;
    FUi->edtLink->setEnabled(true);
    ActAddUpdate();
}

void TAddForm::ShowError(const QString& message)
{
    UnfreezeUI();
    FUi->edtError->setText(message);
    FUi->edtError->setCursorPosition(0);
    FUi->edtLink->setFocus();
}

void TAddForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (OnShow)
        OnShow(*this);
}

// While a lookup runs the title bar cannot close the dialog; Esc still stops the lookup.
void TAddForm::closeEvent(QCloseEvent* event)
{
    if (FFrozen) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
