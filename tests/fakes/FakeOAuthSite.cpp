#include "FakeOAuthSite.h"

#include "FakeLoginPage.h"

TFakeOAuthSite::TFakeOAuthSite(const TTestCertificates& certificates) : FServer(certificates)
{
    TFakeResponse page = Answer(200, FakeLoginPage);
    page.ContentType = "text/html; charset=utf-8";
    FServer.On("/authorize", page);
    FServer.On("/login", [this](const TFakeRequest&) {
        TFakeResponse redirect = Answer(302, "");
        std::lock_guard lock(FMutex);
        redirect.Headers.emplace_back("Location", FServer.Url("/blank.html#" + FFragment).toStdString());
        return redirect;
    });
    FServer.On("/blank.html", Answer(200, "<html><body></body></html>"));
}

void TFakeOAuthSite::SetRedirectFragment(const std::string& fragment)
{
    std::lock_guard lock(FMutex);
    FFragment = fragment;
}

std::string TFakeOAuthSite::Granted(const std::string& userId, const std::string& token, const std::string& secret)
{
    return "access_token=" + token + "&expires_in=0&user_id=" + userId + "&secret=" + secret;
}

int TFakeOAuthSite::Requests(const std::string& path) const
{
    int count = 0;
    for (const TFakeRequest& request : FServer.Requests())
        count += request.Path == path;
    return count;
}
