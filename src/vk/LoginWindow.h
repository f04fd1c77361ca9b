#pragma once

#include <QObject>
#include <QString>
#include <functional>

// An account login in progress: a window that leads the user through VK's pages and ends at the
// navigation to one address. The helper program's browser and the pasted address both are one.
class TLoginWindow : public QObject {
public:
    using QObject::QObject;

    // False when the login could not begin; OnFinished then is not called. The login ends at the
    // navigation to stopAt; handBackAddress asks for that address whole (VK ID).
    virtual bool Start(const QString& authorizeUrl, const QString& stopAt, bool handBackAddress) = 0;
    virtual QString ErrorText() const = 0;

    // Once, when the login has ended: what it handed back, empty unless it ended cleanly.
    std::function<void(const QByteArray& handBack)> OnFinished;
};
