#pragma once

#include "FakeHttpsServer.h"

#include <mutex>
#include <string>

// VK's OAuth pages on a fake HTTPS server: the authorize page shows a login form, whose one
// button fills the page; sending it redirects to the blank page with the scripted fragment.
class TFakeOAuthSite {
public:
    explicit TFakeOAuthSite(const TTestCertificates& certificates = TTestCertificates::Shared());

    // What follows "#" in the redirect after the login.
    void SetRedirectFragment(const std::string& fragment);
    static std::string Granted(const std::string& userId, const std::string& token, const std::string& secret);

    QString HostPort() const { return FServer.HostPort(); }
    // How often each page was asked for.
    int Requests(const std::string& path) const;

private:
    mutable std::mutex FMutex;
    std::string FFragment; // read by the server's thread
    // Last, so that it is destroyed first: no request is served once what its handlers read is gone.
    TFakeHttpsServer FServer;
};
