#pragma once

#include "LoginRedirect.h"

#include <QObject>
#include <QProcess>
#include <functional>

// Runs the login helper program, which shows the login window in a process of its own, and
// reads what it hands back. The helper ends when this object goes, or when the program dies.
class TLoginHelper : public QObject {
    Q_OBJECT
public:
    explicit TLoginHelper(QObject* parent = nullptr);
    ~TLoginHelper() override;

    // False when the helper could not be started; OnFinished then is not called. The login ends
    // at the navigation to stopAt; handBackAddress asks for that address whole (VK ID).
    bool Start(const QString& program, const QString& authorizeUrl, const QString& stopAt, const QString& caFile,
               bool handBackAddress);
    QString ErrorText() const { return FProcess.errorString(); }

    // Once, when the helper has ended: what it handed back, empty unless it ended cleanly.
    std::function<void(const QByteArray& handBack)> OnFinished;

private:
    void Finished(int exitCode, QProcess::ExitStatus status);

    QProcess FProcess;
};
