#include "SoundModule.h"

#include <QTimer>

#include <windows.h>
// after windows.h, which it builds on
#include <mmsystem.h>

namespace {
// One sound on a media control device of its own (an mp3 needs the "mpegvideo" type), closed
// once it has played or when let go. The device is asked now and then whether it still plays:
// its notifications would need a window of our own.
class TMciSound : public QObject {
    Q_OBJECT
public:
    explicit TMciSound(const QString& file) : FAlias(QStringLiteral("peerglow%1").arg(++Count))
    {
        FOpen = Send(QStringLiteral("open \"%1\" type mpegvideo alias %2").arg(file, FAlias));
        connect(&FPoll, &QTimer::timeout, this, [this] {
            if (Mode() != QStringLiteral("playing"))
                deleteLater();
        });
    }
    ~TMciSound() override
    {
        if (FOpen)
            Send(QStringLiteral("close ") + FAlias);
    }

    bool Play()
    {
        if (!FOpen || !Send(QStringLiteral("play ") + FAlias))
            return false;
        FPoll.start(200);
        return true;
    }

public slots:
    void stop() { Send(QStringLiteral("stop ") + FAlias); }

private:
    static bool Send(const QString& command, QString* answer = nullptr)
    {
        wchar_t text[128] = {};
        const MCIERROR error = mciSendStringW(command.toStdWString().c_str(), text, 128, nullptr);
        if (answer)
            *answer = QString::fromWCharArray(text);
        return error == 0;
    }
    QString Mode() const
    {
        QString mode;
        return Send(QStringLiteral("status %1 mode").arg(FAlias), &mode) ? mode : QString();
    }

    static inline int Count = 0;
    const QString FAlias;
    bool FOpen = false;
    QTimer FPoll;
};
}

// A device is opened for each sound and closed once it has played, as on Linux: nothing stays
// open between the few sounds of a day. nullptr when the system cannot play it (no sound device).
extern "C" Q_DECL_EXPORT QObject* PeerglowPlaySound(const QString& file)
{
    auto* sound = new TMciSound(file);
    if (sound->Play())
        return sound;
    delete sound;
    return nullptr;
}

#include "SoundModule_win.moc"
