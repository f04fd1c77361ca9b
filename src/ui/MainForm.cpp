/*
 * Builds the main window and runs its life from start to exit. The constructor makes the account
 * session, polling cycle and program updates, and wires the menus, tray icon, list and links.
 * Then, in order, it restores the window's place, applies the settings, loads the account, lists
 * the stored people and starts polling; program updates start last. Resizing snaps the width
 * between two layout modes kept in the settings. Closing either hides the window or runs the exit
 * sequence once, which stops the workers and saves settings and people.
 */
#include "MainForm.h"

#include "ui_MainForm.h"

#include "FitToFont.h"
#include "PastedLogin.h"
#include "WindowLook.h"
#include "app/ProgramObjects.h"
#include "app/WindowGeometry.h"
#include "base/Exception.h"
#include "base/ManagedThreads.h"
#include "platform/Platform.h"
#include "platform/SingleInstance.h"
#include "support/Directories.h"
#include "support/DisplayVersion.h"
#include "support/NicePicture.h"
#include "support/OpenBrowser.h"
#include "support/ProgramSettings.h"
#include "support/TextUtils.h"
#include "vk/AuthInfo.h"
#include "vk/UserListStore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QProcess>
#include <QScreen>

#include <cstdio>

namespace {
// A fixed face and size for the link labels; bold only for the account's name.
void SetLinkFont(QLabel* label, bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"), 8);
    font.setBold(bold);
    label->setFont(font);
}
}

TMainForm::TMainForm(TSingleInstance& instance, bool showAtStart, std::function<TStoredPeople()> storedPeople)
    : FInstance(instance), FUi(std::make_unique<Ui::TMainForm>())
{
    FUi->setupUi(this);
    // people() dereferences FUserList, which CreateUserList sets only later in this constructor,
    // so it must not be called before then.
    const auto people = [this]() -> const TVKUsers& { return FUserList->GetUsers(); };
    // The account gets a factory for its login window, not a window: each call makes a new
    // TPastedLogin under the given parent.
    FAccount = new TAccountSession([](QObject* parent) { return new TPastedLogin(parent); }, this);
    FPolling = new TPollingCycle(people, *FAccount, this);
    FUpdates = new TProgramUpdates(people, this);
    connect(&instance, &TSingleInstance::ActivateRequested, this, &TMainForm::ActivateFromOutside);
    connect(&instance, &TSingleInstance::ExitRequested, this, &TMainForm::CloseForGood);
    // The session's end is never refused, whatever closing does otherwise: the exit sequence
    // saves what must survive and the session goes on ending.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TMainForm::CloseForGood);
    // The order matters: CreateMenus makes FTrayMenu, which CreateTrayIcon hands to the icon.
    // ConnectAccountCommands stores the connect text that ShowWhatIsMissing later falls back to.
    CreateMenus();
    CreateTrayIcon();
    CreateUserList();
    CreateGuide();
    ConnectListCommands();
    ConnectDialogCommands();
    ConnectUpdateCommands();
    ConnectAccountCommands();
    ConnectPolling();
    SetUpLinks();
    SetSystemFont(this);
    // Run after SetSystemFont, so the panels fit the font they will actually show.
    for (QWidget* panel : {FUi->pnlAuthInfo, FUi->pnlAuthInfoMini, FUi->pnlToolbar, FUi->pnlStatus})
        FitToFont(panel);
    FMediaPlayerOnline.SetFileName(SoundsDir() + QStringLiteral("online.mp3"));
    FMediaPlayerOffline.SetFileName(SoundsDir() + QStringLiteral("offline.mp3"));
    // With no reader given, the storage is prepared here and ReadStoredPeople does the reading
    // below.
    if (!storedPeople) {
        PreparePeople();
        storedPeople = ReadStoredPeople;
    }
    // The place is restored before the settings apply; the layout mode it sets decides width and
    // border.
    RestoreWindowPlace();
    ApplySettings();
    FAccount->Load();
    // Read after the account loads and before polling starts, so polling begins with the stored
    // people listed.
    const TStoredPeople stored = storedPeople();
    ListStoredUsers(stored.Users);
    const QString& storageError = stored.Error; // the people read so far stay listed
    FPolling->Start();
    UpdateOnlineCount();
    FTrayIcon->SetVisible(true);
    // Only one balloon shows: a storage error wins over the after-update notice.
    if (!storageError.isEmpty())
        ShowError(storageError);
    else if (HasSwitch(QStringLiteral("-afterupdate")))
        ShowBalloon(tr("Программа была обновлена до версии %1 :)").arg(DisplayVersion()), bfInfo, 3);
    FUserList->setFocus(Qt::ActiveWindowFocusReason);
    // Hidden, a window on a desktop without a notification area could never be reached again.
    if (showAtStart)
        show();
    else if (!FTrayIcon->HostPresent())
        showMinimized();
    // Update checks start last, once the window is shown, minimized or left in the tray.
    FUpdates->Start();
}

