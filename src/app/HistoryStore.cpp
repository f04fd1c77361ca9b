#include "HistoryStore.h"

#include "base/Exception.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {
constexpr int CacheKb = 512; // SQLite's page cache of a connection

QSqlDatabase Database(const QString& connection)
{
    return QSqlDatabase::database(connection, false);
}

void Raise(const QSqlError& error)
{
    throw Exception(QCoreApplication::translate("HistoryStore", "История: %1").arg(error.text()));
}
}

THistoryStore::THistoryStore(const QString& path) : FConnection(QUuid::createUuid().toString())
{
    try {
        OpenDatabase(path);
    } catch (...) {
        QSqlDatabase::removeDatabase(FConnection); // the owner may try again
        throw;
    }
}

void THistoryStore::OpenDatabase(const QString& path) const
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
        db.setDatabaseName(path);
        if (!db.open())
            Raise(db.lastError());
    }
    Exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    Exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // SQLite keeps up to 2 MB of pages a connection by default, filled as the file grows: a program
    // that runs for weeks would reach it. A refresh touches the table's last pages and the index
    // pages of the people online; the system keeps the rest of the file cached anyway.
    Exec(QStringLiteral("PRAGMA cache_size=-%1").arg(CacheKb));
    Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS sessions (profile_id INTEGER NOT NULL, started INTEGER NOT NULL, "
                        "ended INTEGER NOT NULL, mobile INTEGER NOT NULL, platform INTEGER NOT NULL)"));
    Exec(QStringLiteral("CREATE INDEX IF NOT EXISTS sessions_by_person ON sessions (profile_id, ended)"));
}

THistoryStore::~THistoryStore()
{
    FExtend.reset(); // a query left would keep the connection in use
    Database(FConnection).close();
    QSqlDatabase::removeDatabase(FConnection);
}

QSqlQuery THistoryStore::Exec(const QString& sql, const std::vector<QVariant>& values) const
{
    QSqlQuery query(Database(FConnection));
    if (!query.prepare(sql))
        Raise(query.lastError());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        Raise(query.lastError());
    return query;
}

void THistoryStore::Open(const TPresenceSample& sample, qint64 now)
{
    const QSqlQuery query = Exec(QStringLiteral("INSERT INTO sessions (profile_id, started, ended, mobile, platform) "
                                                "VALUES (?, ?, ?, ?, ?)"),
                                 {sample.ProfileID, now, now, int(sample.Mobile), sample.Platform});
    FOpen[sample.ProfileID] = {query.lastInsertId().toLongLong(), now, sample.Mobile};
}

// What every refresh does for everyone online: prepared once, not at each of them.
void THistoryStore::Extend(qint64 row, qint64 end)
{
    if (!FExtend) {
        auto query = std::make_unique<QSqlQuery>(Database(FConnection));
        if (!query->prepare(QStringLiteral("UPDATE sessions SET ended = ? WHERE rowid = ?")))
            Raise(query->lastError());
        FExtend = std::move(query);
    }
    FExtend->bindValue(0, end);
    FExtend->bindValue(1, row);
    if (!FExtend->exec())
        Raise(FExtend->lastError());
}

void THistoryStore::Close(qint64 profileId, qint64 end)
{
    const auto open = FOpen.find(profileId);
    if (open == FOpen.end())
        return;
    if (end > open->second.End)
        Extend(open->second.Row, end);
    FOpen.erase(open);
}

void THistoryStore::Record(const std::vector<TPresenceSample>& samples, qint64 now)
{
    QSqlDatabase db = Database(FConnection);
    db.transaction();
    try {
        for (const TPresenceSample& sample : samples) {
            const auto open = FOpen.find(sample.ProfileID);
            if (!sample.Online) {
                // Seen online until the refresh before, or until the service's own last-seen time.
                if (open != FOpen.end())
                    Close(sample.ProfileID, std::min(std::max(sample.LastSeen, open->second.End), now));
                continue;
            }
            if (open != FOpen.end() && open->second.Mobile == sample.Mobile) {
                Extend(open->second.Row, now);
                open->second.End = now;
                continue;
            }
            Close(sample.ProfileID, now);
            Open(sample, now);
        }
    } catch (...) {
        db.rollback();
        FOpen.clear(); // what it held may not have been written: start afresh
        throw;
    }
    if (!db.commit())
        Raise(db.lastError());
}

void THistoryStore::Forget(qint64 profileId)
{
    FOpen.erase(profileId);
    Exec(QStringLiteral("DELETE FROM sessions WHERE profile_id = ?"), {profileId});
}

void THistoryStore::DropEndedBefore(qint64 moment)
{
    Exec(QStringLiteral("DELETE FROM sessions WHERE ended < ?"), {moment});
}

TOnlineSessions THistoryStore::Sessions(qint64 profileId, qint64 endedFrom) const
{
    QSqlQuery query = Exec(QStringLiteral("SELECT started, ended, mobile, platform FROM sessions WHERE profile_id = ? "
                                          "AND ended >= ? ORDER BY started"),
                           {profileId, endedFrom});
    TOnlineSessions sessions;
    while (query.next())
        sessions.push_back({query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toBool(),
                            query.value(3).toInt()});
    return sessions;
}
