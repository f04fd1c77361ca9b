#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <memory>

// One instance per user session. The running instance takes the messages "activate" (show your
// window) and "exit" (quit), which any process of the user may send: on Linux a lock decides and
// a local socket carries them; on Windows a named mutex decides and registered window messages,
// posted to every top-level window, carry them.
class TSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit TSingleInstance(QObject* parent = nullptr);
    ~TSingleInstance() override;

    // Takes the session's instance lock; false when another instance has it.
    bool Acquire();
    // Starts taking messages; needs the application object.
    void Listen();
    // Gives the lock up, then starts the program that takes over, which therefore is not taken
    // for a duplicate of this dying instance. When it cannot be started, takes the lock back.
    bool HandOverTo(const QString& program, const QStringList& arguments);

    // Sends a message to the running instance, waiting briefly for it to listen where the
    // system lets a sender know.
    static bool Send(const QByteArray& message);

signals:
    void ActivateRequested();
    void ExitRequested();

private:
    struct TSession; // what the system holds for the rule while this instance has it
    void Release();
    void Take(const QByteArray& message);

    std::unique_ptr<TSession> FSession;
};

// The running program's instance, for the operations that restart it.
extern TSingleInstance* ProgramInstance;
