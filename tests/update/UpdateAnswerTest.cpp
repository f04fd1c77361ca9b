/*
 * Tests how an update server's text answer becomes a TUpdateOffer: a first line "OK", then an
 * https base URL, then one relative file per line. It also tests how the update check URL is built
 * from install info.
 */
#include "base/Exception.h"
#include "update/CheckAppUpdateThread.h"
#include "update/UpdateAnswer.h"

#include <gtest/gtest.h>

// Leading spaces and blank lines are skipped. CRLF, LF and CR line ends all work, and trailing
// blank lines are dropped. "ok" in lower case is not an offer, and "OK" alone without a base URL
// is none either.
TEST(UpdateAnswer, OffersAndNonOffers)
{
    const struct {
        const char* body;
        bool offered;
        const char* base;
        QStringList files;
    } cases[] = {
        {"OK\r\nhttps://u.test/f/\r\nbin/peerglow\r\naudio/online.mp3", true, "https://u.test/f/",
         {"bin/peerglow", "audio/online.mp3"}},
        {"  \n OK\nhttps://u.test/\nnested/deep/file.txt\n\n", true, "https://u.test/", {"nested/deep/file.txt"}},
        {"OK\rhttps://u.test/\rx", true, "https://u.test/", {"x"}},
        {"OK\nHTTPS://U.TEST/", true, "HTTPS://U.TEST/", {}}, // nothing to fetch, but an offer
        {"", false, "", {}},
        {"OK", false, "", {}},
        {"NO\nhttps://u.test/\nx", false, "", {}}, // two lines not beginning with OK: no update
        {"ok\nhttps://u.test/\nx", false, "", {}},
    };
    for (const auto& c : cases) {
        const TUpdateOffer offer = ParseUpdateAnswer(c.body);
        EXPECT_EQ(offer.Offered, c.offered) << c.body;
        // The base URL is compared only for offers; otherwise it must be empty.
        EXPECT_EQ(offer.BaseUrl, c.offered ? c.base : "") << c.body;
        EXPECT_EQ(offer.Files, c.files) << c.body;
    }
}

TEST(UpdateAnswer, AnOfferOfAFileOutsideItsPlaceOrNotOverHttpsIsRefusedWhole)
{
    // One bad line refuses the whole answer, even after a good file. Bad lines include: a parent
    // step, an absolute path, a backslash, a drive prefix, empty or "." segments, a trailing
    // slash, a blank line between files, a tab, a base that is not https, a protocol-relative
    // base, and a name ending in .minisig in any letter case.
    const char* hostile[] = {
        "OK\nhttps://u.test/\ngood.txt\n../../x",
        "OK\nhttps://u.test/\n/etc/x",
        "OK\nhttps://u.test/\na\\b",
        "OK\nhttps://u.test/\nC:x",
        "OK\nhttps://u.test/\na//b",
        "OK\nhttps://u.test/\na/./b",
        "OK\nhttps://u.test/\na/",
        "OK\nhttps://u.test/\ngood.txt\n\nother.txt",
        "OK\nhttps://u.test/\na\tb",
        "OK\nhttp://u.test/\ngood.txt",
        "OK\nfile:///etc/\npasswd",
        "OK\n//u.test/\ngood.txt",
        "OK\nhttps://u.test/\nbin/peerglow.exe.MINISIG", // the name a file's signature is kept under
    };
    for (const char* body : hostile)
        EXPECT_THROW(ParseUpdateAnswer(body), Exception) << body;
}

TEST(UpdateAnswer, RequestCarriesTheScrambledReportAndTheFixedProfileMark)
{
    TUpdateRequest request;
    request.UpdateUrl = "https://u.test/check";
    request.Info = {"", "2.3.1", "Unknown", 5};
    // Fields are joined with '|', so the empty first field leaves a leading bar.
    EXPECT_EQ(GetInstallInfo(request.Info), "|2.3.1|Unknown|5"); // an empty id is still a field
    const QString plain = UpdateCheckUrl(request);
    EXPECT_TRUE(plain.startsWith("https://u.test/check?ver=2130&verinfo=")) << plain.toStdString();
    EXPECT_FALSE(plain.contains("&hm"));
    // The scrambled report may contain no '+', and no '/' after the first 20 characters.
    EXPECT_FALSE(plain.contains('+') || plain.mid(20).contains('/'));
    request.HaveMe = true;
    // HaveMe adds only "&hm" at the very end.
    EXPECT_EQ(UpdateCheckUrl(request), plain + "&hm");
}
