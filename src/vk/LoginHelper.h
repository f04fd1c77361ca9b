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

    // False when the helper could not be started; OnFinished then is not called.
    bool Start(const QString& program, const QString& authorizeUrl, const QString& blankPage,
               const QString& caFile);
    QString ErrorText() const { return FProcess.errorString(); }

    // Once, when the helper has ended: a profile id above 0 only for a login that succeeded.
    std::function<void(const TLoginResult& result)> OnFinished;

private:
    void Finished(int exitCode, QProcess::ExitStatus status);

    QProcess FProcess;
};
