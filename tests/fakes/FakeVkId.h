#pragma once

#include "FakeHttpsServer.h"

#include <QString>
#include <mutex>
#include <string>

// VK ID on a fake HTTPS server: the authorize page shows a login form whose one button fills the
// page; sending it redirects to the redirect address with a code, the state and a device id. The
// token endpoint exchanges the code (checking the PKCE verifier) and renews tokens, each time
// issuing "access-N" and "refresh-N".
class TFakeVkId {
public:
    static constexpr const char* AppID = "51234";
    static constexpr const char* DeviceID = "device-7";

    explicit TFakeVkId(qint64 userId, const TTestCertificates& certificates = TTestCertificates::Shared());

    void SetExpiresIn(int seconds);
    void RefuseRenewals(bool refuse);
    // The redirect carries another state than the authorize page was given, as a forged one would.
    void ForgeState(bool forge);
    // The session's current tokens; empty before the first exchange.
    QString AccessToken() const;
    QString RefreshToken() const;

    QString HostPort() const { return FServer.HostPort(); }
    // How often each page was asked for, and each grant of the token endpoint.
    int Requests(const std::string& path) const;
    int Grants(const std::string& grantType) const;

private:
    TFakeResponse Login();
    TFakeResponse Token(const TFakeRequest& request);
    TFakeResponse Issue();

    const qint64 FUserId;
    mutable std::mutex FMutex; // the fields below are used by the server's thread
    std::string FRedirectUri;
    std::string FState;
    std::string FChallenge;
    int FIssued = 0;
    int FExpiresIn = 3600;
    bool FRefuseRenewals = false;
    bool FForgeState = false;
    // Last, so that it is destroyed first: no request is served once what its handlers read is gone.
    TFakeHttpsServer FServer;
};
