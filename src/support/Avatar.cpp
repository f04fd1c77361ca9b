/*
 * Keeps a person's picture together with its address, a cache file named from the owner's profile
 * id and the address's extension, and a default picture chosen by profile state. LoadFromFileLater
 * sets FPending, and Picture decodes the file on its first call. Downloads go through Request,
 * then DecodeAvatar on a worker, then Apply. ChangeUrl records in FReplaces the cache file that
 * the old address named.
 */
#include "Avatar.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <algorithm>

QString UrlExtension(const QString& url)
{
    // Today's picture addresses carry a query (size, crop...) that changes on its own.
    QString trimmed = url.trimmed();
    const auto query = std::find_if(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c == u'?' || c == u'#'; });
    trimmed.truncate(query - trimmed.cbegin());
    const qsizetype dot = trimmed.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    const QString extension = trimmed.mid(dot);
    if (extension.contains(QLatin1Char('\\')) || extension.contains(QLatin1Char(':')))
        return {};
    return extension;
}

QString TAvatar::Url() const
{
    return FUrl;
}

void TAvatar::SetUrl(const QString& url)
{
    FUrl = url;
}

void TAvatar::ChangeUrl(const QString& url)
{
    const QString old = Filename();
    SetUrl(url);
    // Going from ".jpg" to ".png" sets FReplaces to the old "<dir>42.jpg". An address with the
    // same extension names the same file and clears it.
    FReplaces = old != Filename() ? old : QString();
}

TDefaultImageList TAvatar::DefaultImageList() const
{
    return FDefaultImageList;
}

void TAvatar::SetDefaultImageList(TDefaultImageList list)
{
    FDefaultImageList = std::move(list);
}

int TAvatar::DefaultImageIndex() const
{
    // The profile state, taken as an int, indexes the default list; without a user, index 0 is
    // used.
    return FUser ? int(FUser->ProfileState()) : 0;
}

QString TAvatar::Filename() const
{
    const qint64 profile = FUser ? FUser->ProfileID() : 0;
    // Without a user the profile is 0, so an address ending in ".jpg" gives "<dir>0.jpg".
    return FDirectory + QString::number(profile) + UrlExtension(Url());
}

TNicePicture TAvatar::Picture() const
{
    // The flag is cleared before decoding, so a file that fails is not tried again on every call.
    if (std::exchange(FPending, false)) {
        try {
            TNicePicture picture;
            picture.LoadFromFile(Filename());
            FPicture = picture;
        } catch (...) {
            // the default picture stays
        }
    }
    return FPicture;
}

void TAvatar::SetPicture(TNicePicture picture)
{
    FPending = false;
    FPicture = std::move(picture);
}

TNicePicture TAvatar::DefaultImage() const
{
    const TDefaultImageList list = DefaultImageList();
    const int index = DefaultImageIndex();
    // With no list, or an index past its end, the default is an empty picture.
    return list && index < list->size() ? TNicePicture(list->at(index)) : TNicePicture();
}

void TAvatar::LoadDefaultImage()
{
    SetPicture(DefaultImage());
}

void TAvatar::LoadFromFile()
{
    // The default picture is set first, so a missing file returns with it already shown.
    LoadDefaultImage();
    const QString file = Filename();
    if (!QFile::exists(file))
        return;
    TNicePicture picture;
    picture.LoadFromFile(file); // on failure the default picture stays
    SetPicture(picture);
}

void TAvatar::LoadFromFileLater()
{
    LoadDefaultImage();
    FPending = true; // a missing file, like one that cannot be decoded, leaves the default picture
}

TAvatarResult DecodeAvatar(const TNicePicture& fallback, QIODevice& stream)
{
    TAvatarResult result;
    TNicePicture picture;
    try {
        picture.LoadFromStream(stream);
        result.Picture = picture;
    } catch (const EInvalidGraphic&) {
        result.Picture = fallback;
        result.Error = std::current_exception();
    } catch (...) {
        // Every other failure is also reported. Apply still sets this picture before it raises the
        // error.
        result.Picture = picture; // whatever the failed decoder left: usually nothing
        result.Error = std::current_exception();
    }
    return result;
}

void TAvatar::LoadFromStream(QIODevice& stream)
{
    Apply(DecodeAvatar(DefaultImage(), stream));
}

TAvatarRequest TAvatar::Request() const
{
    return {Url(), Filename(), FSaveToDisk, DefaultImage(), FReplaces};
}

void TAvatar::Apply(const TAvatarResult& result)
{
    // A result without a picture keeps the current one. The picture is set before the error is
    // raised, so the display changes even on failure.
    if (result.Picture)
        SetPicture(*result.Picture);
    if (result.Error)
        std::rethrow_exception(result.Error);
}

void TAvatar::EraseFile()
{
    // The name is taken while the address is still set, because the extension comes from the
    // address that SetUrl clears below.
    const QString file = Filename();
    if (QFile::exists(file))
        QFile::remove(file);
    SetUrl(QString());
}

void TAvatar::Draw(QPainter& painter, int x, int y, int size) const
{
    // A person never given a picture (a new one without a photo address) shows the default one.
    const TNicePicture own = Picture();
    const TNicePicture picture = own.IsEmpty() ? DefaultImage() : own;
    if (picture.IsEmpty())
        return;
    if (size == -1 || size == picture.Width()) {
        painter.drawImage(x, y, picture.Image());
        return;
    }
    // Saving and restoring the painter keeps the smoothing hint from reaching the caller's later
    // drawing.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(x, y, size, size), picture.Image());
    painter.restore();
}

void TAvatar::AssignTo(TAvatar& dest) const
{
    // This guard stops an avatar from being assigned to itself.
    if (&dest == this)
        return;
    // Picture() decodes a pending cache file of the source first. SetPicture clears dest's own
    // pending flag, so dest gets a decoded picture.
    dest.SetPicture(Picture());
    dest.SetUrl(Url());
    dest.SetDefaultImageList(DefaultImageList());
}
