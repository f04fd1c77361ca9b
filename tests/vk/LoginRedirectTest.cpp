/*
 * Checks the steps of the OAuth login. It checks the authorize address and the catching of the
 * redirect to the blank page. It checks reading the token, id and secret from that redirect's
 * fragment, and the strict reading of the text that hands a finished login back.
 */
#include "vk/LoginRedirect.h"

#include <gtest/gtest.h>

namespace {
const QString Blank = "https://oauth.vk.com/blank.html";
}

TEST(LoginRedirectTest, AuthorizeAddressCarriesTheRedirectUnescaped)
{
    // The redirect_uri is inserted as plain text, not percent-encoded.
    EXPECT_EQ(AuthorizeUrl("oauth.vk.com", "4321"),
              "https://oauth.vk.com/authorize?client_id=4321&redirect_uri=https://oauth.vk.com/blank.html"
              "&display=page&response_type=token&scope=messages,notifications,offline");
}

TEST(LoginRedirectTest, RedirectsAreCaughtAndRead)
{
    // Each row holds an address, whether navigation to it is caught as the blank page, and what
    // ParseRedirectUrl reads from it.
    const struct {
        QString Url;
        bool Caught;
        int ProfileID;
        QString Token;
        QString Secret;
    } cases[] = {
        {Blank + "#access_token=abc&expires_in=0&user_id=42&secret=s1", true, 42, "abc", "s1"},
        {Blank + "#user_id=42", true, 42, "", ""},
        {Blank + "#access_token=abc&user_id=abc&secret=s1", true, 0, "abc", "s1"},
        {Blank + "#access_token=abc&secret=s1", true, 0, "abc", "s1"},
        {Blank + "#error=access_denied&error_description=User%20denied", true, 0, "", ""},
        {Blank + "#access_token=a%2Fb&user_id=7&secret=c%3Dd", true, 7, "a%2Fb", "c%3Dd"},
        {Blank + "#user_id=&access_token&secret=", true, 0, "", ""},
        // An upper-case scheme escapes the navigation rule, yet its fragment is read.
        {"HTTPS://oauth.vk.com/blank.html#access_token=abc&user_id=5&secret=s", false, 5, "abc", "s"},
        // Without the blank page the whole address is read as the fragment.
        {"user_id=9&access_token=t", false, 9, "t", ""},
        {"https://oauth.vk.com/authorize?client_id=1", false, 0, "", ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Url.toStdString());
        EXPECT_EQ(IsBlankPageNavigation(test.Url, Blank), test.Caught);
        // A non-numeric or missing user_id reads as 0, token and secret keep their percent
        // escapes, and an error fragment or empty values give an empty result.
        const TLoginResult result = ParseRedirectUrl(test.Url, Blank);
        EXPECT_EQ(result.ProfileID, test.ProfileID);
        EXPECT_EQ(result.Token, test.Token);
        EXPECT_EQ(result.Secret, test.Secret);
    }
}

TEST(LoginRedirectTest, HandBackIsReadStrictly)
{
    const TLoginResult login {42, "a%2Fb", "s1"};
    // A login written by LoginHandBack reads back whole, escapes included.
    const TLoginResult read = ReadLoginHandBack(LoginHandBack(login));
    EXPECT_EQ(read.ProfileID, 42);
    EXPECT_EQ(read.Token, "a%2Fb");
    EXPECT_EQ(read.Secret, "s1");

    const QByteArray malformed[] = {
        "",
        "ProfileID=42\nToken=t\n",                            // cut short
        "ProfileID=42\nToken=t\nSecret=s",                    // no end of line
        "ProfileID=42\nToken=t\nSecret=s\nmore\n",            // more than it hands back
        "Token=t\nProfileID=42\nSecret=s\n",                  // another order
        "ProfileID=abc\nToken=t\nSecret=s\n",
        "ProfileID=-1\nToken=t\nSecret=s\n",
        "ProfileID=99999999999\nToken=t\nSecret=s\n",         // beyond an id
        "ProfileID=42\r\nToken=t\r\nSecret=s\r\n",
        "ProfileID=42\nToken=t t\nSecret=s\n",
        "ProfileID=42\nToken=\xD1\x82\nSecret=s\n",
    };
    // Each text differs from what LoginHandBack writes: lines missing, extra or reordered, no
    // final newline, CRLF endings, an id that is not a number, negative or too large, or a token
    // with a space or a non-ASCII byte; every one must read as no login.
    for (const QByteArray& text : malformed) {
        SCOPED_TRACE(text.toStdString());
        const TLoginResult result = ReadLoginHandBack(text);
        EXPECT_EQ(result.ProfileID, 0);
        EXPECT_TRUE(result.Token.isEmpty());
    }
}
