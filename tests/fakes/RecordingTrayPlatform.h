#pragma once

#include "desktop/TrayPlatform.h"

#include <QMenu>
#include <memory>
#include <vector>

// A notification area that records what the icon asks of it; there or not, as the test says.
class TRecordingPlatform : public TTrayPlatform {
public:
    void Update(const TState& state) override { Updates.push_back(state); }
    void ShowMessage(const QString& title, const QString& text, int flags, int timeoutMs) override
    {
        Messages.push_back({title, text, flags, timeoutMs});
    }
    void SetContextMenu(QMenu* menu) override { Menu = menu; }
    bool HostPresent() const override { return Host; }

    struct TMessage {
        QString Title, Text;
        int Flags, Timeout;
    };
    std::vector<TState> Updates;
    std::vector<TMessage> Messages;
    QMenu* Menu = nullptr;
    bool Host = true;
};

// Notification areas for the windows made from now on: recording ones, there or not.
inline TTrayPlatformMaker RecordingTrayMaker(bool present)
{
    return [present](QObject*) {
        auto platform = std::make_unique<TRecordingPlatform>();
        platform->Host = present;
        return platform;
    };
}
