/*
 * Connects the user list and its actions to the main window's commands: adding, deleting and
 * renaming people, opening a person's page or message page, and the history and notice choices.
 * The commands on a person work on the row that SelectedUser returns, and they do nothing when no
 * row is selected. Changes to a person are written through SaveUserFile. The polling cycle is told
 * of each person added or forgotten, so its state follows the list. ConnectListCommands builds
 * both context menus, so it has to run before any popup opens.
 */
#include "MainForm.h"

#include "ui_MainForm.h"

#include "AddForm.h"
#include "app/ProgramObjects.h"
#include "base/Exception.h"
#include "support/OpenBrowser.h"
#include "vk/UserListStore.h"

#include <QActionGroup>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>

void TMainForm::ConnectListCommands()
{
    // Added to the window itself, so their key shortcuts work there and not only while a menu
    // holding them is open.
    for (QAction* action : {FUi->actDeleteUser, FUi->actRenameUser})
        addAction(action);
    connect(FUi->actAddUser, &QAction::triggered, this, &TMainForm::ActAddUserExecute);
    connect(FUi->btnAdd, &QPushButton::clicked, FUi->actAddUser, &QAction::trigger);
    connect(FUi->actDeleteUser, &QAction::triggered, this, &TMainForm::ActDeleteUserExecute);
    connect(FUi->actRenameUser, &QAction::triggered, this, &TMainForm::ActRenameUserExecute);
    connect(FUi->actGoToPage, &QAction::triggered, this, &TMainForm::ActGoToPageExecute);
    connect(FUi->actWriteMessage, &QAction::triggered, this, &TMainForm::ActWriteMessageExecute);
    // The write command's enabled state follows every change of selection.
    connect(FUserList, &QListWidget::itemSelectionChanged, this, &TMainForm::ActWriteMessageUpdate);
    connect(FUserList, &TVKUserListBox::Clicked, this, &TMainForm::UserListClick);
    connect(FUserList, &TVKUserListBox::DoubleClicked, this, &TMainForm::UserListDblClick);
    connect(FUserList, &TVKUserListBox::ContextPopup, this, &TMainForm::UserListContextPopup);

    FItemMenu = new QMenu(this);
    FItemMenu->addAction(FUi->actGoToPage);
    // Marked as the default, matching what a plain double click does.
    FItemMenu->setDefaultAction(FUi->actGoToPage);
    FItemMenu->addAction(FUi->actWriteMessage);
    FItemMenu->addSeparator();
    FItemMenu->addAction(FUi->actRenameUser);
    FItemMenu->addAction(FUi->actDeleteUser);
    FItemMenu->addSeparator();
    QAction* history = FItemMenu->addAction(tr("История..."));
    connect(history, &QAction::triggered, this, &TMainForm::ActHistoryExecute);
    FItemMenu->addMenu(CreateNotifyMenu());
    FNoItemMenu = new QMenu(this);
    FNoItemMenu->addAction(FUi->actAddUser);
    // Run once now, so the write command starts in the right state before any selection change.
    ActWriteMessageUpdate();
}

// The choice of what the notices say of the selected person.
QMenu* TMainForm::CreateNotifyMenu()
{
    auto* menu = new QMenu(tr("Уведомления"), this);
    auto* group = new QActionGroup(menu);
    // The order must match TNotifyMode's numbering, because aboutToShow checks the action at index
    // int(NotifyMode()). For example, OnlyOnline checks the second entry only if it is listed
    // second.
    const std::pair<QString, TNotifyMode> choices[] = {
        {tr("Обо всём"), TNotifyMode::All},
        {tr("Только о появлении в сети"), TNotifyMode::OnlyOnline},
        {tr("Не уведомлять"), TNotifyMode::None},
    };
    for (const auto& [text, mode] : choices) {
        QAction* action = menu->addAction(text);
        action->setCheckable(true);
        group->addAction(action);
        // mode = mode copies the structured binding, which a C++17 lambda cannot capture by name.
        connect(action, &QAction::triggered, this, [this, mode = mode] { SetSelectedNotifyMode(mode); });
    }
    // The current person's mode is checked each time the menu opens. With no selection, the group
    // keeps its last check.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        if (const std::shared_ptr<TVKStoredUser> user = SelectedUser())
            menu->actions().at(int(user->NotifyMode()))->setChecked(true);
    });
    return menu;
}

void TMainForm::SetSelectedNotifyMode(TNotifyMode mode)
{
    const std::shared_ptr<TVKStoredUser> user = SelectedUser();
    if (!user)
        return;
    user->SetNotifyMode(mode);
    SaveUserFile(*user);
}

// A person changed by a command is written at once; a file that cannot be written is told.
void TMainForm::SaveUserFile(TVKStoredUser& user)
{
    // SaveLater only schedules the write; a failure reaches ShowError through the callback.
    user.SaveLater(this, [this](const QString& message) { ShowError(message); });
}

std::shared_ptr<TVKStoredUser> TMainForm::SelectedUser() const
{
    const int index = FUserList->SelectedIndex();
    // A negative index means nothing is selected and gives a null user.
    return index >= 0 ? FUserList->GetUser(index) : nullptr;
}

