/*
 * Reads the running program's version from its file once and caches it, together with a display
 * form that drops the last component.
 */
#include "DisplayVersion.h"

#include "platform/Platform.h"

QString CutLastVersionComponent(const QString& version)
{
    const qsizetype dot = version.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : version.left(dot);
}

QString ProgramVersion()
{
    static const QString version = GetFileVersionText(ProgramFilePath());
    return version;
}

QString DisplayVersion()
{
    static const QString version = CutLastVersionComponent(ProgramVersion());
    return version;
}
