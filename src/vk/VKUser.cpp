/*
 * Holds one VK person's values and keeps Changed true whenever a setter receives a value that
 * differs from the stored one. LoadFromXMLNode takes one parsed person element and passes it
 * through those setters. It queues avatar downloads into a TRefreshWork, which LoadFromXML runs
 * afterwards. UpdateInfo starts a background lookup that owns the user through shared_from_this.
 * StopLoading ends that lookup on completion, on error, on Abandon and in the destructor. All
 * users share the default image list and the site values, which live in function-local statics.
 */
#include "VKUser.h"

#include "RefreshWork.h"
#include "UpdateUsersThread.h"
#include "XmlUsersAnswer.h"
#include "net/VKHttp.h"
#include "support/Clock.h"
#include "support/TextUtils.h"

#include <QCoreApplication>

namespace {
// Made on first use, so it exists before any user does. SetDefaultImageList replaces it, but only
// users constructed later copy it in their constructor.
TDefaultImageList& DefaultImages()
{
    static TDefaultImageList list;
    return list;
}

TDeploymentValues& SiteValues()
{
    static TDeploymentValues values;
    return values;
}

// Hidden wins over deactivated, and any deactivated value other than "banned" counts as deleted;
// for example, Hidden together with Deactivated "banned" gives psHidden.
TProfileState StateOf(const TUserInfo& info)
{
    if (info.Hidden)
        return psHidden;
    if (info.Deactivated)
        return *info.Deactivated == QStringLiteral("banned") ? psBanned : psDeleted;
    return psNormal;
}
}

void TVKUser::SetDefaultImageList(TDefaultImageList list)
{
    DefaultImages() = std::move(list);
}

void TVKUser::SetSite(const TDeploymentValues& deployment)
{
    SiteValues() = deployment;
}

const TDeploymentValues& TVKUser::Site()
{
    return SiteValues();
}

TVKUser::TVKUser()
{
    FAvatar.SetUser(this);
    FAvatar.SetDefaultImageList(DefaultImages());
}

// Terminates a running lookup before the members it uses are destroyed.
TVKUser::~TVKUser()
{
    StopLoading();
}

void TVKUser::SetName(const QString& value)
{
    if (value != FName)
        FChanged = true;
    FName = value;
}

void TVKUser::SetProfileID(qint64 value)
{
    if (value != FProfileID)
        FChanged = true;
    FProfileID = value;
}

QString TVKUser::PageID() const
{
    return FPageID.isEmpty() ? GetUrlLastSegment(FUrl) : FPageID;
}

void TVKUser::SetPageID(const QString& value)
{
    if (value != FPageID)
        FChanged = true;
    FPageID = value;
}

QString TVKUser::Url() const
{
    if (FPageID.isEmpty())
        return FUrl;
    return QStringLiteral("http://") + Site().SiteHost + QLatin1Char('/') + FPageID;
}

void TVKUser::SetUrl(const QString& value)
{
    if (value != FUrl)
        FChanged = true;
    FUrl = value;
}

void TVKUser::SetProfileState(TProfileState value)
{
    if (value != FProfileState)
        FChanged = true;
    FProfileState = value;
}

// Keeps the time moving forward: an invalid value, or one not later than the stored one, is
// ignored and leaves Changed alone. For example, with 12:00 stored, 11:59 changes nothing, while
// 12:01 is stored and sets Changed.
void TVKUser::SetLastOnline(const QDateTime& value)
{
    if (!value.isValid() || (FLastOnline.isValid() && value <= FLastOnline))
        return;
    FChanged = true;
    FLastOnline = value;
}

// The stored exception is rethrown so it can be read by type; anything not derived from
// std::exception gives an empty text.
QString TVKUser::ErrorText() const
{
    if (!FErrorException)
        return {};
    try {
        std::rethrow_exception(FErrorException);
    } catch (const std::exception& error) {
        return GetHttpErrorText(error);
    } catch (...) {
        return {};
    }
}

bool TVKUser::Loading() const
{
    return FThread && FThread->Started && !FThread->Terminated;
}

