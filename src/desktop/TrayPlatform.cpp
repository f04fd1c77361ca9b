/*
 * Supplies the notification-area backend. By default it is a QSystemTrayIcon wrapper that turns
 * activation reasons and balloon clicks into the TTrayPlatform callbacks. Once
 * SetTrayPlatformMaker has stored a non-empty maker, it is whatever that maker builds. The maker
 * lives in a function-local static, so it exists at first use.
 */
#include "TrayPlatform.h"

#include <QSystemTrayIcon>

namespace {
class TQtTrayPlatform : public TTrayPlatform {
public:
    explicit TQtTrayPlatform(QObject* owner) : FIcon(owner)
    {
        // The callbacks are read at each event, so they can be set after construction. Other
        // reasons, such as Context or MiddleClick, are dropped.
        QObject::connect(&FIcon, &QSystemTrayIcon::activated, &FIcon, [this](QSystemTrayIcon::ActivationReason reason) {
            if (!OnActivated)
                return;
            if (reason == QSystemTrayIcon::Trigger)
                OnActivated(TActivation::Click);
            else if (reason == QSystemTrayIcon::DoubleClick)
                OnActivated(TActivation::DoubleClick);
        });
        QObject::connect(&FIcon, &QSystemTrayIcon::messageClicked, &FIcon, [this] {
            if (OnMessageClicked)
                OnMessageClicked();
        });
    }

    void Update(const TState& state) override
    {
        FIcon.setIcon(state.Icon);
        FIcon.setToolTip(state.ToolTip);
        FIcon.setVisible(state.Visible);
    }
    void ShowMessage(const QString& title, const QString& text, int flags, int timeoutMs) override
    {
        static const QSystemTrayIcon::MessageIcon icons[] = {QSystemTrayIcon::NoIcon, QSystemTrayIcon::Information,
                                                             QSystemTrayIcon::Warning, QSystemTrayIcon::Critical};
        // The flags are clamped into the table, so 7 gives Critical and -1 gives NoIcon. The order
        // matches TBalloonFlags from bfNone to bfError.
        FIcon.showMessage(title, text, icons[qBound(0, flags, 3)], timeoutMs);
    }
    void SetContextMenu(QMenu* menu) override { FIcon.setContextMenu(menu); }
    bool HostPresent() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }

private:
    QSystemTrayIcon FIcon;
};

TTrayPlatformMaker& Maker()
{
    static TTrayPlatformMaker maker;
    return maker;
}
}

std::unique_ptr<TTrayPlatform> NewSystemTrayPlatform(QObject* owner)
{
    // An empty maker, which SetTrayPlatformMaker with none stores, falls back to the Qt icon.
    if (Maker())
        return Maker()(owner);
    return std::make_unique<TQtTrayPlatform>(owner);
}

void SetTrayPlatformMaker(TTrayPlatformMaker maker)
{
    Maker() = std::move(maker);
}
