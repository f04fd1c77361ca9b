#include "FakeOAuthSite.h"

namespace {
const char LoginPage[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Вход</title></head>
<body style="margin:0">
<form action="/login" method="get">
<input type="hidden" name="email" value="user@example.org">
<input type="hidden" name="pass" value="secret">
<button type="submit" style="position:fixed;left:0;top:0;width:100%;height:100%;font-size:28px">Войти</button>
</form>
</body></html>)";
}

TFakeOAuthSite::TFakeOAuthSite(const TTestCertificates& certificates) : FServer(certificates)
{
    TFakeResponse page = Answer(200, LoginPage);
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