TMainForm::~TMainForm()
{
    // A check by hand holds an override cursor; it is taken back if the form goes while the check
    // runs.
    if (FUpdates->CheckingByHand())
        QApplication::restoreOverrideCursor();
}

void TMainForm::CreateMenus()
{
    addAction(FUi->actUpdate);
    addAction(FUi->actExit);
    connect(FUi->actUpdate, &QAction::triggered, FPolling, &TPollingCycle::Refresh);
    connect(FUi->actExit, &QAction::triggered, this, &TMainForm::CloseForGood);
    connect(FUi->actToggleWindow, &QAction::triggered, this, &TMainForm::ToggleWindow);
    connect(FUi->actDonate, &QAction::triggered, this, [this] { OpenUrlAsync(this, Deployment().DonateUrl); });

    FTrayMenu = new QMenu(this);
    FTrayMenu->addAction(FUi->actToggleWindow);
    FTrayMenu->setDefaultAction(FUi->actToggleWindow);
    FTrayMenu->addSeparator();
    FTrayMenu->addAction(FUi->actExit);
    // The toggle's text is set at each opening, from whether the window is visible then.
    connect(FTrayMenu, &QMenu::aboutToShow, this, [this] {
        FUi->actToggleWindow->setText(isVisible() ? tr("Скрыть окно") : tr("Показать окно"));
    });

    FSettingsMenu = new QMenu(this);
    FSettingsMenu->addAction(FUi->actSettings);
    FSettingsMenu->setDefaultAction(FUi->actSettings);
    QAction* durations = FSettingsMenu->addAction(tr("Показывать длительность"));
    durations->setCheckable(true);
    // The tick is read from the settings each time the menu opens. setChecked emits toggled when
    // the state changes, which reaches ToggleDurations.
    connect(FSettingsMenu, &QMenu::aboutToShow, durations, [durations] { durations->setChecked(Settings->ShowDurations()); });
    connect(durations, &QAction::toggled, this, &TMainForm::ToggleDurations);
    FSettingsMenu->addAction(FUi->actCheckProgramUpdates);
    FSettingsMenu->addAction(FUi->actDonate);
    FSettingsMenu->addSeparator();
    FSettingsMenu->addAction(FUi->actAbout);
    FSettingsMenu->addAction(FUi->actExit);
    // ImageForScale picks the picture for the window's pixel ratio.
    FUi->btnMenu->setIcon(QIcon(QPixmap::fromImage(ImageForScale(QStringLiteral(":/icons/gear.png"), devicePixelRatio()))));
    connect(FUi->btnMenu, &QToolButton::clicked, this, [this] {
        // The point (0, height) mapped to the screen is the button's lower left corner, so the
        // menu drops below it.
        FSettingsMenu->popup(FUi->btnMenu->mapToGlobal(QPoint(0, FUi->btnMenu->height())));
    });
    FUi->btnAdd->setText(tr("Добавить в список..."));
    FUi->btnConnectUser->setText(FUi->actConnect->text());
}

