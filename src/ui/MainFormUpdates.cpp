/*
 * Ties the manual update check to the main window. The busy cursor is set when a check by hand
 * starts and restored when it ends or fails. The outcome is shown in a message box, which offers a
 * restart once a new version has been installed. Failures saving an update are reported in an
 * error box.
 */
#include "MainForm.h"

#include "ui_MainForm.h"

#include "support/Directories.h"
#include "support/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

namespace {
// One caption shared by both outcomes of a check that succeeded.
QString CheckCaption()
{
    return TMainForm::tr("Проверка обновлений");
}
}

void TMainForm::ConnectUpdateCommands()
{
    connect(FUi->actCheckProgramUpdates, &QAction::triggered, FUpdates, &TProgramUpdates::CheckByHand);
    // A system-wide install is updated by the system's packages, never by itself.
    FUi->actCheckProgramUpdates->setVisible(ProgramUpdatesAllowed());
    // Override cursors stack, so each start must be matched by exactly one restore in
    // UpdateCheckEnded or UpdateCheckFailed.
    connect(FUpdates, &TProgramUpdates::ByHandStarted, this, [] { QApplication::setOverrideCursor(Qt::BusyCursor); });
    connect(FUpdates, &TProgramUpdates::ByHandEnded, this, &TMainForm::UpdateCheckEnded);
    connect(FUpdates, &TProgramUpdates::ByHandFailed, this, &TMainForm::UpdateCheckFailed);
    connect(FUpdates, &TProgramUpdates::SaveFailed, this, [this](const QString& message) { ShowErrorBox(this, message); });
}

void TMainForm::UpdateCheckEnded(bool updateFound)
{
    QApplication::restoreOverrideCursor();
    if (!updateFound) {
        QMessageBox box(QMessageBox::Information, CheckCaption(), tr("Вы используете последнюю версию программы"),
                        QMessageBox::Ok, this);
        box.exec();
        return;
    }
    QMessageBox box(QMessageBox::Information, CheckCaption(),
                    tr("Новая версия программы загружена и установлена!\r\nДля применения изменений "
                                   "требуется перезапуск программы.\r\n\r\nПерезапустить программу сейчас?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    // The restart happens only on Yes; No leaves the new version to take effect at the next start.
    if (box.exec() == QMessageBox::Yes)
        RestartApplication(QString());
}

void TMainForm::UpdateCheckFailed(const QString& message)
{
    QApplication::restoreOverrideCursor();
    QMessageBox box(QMessageBox::Critical, tr("Ошибка при проверке обновлений"),
                    tr("Не удалось проверить обновления программы :(\r\n%1\r\n\r\nПопробуйте повторить "
                                   "попытку позже.")
                        .arg(message),
                    QMessageBox::Ok, this);
    box.exec();
}
