/*
 * Carries the slow half of applying an answer. AddAvatarUpdate and AddFileSave queue jobs, Run
 * fetches the avatars and writes the files while catching every write error, and Finish applies
 * the pictures, marks the people whose file failed and rethrows the first save error. The shared
 * pointers keep each person alive from queueing to Finish.
 */
#include "RefreshWork.h"

#include "AvatarDownload.h"
#include "VKUser.h"
#include "base/FileIO.h"
#include "support/IniFile.h"

void TRefreshWork::AddAvatarUpdate(const std::shared_ptr<TVKUser>& user)
{
    // The request is taken now, from the avatar's state at queue time, so Run works only from the
    // job's own copy.
    FAvatars.push_back({user, user->Avatar().Request(), {}});
}

void TRefreshWork::AddFileSave(const std::shared_ptr<TVKUser>& user, const QString& path, TFileRecord record)
{
    FSaves.push_back({user, path, std::move(record)});
}

void TRefreshWork::Run()
{
    for (TAvatarJob& job : FAvatars)
        job.Result = FetchAvatar(job.Request, FHttp);
    for (TFileJob& job : FSaves) {
        try {
            WriteUserFile(job.Path, job.Record);
        } catch (...) {
            job.Failed = true;
            // Only the first error is kept for rethrowing, but every failed job is flagged so
            // Finish marks its person changed.
            if (!FSaveError)
                FSaveError = std::current_exception();
        }
    }
}

void TRefreshWork::Finish()
{
    for (const TAvatarJob& job : FAvatars) {
        try {
            job.User->Avatar().Apply(job.Result);
        } catch (...) {
            // A picture that cannot be had never fails the refresh.
        }
    }
    for (const TFileJob& job : FSaves)
        if (job.Failed)
            job.User->MarkChanged();
    if (FSaveError)
        std::rethrow_exception(FSaveError);
}

QByteArray UserFileBytes(const QString& path, const TRefreshWork::TFileRecord& record)
{
    TIniFile ini = TIniFile::FromFile(path);
    for (const auto& [key, value] : record)
        ini.WriteString(QStringLiteral("User"), key, value);
    return ini.ToBytes();
}

void WriteUserFile(const QString& path, const TRefreshWork::TFileRecord& record)
{
    WriteFileAtomic(path, UserFileBytes(path, record));
}