void TMainForm::CreateTrayIcon()
{
    FTrayBackground = ReadPictureFile(QStringLiteral(":/icons/tray.png"));
    FTrayIcon = std::make_unique<TVKTrayIcon>(this);
    FTrayIcon->SetBalloonFlags(bfInfo);
    // The default timeout is 3000 ms; ShowBalloon sets its own for each balloon.
    FTrayIcon->SetBalloonTimeout(3000);
    FTrayIcon->SetBalloonTitle(QStringLiteral("Peerglow"));
    FTrayIcon->SetPopupMenu(FTrayMenu);
    FTrayIcon->OnClick = [this] { ToggleWindow(); };
    FTrayIcon->OnBalloonClick = [this] { ShowInFront(); };
}

void TMainForm::CreateUserList()
{
    // The scale is set before the list box is made, using the fractional ratio.
    SetScreenScale(devicePixelRatioF());
    FUserList = new TVKUserListBox(FUi->MainPanel);
    FUi->MainPanelLayout->addWidget(FUserList);
    FUserList->SetIcons({ImageForScale(QStringLiteral(":/icons/online.png"), devicePixelRatio()),
                         ImageForScale(QStringLiteral(":/icons/phone.png"), devicePixelRatio())});
    // The keyboard goes as the eye does: the account panel, the list, the buttons under it.
    setTabOrder(FUi->btnConnectUser, FUserList);
    setTabOrder(FUserList, FUi->btnAdd);
    setTabOrder(FUi->btnAdd, FUi->btnMenu);
}

void TMainForm::SetUpLinks()
{
    const TDeploymentValues deployment = Deployment();
    FUi->urlGroup->setToolTip(deployment.GroupUrl);
    FUi->urlProgramSite->setToolTip(deployment.ProgramSiteUrl);
    const QColor hot = HotTrackColour(this);
    for (QLabel* link : {FUi->urlProgramSite, FUi->urlGroup}) {
        SetLinkFont(link);
        // The URL is read back from the tooltip at click time, so one lambda serves both links.
        MakeLink(link, LinkColour, hot, [this, link] { OpenUrlAsync(this, link->toolTip()); });
    }
    SetLinkFont(FUi->lblDisconnect);
    MakeLink(FUi->lblDisconnect, LinkColour, hot, [this] { FAccount->Disconnect(); });
    SetLinkFont(FUi->lblAuthUserName, true);
    MakeLink(FUi->lblAuthUserName, LinkColour, hot, [this] { OpenUrlAsync(this, AuthInfo->User()->Url()); });
    SetLinkFont(FUi->lblHideAuthInfo);
    MakeLink(FUi->lblHideAuthInfo, GreyLinkColour, GreyLinkHoverColour, [this] { SetAuthPanelFolded(true); });
    SetLinkFont(FUi->lblExpandAuthInfo);
    MakeLink(FUi->lblExpandAuthInfo, GreyLinkColour, GreyLinkHoverColour, [this] { SetAuthPanelFolded(false); });
}

void TMainForm::RestoreWindowPlace()
{
    // A stored height of 0 or less keeps the designed height.
    if (Settings->FormHeight() > 0)
        resize(width(), Settings->FormHeight());
    // The window's screen, or the primary one while it has none.
    const QRect workArea = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // The layout mode comes before centring, because it sets the width the centred frame is
    // measured with.
    ApplyLayoutMode();
    const QPoint centred = CentredOn(workArea, frameGeometry().size());
    // Each coordinate is decided on its own: a centred left with a stored top keeps that top and a
    // centred x.
    move(Settings->FormLeft() == TProgramSettings::CentredPosition ? centred.x() : Settings->FormLeft(),
         Settings->FormTop() == TProgramSettings::CentredPosition ? centred.y() : Settings->FormTop());
}

