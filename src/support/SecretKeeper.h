#pragma once

#include <QString>
#include <map>

class TSecretStore;

// Where the program's secrets are kept: in the system's password store, one entry each under
// "Peerglow/<installation>/<name>", when the store takes them; in their owner-only file as
// before when it does not. The files ask it what to hold for each secret.
class TSecretKeeper {
public:
    TSecretKeeper(TSecretStore& store, const QString& installationId);

    struct TTaken {
        QString Value;
        // The file's secret is now in the store: the file is to be saved without it.
        bool Moved = false;
    };
    // The secret to use, given what its file holds. A secret found in the file is written to the
    // store and read back; only a match moves it. An empty file's secret is read from the store.
    TTaken Take(const QString& name, const QString& fileValue);
    // Keeps the secret's value; returns what the file is to hold for it (empty when the store
    // holds it). An empty value removes the entry, unless the entry could not be read: what
    // the program never knew it does not delete.
    QString Keep(const QString& name, const QString& value);
    // A secret whose entry could not be read: tried again by Take.
    bool Unread(const QString& name) const;
    // The store failed this run: some secret may be in its file.
    bool StoreFailed() const { return FStoreFailed; }
    // What the user is told when it did; empty otherwise.
    QString Notice() const;

private:
    enum class TPlace { Store, File, Unread };
    struct TSecret {
        TPlace Place = TPlace::File;
        // What the store holds, when it is the place.
        QString Stored;
    };
    QString Key(const QString& name) const;
    bool WriteChecked(const QString& name, const QString& value);
    QString Failed(TSecret& secret, TPlace place, const QString& value);

    TSecretStore& FStore;
    QString FInstallation;
    std::map<QString, TSecret> FSecrets;
    bool FStoreFailed = false;
};