// FThread is reset even if it never started, so Loading() is false afterwards and UpdateInfo may
// start again.
void TVKUser::StopLoading()
{
    if (!FThread)
        return;
    if (FThread->Started)
        TerminateThread(FThread);
    FThread.reset();
}

void TVKUser::Abandon()
{
    StopLoading();
    OnUpdated = nullptr;
    OnError = nullptr;
}

// While a lookup runs, this returns without touching the page id. shared_from_this needs the user
// to be owned by a shared_ptr, and the thread keeps it alive.
void TVKUser::UpdateInfo(const QString& pageId, const TApiAccess& access)
{
    if (Loading())
        return;
    FPageID = pageId;
    FThread = TUpdateUsersThread(shared_from_this(), access).Start(); // stopped by StopLoading
}

// Stops first, so the handler already sees Loading() as false.
void TVKUser::DoUpdated()
{
    StopLoading();
    if (OnUpdated)
        OnUpdated(*this);
}

// Online is cleared before the handler runs, so a failed lookup does not leave the person shown
// online.
void TVKUser::DoError()
{
    SetOnline(false);
    StopLoading();
    if (OnError)
        OnError(*this);
}

// Avatar downloads and file writes queued while the element is applied run only after the whole
// element is in.
void TVKUser::LoadFromXML(const QString& xml, const THttpOptions& http)
{
    const TUserInfo info = ParseOneUserAnswer(xml);
    TRefreshWork work(http);
    LoadFromXMLNode(info, work);
    work.Run();
    work.Finish();
}

// The old state is captured before the setters run, so a change of state can force the avatar
// refresh below.
void TVKUser::LoadFromXMLNode(const TUserInfo& info, TRefreshWork& work)
{
    const TProfileState oldState = FProfileState;
    // A missing last_name element means no such person; the exception is raised before any value
    // changes.
    if (!info.LastName)
        throw Exception(QCoreApplication::translate("VKUser", "Такого пользователя не существует"));
    SetProfileID(UidToInt(info.Uid.value_or(QString())));
    SetName(info.FirstName.value_or(QString()) + QLatin1Char(' ') + *info.LastName);
    const TProfileState state = StateOf(info);
    SetProfileState(state);
    // Only normal profiles keep a picture address; every other state gets an empty one.
    const QString avatarUrl = state == psNormal ? info.Photo.value_or(QString()) : QString();
    SetOnline(info.Online.value_or(QString()) == QStringLiteral("1"));
    // Without a screen name, id 42 gives "id42"; this must follow SetProfileID.
    SetPageID(info.ScreenName ? *info.ScreenName : QStringLiteral("id") + QString::number(FProfileID));
    SetOnlineMobile(info.OnlineMobile.value_or(QString()) == QStringLiteral("1"));
    FSeenStatus = info.SeenStatus.value_or(QString());
    FPlatform = info.Platform;
    // An online person is stamped with the current time; otherwise the unix last-seen time is
    // converted to local time, and SetLastOnline drops it if it is not later.
    if (FOnline)
        SetLastOnline(Now());
    else if (info.LastSeenTime)
        SetLastOnline(UnixTimeToLocal(*info.LastSeenTime));
    // Changed is set directly because the avatar has no setter; a download is queued only with
    // AutoLoadAvatar on.
    if (avatarUrl != FAvatar.Url() || state != oldState) {
        FChanged = true;
        FAvatar.ChangeUrl(avatarUrl);
        if (FAutoLoadAvatar)
            work.AddAvatarUpdate(shared_from_this());
    }
}

// Values go through dest's setters, and then dest's Changed is cleared so the copy starts
// unchanged; the derived Url() is copied, not the page id.
void TVKUser::AssignTo(TVKUser& dest) const
{
    dest.SetName(FName);
    dest.SetProfileID(FProfileID);
    dest.SetUrl(Url());
    dest.SetProfileState(FProfileState);
    dest.SetOnline(FOnline);
    dest.SetLastOnline(FLastOnline);
    dest.SetOnlineMobile(FOnlineMobile);
    dest.FSeenStatus = FSeenStatus;
    dest.FPlatform = FPlatform;
    FAvatar.AssignTo(dest.FAvatar);
    dest.FChanged = false;
}