void TMainForm::ApplySettings()
{
    FPolling->ApplySettings();
    SetAutoRunEntry(Settings->AutoLoad(), ProgramFilePath());
    SetAuthPanelFolded(Settings->AuthInfoPanelHidden());
    // The sound files open only when audio is on and that kind of notice is shown.
    if (Settings->AudioNotification()) {
        if (Settings->ShowOnlineNotifications())
            FMediaPlayerOnline.Open();
        if (Settings->ShowOfflineNotifications())
            FMediaPlayerOffline.Open();
    }
}

void TMainForm::ApplyLayoutMode()
{
    const TLayoutMode& mode = LayoutMode(Settings->SmallUI());
    SetToolWindowBorder(mode.ToolWindowBorder);
    setMinimumHeight(mode.MinimumHeight);
    // The width comes from the mode, and the height is at least the mode's minimum: a 100 px high
    // window with a minimum of 150 grows to 150.
    resize(mode.Width, qMax(height(), mode.MinimumHeight));
    FUi->pnlToolbar->setFixedHeight(mode.ToolbarHeight);
    FUserList->SetRowHeight(mode.RowHeight);
    // The add button stays at x 8 and keeps its width; only its top and height follow the mode.
    FUi->btnAdd->setGeometry(8, mode.AddButtonTop, FUi->btnAdd->width(), mode.AddButtonHeight);
    PlaceAnchoredControls();
}

// A new border re-creates a shown window, which must not happen inside its own resize: it comes
// back, where it was, once the resize is over.
void TMainForm::SetToolWindowBorder(bool tool)
{
    const Qt::WindowType type = tool ? Qt::Tool : Qt::Window;
    // The type is checked again when the lambda runs, so a queued call that a later one made stale
    // does nothing.
    const auto apply = [this, type] {
        if (windowType() == type)
            return;
        const bool shown = isVisible();
        const QPoint position = pos();
        // Only the type bits change and the other flags stay. Setting flags hides the window, so
        // it is moved back and shown again.
        setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | type);
        move(position);
        if (shown)
            show();
    };
    if (isVisible())
        QMetaObject::invokeMethod(this, apply, Qt::QueuedConnection);
    else
        apply();
}

void TMainForm::PlaceAnchoredControls()
{
    // Right-anchored controls are placed from the width: for a width of 300 the menu button goes
    // to x 262 and SpeedButton1 to 233. The labels keep an 8 px margin.
    const int w = width();
    FUi->btnMenu->move(w - 38, FUi->btnMenu->y());
    FUi->SpeedButton1->move(w - 67, FUi->SpeedButton1->y());
    FUi->Bevel->resize(w, 1);
    FUi->lblHideAuthInfo->move(w - 8 - FUi->lblHideAuthInfo->width(), FUi->lblHideAuthInfo->y());
    FUi->lblDisconnect->move(w - 8 - FUi->lblDisconnect->width(), FUi->lblDisconnect->y());
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // SnapWidth takes the new width, the old width and the current mode, and gives either the
    // other mode or a width to snap to.
    const TWidthSnap snap = SnapWidth(event->size().width(), event->oldSize().width(), Settings->SmallUI());
    // A change of mode is saved, then the mode's own layout sets the width.
    if (snap.Small != Settings->SmallUI()) {
        Settings->SetSmallUI(snap.Small);
        ApplyLayoutMode();
    } else if (snap.Width != width()) {
        // In the same mode the width is set only when it differs from the snapped one.
        resize(snap.Width, height());
    }
    PlaceAnchoredControls();
    // The rows are repainted at the new width.
    FUserList->viewport()->update();
}

