// Stands for the system's browser: appends the address it was asked to open, and a line end, to
// the file named by its first argument.
//   browser_probe LOG ADDRESS
#include "platform/Platform.h"

#include <QFile>

int main()
{
    const QStringList arguments = CommandLineArguments();
    if (arguments.size() != 2)
        return 2;
    QFile log(arguments[0]);
    if (!log.open(QIODevice::Append))
        return 1;
    log.write((arguments[1] + '\n').toUtf8());
    return 0;
}
