#pragma once

#include "LoginWindow.h"

#include <QProcess>

// Runs the login helper program, which shows the login window in a process of its own, and
// reads what it hands back. The helper ends when this object goes, or when the program dies.
class TLoginHelper : public TLoginWindow {
    Q_OBJECT
public:
    // caFile: authorities the helper's browser trusts besides the system's.
    TLoginHelper(const QString& program, const QString& caFile, QObject* parent = nullptr);
    ~TLoginHelper() override;

    bool Start(const QString& authorizeUrl, const QString& stopAt, bool handBackAddress) override;
    QString ErrorText() const override { return FProcess.errorString(); }

private:
    void Finished(int exitCode, QProcess::ExitStatus status);

    QProcess FProcess;
    const QString FProgram;
    const QString FCAFile;
};
