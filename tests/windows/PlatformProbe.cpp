// Writes what the platform layer tells a program just started: the system's name, then the
// arguments it was started with, one per line, into the file named by the first argument.
#include "platform/Platform.h"

#include <QSaveFile>

int main()
{
    const QStringList arguments = CommandLineArguments();
    if (arguments.isEmpty())
        return 2;
    QSaveFile file(arguments.first());
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write((GetOSName() + '\n' + arguments.join('\n')).toUtf8());
    return file.commit() ? 0 : 1;
}