void TMainForm::ListStoredUsers(const TVKUsers& users)
{
    // Painting is off while people are added, so the list is drawn once, already sorted.
    FUserList->setUpdatesEnabled(false);
    for (const auto& user : users)
        FUserList->AddUser(std::static_pointer_cast<TVKStoredUser>(user));
    FUserList->SortUsers();
    FUserList->setUpdatesEnabled(true);
}

void TMainForm::SetStatus(const QString& value)
{
    // The status shows both in the title and as the tray hint.
    setWindowTitle(value);
    FTrayIcon->SetHint(value);
}

void TMainForm::ShowBalloon(const QString& text, TBalloonFlags flags, int seconds)
{
    FTrayIcon->SetBalloonHint(QString());
    FTrayIcon->SetBalloonHint(text);
    FTrayIcon->SetBalloonFlags(flags);
    // Seconds become milliseconds: an error's 8 gives 8000.
    FTrayIcon->SetBalloonTimeout(seconds * 1000);
    FTrayIcon->ShowBalloonHint();
}

void TMainForm::ShowError(const QString& text)
{
    ShowBalloon(text, bfError, 8);
}

void TMainForm::SetChildFormCenter(QWidget* child) const
{
    const QRect workArea = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // ChildCentre takes this window's frame, the child's size and the work area of this window's
    // screen.
    child->move(ChildCentre(frameGeometry(), child->frameGeometry().size(), workArea));
}

void TMainForm::RestartApplication(const QString& params)
{
    // A failed start is not reported: we exit anyway.
    FInstance.HandOverTo(ProgramFilePath(), QProcess::splitCommand(params));
    // The exit goes through the action, so it takes the CloseForGood path and the whole exit
    // sequence.
    FUi->actExit->trigger();
}

// The window comes with the list in the keyboard's focus.
void TMainForm::ShowInFront()
{
    // A minimized window needs showNormal; show alone would leave it minimized.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
    FUserList->setFocus(Qt::ActiveWindowFocusReason);
}

void TMainForm::ActivateFromOutside()
{
    ShowInFront();
}

void TMainForm::ToggleWindow()
{
    if (isVisible())
        hide();
    else
        ShowInFront();
}

void TMainForm::CloseForGood()
{
    // FCanClose is set before close, so closeEvent exits rather than hiding.
    FCanClose = true;
    close();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // With minimize-on-close the close is refused. The window hides when a tray can bring it back,
    // otherwise it is minimized, so it stays within reach.
    if (Settings->MinimizeOnClose() && !FCanClose) {
        if (FTrayIcon->HostPresent())
            hide();
        else
            showMinimized();
        event->ignore();
        return;
    }
    // FExiting keeps the sequence to a single run when a close comes more than once, such as the
    // exit action followed by the session's end.
    if (!FExiting)
        RunExitSequence();
    event->accept();
}

// Escape puts the window away where the notification area can bring it back.
void TMainForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && FTrayIcon->HostPresent())
        hide();
    else
        QWidget::keyPressEvent(event);
}

void TMainForm::RunExitSequence()
{
    // FExiting is set first, so a close that arrives while the sequence runs does not start it
    // again.
    FExiting = true;
    // The account, polling and updates are stopped first; the window's place then goes into the
    // settings.
    FAccount->End();
    FPolling->Stop();
    FUpdates->Stop();
    Settings->SetFormHeight(height());
    Settings->SetFormLeft(x());
    Settings->SetFormTop(y());
    // Each save is tried on its own: a failure goes to stderr and the next step still runs.
    try {
        Settings->Save();
    } catch (const Exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    // Last-seen times of people online wait up to a minute to be written: not past the end.
    try {
        SaveUsers(FUserList->GetUsers(), true);
    } catch (const Exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    // Any exception while ending the threads is swallowed, so the tray icon still goes and quit is
    // reached.
    try {
        ThreadManager->TerminateAll();
        ThreadManager->KillAll(0);
    } catch (...) {
    }
    FTrayIcon->SetVisible(false);
    QCoreApplication::quit();
}
