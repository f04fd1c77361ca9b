/*
 * Reacts to the polling cycle's signals. After each delivery the list is resorted, and the online
 * count, status line, tray icon and launcher count are refreshed. Each presence announcement
 * becomes a desktop notice or a tray balloon, and may play the online or offline sound. None of
 * this happens until ConnectPolling has run.
 */
#include "MainForm.h"

#include "desktop/DesktopNotices.h"
#include "desktop/LauncherCount.h"
#include "app/Notices.h"
#include "app/ProgramObjects.h"
#include "support/NicePicture.h"
#include "support/OpenBrowser.h"
#include "support/ProgramSettings.h"
#include "vk/AuthInfo.h"

#include <QPainter>
#include <QPixmap>

void TMainForm::ConnectPolling()
{
    connect(FPolling, &TPollingCycle::StatusChanged, this, &TMainForm::SetStatus);
    connect(FPolling, &TPollingCycle::CountChanged, this, &TMainForm::UpdateOnlineCount);
    connect(FPolling, &TPollingCycle::Delivered, this, &TMainForm::ShowDelivery);
    connect(FPolling, &TPollingCycle::Announced, this, &TMainForm::ShowPresence);
}

void TMainForm::ShowDelivery(const TVKUsers& users)
{
    FUserList->SortUsers();
    ActWriteMessageUpdate();
    UpdateOnlineCount();
    // The folded account panel is opened the first time a delivered person's profile is hidden
    // while no account is connected. FAuthInfoExpanded keeps this from happening twice.
    if (Settings->AuthInfoPanelHidden() && !FAuthInfoExpanded && !AuthInfo->Connected()) {
        for (const auto& user : users) {
            if (user->ProfileState() == psHidden) {
                FAuthInfoExpanded = true;
                SetAuthPanelFolded(false);
                break;
            }
        }
    }
}

void TMainForm::ShowPresence(const QString& text, const std::shared_ptr<TVKUser>& person, TPresenceSound sound)
{
    ShowPresenceNotice(text, person);
    if (sound == TPresenceSound::Online)
        FMediaPlayerOnline.Play();
    else if (sound == TPresenceSound::Offline)
        FMediaPlayerOffline.Play();
}

// Through the desktop's notification service when the session has one: with the face of the one
// person it names (a click opens their page), or the program's picture (a click shows the window).
void TMainForm::ShowPresenceNotice(const QString& text, const std::shared_ptr<TVKUser>& person)
{
    // Without that service, the text falls back to a tray balloon.
    if (!TDesktopNotices::Available()) {
        ShowBalloon(text, bfInfo, 3);
        return;
    }
    // The notices object is made on first use and parented to the window.
    if (!FDesktopNotices)
        FDesktopNotices = new TDesktopNotices(this);
    if (!person) {
        FDesktopNotices->Show(QStringLiteral("Peerglow"), text, ReadPictureFile(QStringLiteral(":/logo/peerglow-128.png")), 3000,
                              [this] { ShowInFront(); });
        return;
    }
    // The image is cleared to transparent first, so any part the avatar does not paint stays
    // see-through.
    QImage face(50, 50, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    person->Avatar().Draw(painter, 0, 0, 50);
    painter.end();
    FDesktopNotices->Show(QStringLiteral("Peerglow"), text, face, 3000,
                          [this, url = person->Url()] { OpenUrlAsync(this, url); });
}

void TMainForm::UpdateOnlineCount()
{
    const int online = FPolling->OnlineCount();
    const QString phrase = OnlineCountPhrase(online, FUserList->count());
    // Before the first update completes, the status is left alone unless someone is already
    // online, so it does not report zero too early.
    if (FPolling->FirstUpdateDone() || online > 0)
        SetStatus(phrase);
    if (online > 0)
        FTrayIcon->SetHint(OnlineTrayHint(FUserList->GetUsers()));
    UpdateTrayIcon(online);
}

void TMainForm::UpdateTrayIcon(int count)
{
    // Both sizes: a tray on a screen of scale 2 takes the large one, its count sharp.
    QIcon icon;
    // Scale 1 and scale 2 images of the same icon, with the count drawn at each size.
    for (int scale : {1, 2})
        icon.addPixmap(QPixmap::fromImage(TrayIconWithCount(FTrayBackground, count, scale)));
    FTrayIcon->SetIcon(icon);
    PublishLauncherCount(count);
}