void TMainForm::ActAddUserExecute()
{
    // At the limit the dialog is not opened at all, and the warning names MaxListedUsers.
    if (FUserList->count() >= MaxListedUsers) {
        QMessageBox box(QMessageBox::Warning, tr("Проблема"),
                        tr("Нельзя добавить больше %1 пользователей. Сначала удалите кого-нибудь.")
                            .arg(MaxListedUsers),
                        QMessageBox::Ok, this);
        box.exec();
        return;
    }
    TAddForm dialog(*FUserList, this);
    dialog.OnShow = [this](QWidget& child) { SetChildFormCenter(&child); };
    const int result = dialog.exec();
    // An accepted dialog with a loaded user adds that user. The Ignore result adds nothing and
    // selects the row at FoundIndex instead.
    if (result == QDialog::Accepted) {
        if (const std::shared_ptr<TVKStoredUser> user = dialog.TakeLoadedUser()) {
            // Set before the user reaches the list and the polling cycle.
            user->SetNotifyBlocked(true);
            FUserList->AddUser(user);
            UserAdded(user);
        }
    } else if (result == TAddForm::Ignore) {
        FUserList->SelectIndex(dialog.FoundIndex());
    }
}

void TMainForm::UserAdded(const std::shared_ptr<TVKStoredUser>& user)
{
    // The polling cycle takes a collection, so the single user is wrapped in one.
    TVKUsers added;
    added.Add(user);
    FPolling->Added(added);
}

void TMainForm::ActDeleteUserExecute()
{
    const int index = FUserList->SelectedIndex();
    if (index < 0)
        return;
    // The polling cycle forgets the profile before the row is deleted, while GetUser(index) can
    // still find it.
    FPolling->Forget(FUserList->GetUser(index)->ProfileID());
    QString failure;
    try {
        FUserList->DeleteUser(index);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what()); // the row is gone; only its file stayed
    }
    // Sorting and the count run in either case, and the error is shown only once the list is
    // consistent again.
    FUserList->SortUsers();
    UpdateOnlineCount();
    if (!failure.isEmpty())
        ShowError(failure);
}

void TMainForm::ActRenameUserExecute()
{
    const std::shared_ptr<TVKStoredUser> user = SelectedUser();
    if (!user)
        return;
    bool confirmed = false;
    const QString name = QInputDialog::getText(this, tr("Переименование"), tr("Имя в списке"),
                                               QLineEdit::Normal,
                                               user->CustomName().isEmpty() ? user->Name() : user->CustomName(),
                                               &confirmed);
    // Cancel, an empty name or the service's own name changes nothing. So typing the service name
    // back leaves an earlier custom name in place.
    if (!confirmed || name.isEmpty() || name == user->Name())
        return;
    user->SetCustomName(name);
    SaveUserFile(*user);
    FUserList->SortUsers();
}

void TMainForm::ActGoToPageExecute()
{
    if (const std::shared_ptr<TVKStoredUser> user = SelectedUser())
        OpenUrlAsync(this, user->Url());
}

void TMainForm::ActWriteMessageExecute()
{
    const std::shared_ptr<TVKStoredUser> user = SelectedUser();
    if (!user)
        return;
    const QUrl page(user->Url());
    // The port is kept only when the page address has one: a page on h:8080 gives h:8080, and a
    // plain address gives just h.
    const QString host = page.port() == -1 ? page.host() : page.host() + QLatin1Char(':') + QString::number(page.port());
    OpenUrlAsync(this, QStringLiteral("http://%1/write%2").arg(host).arg(user->ProfileID()));
}

void TMainForm::ActWriteMessageUpdate()
{
    const std::shared_ptr<TVKStoredUser> user = SelectedUser();
    // Only a positive profile ID enables writing; zero or a negative ID leaves the command off.
    FUi->actWriteMessage->setEnabled(user && user->ProfileID() > 0);
}

void TMainForm::UserListClick(QPoint pos)
{
    // A click on empty space clears the selection, and the viewport repaint removes the old
    // highlight at once.
    if (!FUserList->itemAt(pos) && FUserList->SelectedIndex() >= 0) {
        FUserList->SelectIndex(-1);
        FUserList->viewport()->update();
    }
}

// With Ctrl held, a double click shows the person's history instead of their page.
void TMainForm::UserListDblClick(QPoint, Qt::KeyboardModifiers modifiers)
{
    // On an empty list, a double click starts adding a person.
    if (FUserList->count() == 0)
        FUi->actAddUser->trigger();
    else if (modifiers & Qt::ControlModifier)
        ActHistoryExecute();
    else
        FUi->actGoToPage->trigger();
}

void TMainForm::UserListContextPopup(QPoint pos)
{
    QListWidgetItem* item = FUserList->itemAt(pos);
    // The row under the pointer is selected first, so the item menu's commands act on it. Empty
    // space clears the selection and opens the add menu.
    FUserList->SelectIndex(item ? FUserList->row(item) : -1);
    // pos is in viewport coordinates, hence the mapping from the viewport.
    const QPoint global = FUserList->viewport()->mapToGlobal(pos);
    (FUserList->SelectedIndex() >= 0 ? FItemMenu : FNoItemMenu)->popup(global);
}
