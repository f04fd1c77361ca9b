#include "ProgramProcess.h"

#include "fakes/FakeNotificationServer.h"
#include "fakes/FakeVkApi.h"
#include "fakes/TestCertificates.h"
#include "fakes/VirtualDisplay.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace {
// WCAG's contrast of two colours, from 1 to 21.
double Luminance(const QColor& colour)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Text drawn on a background inside a part of a picture: the most frequent colour, and the one
// that stands out most from it (the core of the letters).
struct TDrawnText {
    QColor Background;
    QColor Text;
    double Ratio() const { return Contrast(Background, Text); }
};

TDrawnText ReadText(const QImage& image, const QRect& part)
{
    std::map<QRgb, int> counts;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most)
            std::tie(background, most) = std::pair(colour, count);
    TDrawnText drawn {QColor(background), QColor(background)};
    for (const auto& [colour, count] : counts)
        if (Contrast(drawn.Background, QColor(colour)) > drawn.Ratio())
            drawn.Text = QColor(colour);
    return drawn;
}
}

// The window under a dark scheme, given the way people give Qt programs one outside KDE (qt6ct)
// and GNOME's (Adwaita-Dark), and under none: the people's rows take the scheme's colours, and
// their names, state lines and links read at 4.5:1 at least; the light look keeps its design.
class SchemesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TFakePerson third = TFakePerson::Named(3);
        third.LastSeen = 1700000000;
        FApi.SetPeople({TFakePerson::Named(1, true), TFakePerson::Named(2, true), third});
        for (int uid : {1, 2, 3})
            ASSERT_TRUE(FInstall.StorePerson(uid));
        // The account panel folded: the list starts under its one line, whatever the fonts.
        FInstall.WriteSettings(("[General]\nAutoLoad=0\nUpdateInterval=3600\nDisableUpdates=1\nAuthInfoPanelHidden=1\n"
                                "[Deployment]\nApiHost=" + FApi.HostPort() + "\nCAFile=" + TTestCertificates::Shared().CAFile() + "\n")
                                   .toUtf8());
    }
    // The shown window's picture, once the first refresh is in.
    QImage Shot(const TVirtualDisplay& display)
    {
        FInstall.UseDisplay(display.Name());
        QProcess& program = FInstall.Start();
        qulonglong window = 0;
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && (window = display.FindShownWindow("2 пользователя онлайн")) == 0)
            QThread::msleep(100);
        QThread::msleep(500); // painted
        QProcess import;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display.Name());
        import.setProcessEnvironment(environment);
        import.start("import", {"-window", QString::number(window), "png:-"});
        import.waitForFinished(20000);
        const QImage image = QImage::fromData(import.readAllStandardOutput(), "PNG");
        EXPECT_TRUE(FInstall.SendMessage("exit"));
        program.waitForFinished(10000);
        return image;
    }

    TPrivateSessionBus FBus;
    TFakeVkApi FApi;
    TProgramInstall FInstall;
};

TEST_F(SchemesTest, RowsTakeTheSchemeAndTextReadsOnIt)
{
    const QString qt6ct = FInstall.Root() + "/config";
    QDir().mkpath(qt6ct + "/qt6ct");
    QFile conf(qt6ct + "/qt6ct/qt6ct.conf");
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\nstyle=Fusion\n");
    conf.close();
    const struct {
        const char* Name;
        std::map<QString, QString> Variables;
        bool Dark;
    } schemes[] = {
        {"none", {}, false},
        {"qt6ct darker", {{"QT_QPA_PLATFORMTHEME", "qt6ct"}, {"XDG_CONFIG_HOME", qt6ct}}, true},
        {"Adwaita-Dark", {{"QT_STYLE_OVERRIDE", "Adwaita-Dark"}}, true},
    };
    for (const auto& scheme : schemes) {
        SCOPED_TRACE(scheme.Name);
        TVirtualDisplay display;
        ASSERT_TRUE(display.Running());
        for (const auto& [name, value] : scheme.Variables)
            FInstall.SetVariable(name, value);
        const QImage shot = Shot(display);
        ASSERT_FALSE(shot.isNull());
        const int width = shot.width();
        // The second row (online), right of its picture: its name and its state line; the link
        // of the folded account panel; the program's site under the buttons.
        const TDrawnText name = ReadText(shot, QRect(78, 98, width - 100, 20));
        const TDrawnText state = ReadText(shot, QRect(78, 118, 60, 16));
        const TDrawnText link = ReadText(shot, QRect(6, 6, 130, 18));
        const TDrawnText site = ReadText(shot, QRect(6, shot.height() - 46, 110, 18));
        if (scheme.Dark) {
            EXPECT_LT(Luminance(name.Background), 0.2) << "a light row: " << name.Background.name().toStdString();
            for (const auto& [what, text] : {std::pair("name", name), std::pair("state", state), std::pair("link", link),
                                             std::pair("site", site)})
                EXPECT_GE(text.Ratio(), 4.5) << what << ": " << text.Text.name().toStdString() << " on "
                                             << text.Background.name().toStdString();
        } else {
            // Today's look: white rows, VK's blue names.
            EXPECT_EQ(name.Background, QColor(Qt::white));
            EXPECT_EQ(name.Text, QColor(43, 88, 122));
        }
        for (const auto& [variable, value] : scheme.Variables)
            FInstall.SetVariable(variable, QString());
    }
}
