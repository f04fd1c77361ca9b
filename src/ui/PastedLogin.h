#pragma once

#include "vk/LoginWindow.h"

#include <memory>

class TLoginPasteForm;

// The login through the user's own browser and the address pasted back: for systems where the
// login helper program is not there.
class TPastedLogin : public TLoginWindow {
public:
    explicit TPastedLogin(QObject* parent = nullptr);
    ~TPastedLogin() override;

    bool Start(const QString& authorizeUrl, const QString& stopAt, bool handBackAddress) override;
    QString ErrorText() const override { return {}; }

private:
    void Finished(const QString& stopAt, bool handBackAddress);

    std::unique_ptr<TLoginPasteForm> FForm;
};
