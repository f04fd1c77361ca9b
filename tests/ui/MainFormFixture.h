#pragma once

#include "app/ProgramFixture.h"
#include "platform/SingleInstance.h"
#include "ui/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

// The real main window over stored people, refreshing against the fake VK API, on a desktop
// with a notification area.
class MainFormFixture : public ProgramFixture {
protected:
    void TearDown() override
    {
        EndWindow();
        ProgramFixture::TearDown();
    }
    void Start(const QString& generalSettings = "", const QString& deployment = "")
    {
        WriteSettings(generalSettings, deployment);
        FForm = std::make_unique<TMainForm>(FInstance, false);
    }
    // A new installation's first start.
    void StartFresh(const QString& deployment = "", const TVkIdApplication& builtInApp = {})
    {
        WriteFreshSettings(deployment, builtInApp);
        FForm = std::make_unique<TMainForm>(FInstance, false);
    }
    // Ends the window as the program does and starts it again over the same files.
    void Restart()
    {
        EndWindow();
        RenewObjects();
        FForm = std::make_unique<TMainForm>(FInstance, false);
    }
    void EndWindow()
    {
        FForm.reset();
        WaitForWorkers();
    }
    // A window's control by its name; a test failure when there is none.
    template <class T>
    static T* Control(QWidget& window, const char* name)
    {
        T* control = window.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // A worker leaves the registry a moment before it has ended.
    bool WaitForRefresh()
    {
        return WaitUntil([this] { return ThreadManager->Count() == 0 && !FForm->Polling().Refreshing(); });
    }
    QAction* Action(const QString& text) const
    {
        for (QAction* action : FForm->findChildren<QAction*>())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    // The timer is an hour away: refresh as F5 does.
    void Refresh()
    {
        for (QAction* action : FForm->actions())
            if (action->shortcut() == QKeySequence(Qt::Key_F5))
                action->trigger();
        ASSERT_TRUE(WaitForRefresh());
    }
    // Runs step on the next modal window to appear, from inside its own event loop.
    static void OnNextModal(std::function<void(QWidget&)> step)
    {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, step = std::move(step)] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            poll->stop();
            poll->deleteLater();
            step(*modal);
        });
        poll->start(10);
    }

    TSingleInstance FInstance;
    std::unique_ptr<TMainForm> FForm;
};
