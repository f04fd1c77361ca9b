#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>

// The system's opener (xdg-open) as a script that writes down every address it was asked to
// open, first on the PATH while this lives.
class TFakeBrowser {
public:
    explicit TFakeBrowser(const QString& dir) : FLog(dir + "/opened"), FOldPath(qgetenv("PATH"))
    {
        const QString bin = dir + "/bin";
        QDir().mkpath(bin);
        QFile opener(bin + "/xdg-open");
        if (opener.open(QIODevice::WriteOnly))
            opener.write(("#!/bin/sh\necho \"$1\" >> " + FLog + "\n").toUtf8());
        opener.close();
        opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", bin.toLocal8Bit() + ":" + FOldPath);
    }
    ~TFakeBrowser() { qputenv("PATH", FOldPath); }
    TFakeBrowser(const TFakeBrowser&) = delete;
    TFakeBrowser& operator=(const TFakeBrowser&) = delete;

    QStringList Opened() const
    {
        QFile file(FLog);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                              : QStringList();
    }

private:
    QString FLog;
    QByteArray FOldPath;
};
