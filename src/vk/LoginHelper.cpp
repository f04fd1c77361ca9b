/*
 * Runs the external login helper as a child process and passes its standard output to OnFinished
 * when it exits. Start builds the command line and waits for the launch, Finished hands the output
 * on only after a clean exit, and the destructor kills a helper that is still running.
 */
#include "LoginHelper.h"

#include "support/ProgramLanguage.h"

TLoginHelper::TLoginHelper(const QString& program, const QString& caFile, QObject* parent)
    : TLoginWindow(parent), FProgram(program), FCAFile(caFile)
{
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&FProcess, &QProcess::finished, this, &TLoginHelper::Finished);
}

TLoginHelper::~TLoginHelper()
{
    // Disconnecting first keeps the kill below from calling Finished, and so OnFinished, while
    // this object is being destroyed.
    FProcess.disconnect(this);
    if (FProcess.state() != QProcess::NotRunning) {
        FProcess.kill();
        FProcess.waitForFinished(3000);
    }
}

bool TLoginHelper::Start(const QString& authorizeUrl, const QString& stopAt, bool handBackAddress)
{
    QStringList arguments {QStringLiteral("--end-with-stdin"), QStringLiteral("--language"), InstalledLanguage()};
    if (!FCAFile.isEmpty())
        arguments << QStringLiteral("--ca-file") << FCAFile;
    if (handBackAddress)
        arguments << QStringLiteral("--hand-back-address");
    arguments << authorizeUrl << stopAt;
    FProcess.start(FProgram, arguments);
    return FProcess.waitForStarted();
}

void TLoginHelper::Finished(int exitCode, QProcess::ExitStatus status)
{
    const QByteArray handBack = FProcess.readAllStandardOutput();
    const bool clean = status == QProcess::NormalExit && exitCode == 0;
    if (OnFinished)
        OnFinished(clean ? handBack : QByteArray());
}
