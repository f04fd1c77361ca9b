#include "LoginHelper.h"

TLoginHelper::TLoginHelper(QObject* parent) : QObject(parent)
{
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&FProcess, &QProcess::finished, this, &TLoginHelper::Finished);
}

TLoginHelper::~TLoginHelper()
{
    FProcess.disconnect(this);
    if (FProcess.state() != QProcess::NotRunning) {
        FProcess.kill();
        FProcess.waitForFinished(3000);
    }
}

bool TLoginHelper::Start(const QString& program, const QString& authorizeUrl, const QString& stopAt,
                         const QString& caFile, bool handBackAddress)
{
    QStringList arguments {QStringLiteral("--end-with-stdin")};
    if (!caFile.isEmpty())
        arguments << QStringLiteral("--ca-file") << caFile;
    if (handBackAddress)
        arguments << QStringLiteral("--hand-back-address");
    arguments << authorizeUrl << stopAt;
    FProcess.start(program, arguments);
    return FProcess.waitForStarted();
}

void TLoginHelper::Finished(int exitCode, QProcess::ExitStatus status)
{
    const QByteArray handBack = FProcess.readAllStandardOutput();
    const bool clean = status == QProcess::NormalExit && exitCode == 0;
    if (OnFinished)
        OnFinished(clean ? handBack : QByteArray());
}
