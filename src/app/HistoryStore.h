#pragma once

#include "support/OnlineSessions.h"

#include <QSqlQuery>
#include <QString>
#include <map>
#include <memory>
#include <vector>

// What one successful refresh saw of one person.
struct TPresenceSample {
    qint64 ProfileID = 0;
    bool Online = false;
    bool Mobile = false;
    int Platform = 0;
    qint64 LastSeen = 0; // Unix seconds; 0 when unknown
};

// The online sessions of the listed people in an SQLite file. One object belongs to one thread:
// it holds its own connection.
class THistoryStore {
public:
    // Opens (and creates) the database; raises when it cannot.
    explicit THistoryStore(const QString& path);
    ~THistoryStore();
    THistoryStore(const THistoryStore&) = delete;
    THistoryStore& operator=(const THistoryStore&) = delete;

    // One refresh, in one transaction: the sessions of people online go on until now, those who
    // went offline end when they were last seen online. A mobile change starts a new session.
    void Record(const std::vector<TPresenceSample>& samples, qint64 now);
    void Forget(qint64 profileId);
    void DropEndedBefore(qint64 moment);
    TOnlineSessions Sessions(qint64 profileId, qint64 endedFrom) const;

private:
    struct TOpen {
        qint64 Row;
        qint64 End;
        bool Mobile;
    };
    void OpenDatabase(const QString& path) const;
    QSqlQuery Exec(const QString& sql, const std::vector<QVariant>& values = {}) const;
    void Open(const TPresenceSample& sample, qint64 now);
    void Extend(qint64 row, qint64 end);
    void Close(qint64 profileId, qint64 end);

    QString FConnection;
    std::map<qint64, TOpen> FOpen; // sessions this run still sees going on
    std::unique_ptr<QSqlQuery> FExtend;
};
