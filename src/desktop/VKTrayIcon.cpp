/*
 * Keeps the tray icon's state and balloon texts. Each setter that changes a stored value pushes
 * the whole TState to the platform in one Update. The platform's clicks are forwarded to the
 * OnClick, OnDblClick and OnBalloonClick hooks.
 */
#include "VKTrayIcon.h"

#include <QMenu>

namespace {
constexpr int MaxHint = 127;
constexpr int MaxBalloonHint = 255;
constexpr int MaxBalloonTitle = 63;

// Stores the text cut to its limit; false when that changes nothing.
bool StoreCut(QString& field, const QString& value, int limit)
{
    // A 200-character tooltip keeps its first 127. Setting the same text again returns false, so
    // no update is sent.
    const QString cut = value.left(limit);
    if (cut == field)
        return false;
    field = cut;
    return true;
}
}

TVKTrayIcon::TVKTrayIcon(QObject* owner) : TVKTrayIcon(NewSystemTrayPlatform(owner)) {}

TVKTrayIcon::TVKTrayIcon(std::unique_ptr<TTrayPlatform> platform) : FPlatform(std::move(platform))
{
    FPlatform->OnActivated = [this](TTrayPlatform::TActivation activation) {
        // The hook is looked up when the click arrives, so a hook assigned later still fires.
        const auto& event = activation == TTrayPlatform::TActivation::Click ? OnClick : OnDblClick;
        if (event)
            event();
    };
    FPlatform->OnMessageClicked = [this] {
        if (OnBalloonClick)
            OnBalloonClick();
    };
}

void TVKTrayIcon::Refresh()
{
    FPlatform->Update(FState);
}

void TVKTrayIcon::SetVisible(bool value)
{
    if (value == FState.Visible)
        return;
    FState.Visible = value;
    Refresh();
}

void TVKTrayIcon::SetHint(const QString& value)
{
    if (StoreCut(FState.ToolTip, value, MaxHint))
        Refresh();
}

void TVKTrayIcon::SetIcon(const QIcon& value)
{
    // QIcon has no cheap comparison, so every call sends an update.
    FState.Icon = value;
    Refresh();
}

void TVKTrayIcon::SetBalloonHint(const QString& value)
{
    if (StoreCut(FBalloonHint, value, MaxBalloonHint))
        Refresh();
}

void TVKTrayIcon::SetBalloonTitle(const QString& value)
{
    if (StoreCut(FBalloonTitle, value, MaxBalloonTitle))
        Refresh();
}

void TVKTrayIcon::SetPopupMenu(QMenu* menu)
{
    FPopupMenu = menu;
    FPlatform->SetContextMenu(menu);
}

void TVKTrayIcon::ShowBalloonHint()
{
    // The balloon uses the texts as stored, already cut. The enum goes as an int index that the
    // platform clamps.
    FPlatform->ShowMessage(FBalloonTitle, FBalloonHint, FBalloonFlags, FBalloonTimeout);
}
