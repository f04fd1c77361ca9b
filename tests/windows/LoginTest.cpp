#include "WindowsProgram.h"
#include "fakes/TestFiles.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <QUrl>
#include <map>
#include <gtest/gtest.h>
#include <windows.h>
// after windows.h, which it builds on
#include <wininet.h>

namespace {
const QString LoginTitle = "Подключение профайла";

// The system's browser, as far as ShellExecute knows it: the handler of https addresses becomes a
// probe that writes down what it is asked to open; the old handler comes back when this goes.
class TBrowserProbe {
public:
    TBrowserProbe()
    {
        RegCreateKeyExW(HKEY_CLASSES_ROOT, L"https\\shell\\open\\command", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &FKey,
                        nullptr);
        wchar_t old[1024] = {};
        DWORD size = sizeof old - sizeof(wchar_t);
        if (RegQueryValueExW(FKey, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS)
            FOldCommand = QString::fromWCharArray(old);
        const QString probe = QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/browser_probe.exe");
        SetCommand(QString("\"%1\" \"%2\" \"%3\"").arg(probe, QDir::toNativeSeparators(Log()), "%1"));
    }
    ~TBrowserProbe()
    {
        SetCommand(FOldCommand);
        RegCloseKey(FKey);
    }
    TBrowserProbe(const TBrowserProbe&) = delete;
    TBrowserProbe& operator=(const TBrowserProbe&) = delete;

    QStringList Opened() const
    {
        QFile log(Log());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts) : QStringList();
    }

private:
    QString Log() const { return FDir.path() + "/opened.txt"; }
    void SetCommand(const QString& command)
    {
        const std::wstring text = command.toStdWString();
        RegSetValueExW(FKey, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       DWORD((text.size() + 1) * sizeof(wchar_t)));
    }

    QTemporaryDir FDir;
    HKEY FKey = nullptr;
    QString FOldCommand;
};

// What the user does in the browser on the fake's pages: the authorize page shows a form, whose
// sending redirects. Returns the address the browser ends on, or "" when a page failed.
QString BrowseToTheEnd(const QString& authorizeUrl)
{
    HINTERNET session = InternetOpenW(L"Peerglow test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    const auto get = [session](const QString& url, QString* location) {
        HINTERNET request = InternetOpenUrlW(session, url.toStdWString().c_str(), nullptr, 0,
                                             INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_RELOAD
                                                 | INTERNET_FLAG_IGNORE_CERT_CN_INVALID, // WinINet wants the IP as a name
                                             0);
        if (!request)
            return false;
        wchar_t buffer[2048] = {};
        DWORD size = sizeof buffer - sizeof(wchar_t);
        if (location && HttpQueryInfoW(request, HTTP_QUERY_LOCATION, buffer, &size, nullptr))
            *location = QString::fromWCharArray(buffer);
        InternetCloseHandle(request);
        return true;
    };
    const QUrl page(authorizeUrl);
    QString end;
    const bool browsed = get(authorizeUrl, nullptr)
                         && get("https://" + page.authority() + "/login?email=user%40example.org&pass=secret", &end);
    InternetCloseHandle(session);
    return browsed ? end : QString();
}

// As the user's Ctrl+C in the browser's address bar.
bool CopyToClipboard(const QString& text)
{
    HWND owner = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!OpenClipboard(owner))
        return false;
    EmptyClipboard();
    const std::wstring wide = text.toStdWString();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    memcpy(GlobalLock(memory), wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    const bool copied = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    DestroyWindow(owner);
    return copied;
}

// A key pressed and let go in that window, for its focused control.
void PressKey(void* window, UINT key)
{
    const LPARAM scan = LPARAM(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(HWND(window), WM_KEYDOWN, key, scan | 1);
    PostMessageW(HWND(window), WM_KEYUP, key, scan | 0xC0000001);
}
}

// The Windows program has no browser inside: the login page opens in the system's browser and
// the address that one ends on comes back through the clipboard into the login dialog.
TEST(WindowsLogin, TheAddressTheBrowserEndsOnConnectsTheAccount)
{
    const QString service = qEnvironmentVariable("PEERGLOW_FAKE_VK");
    const QString vkId = qEnvironmentVariable("PEERGLOW_FAKE_VK_ID");
    const QString oauth = qEnvironmentVariable("PEERGLOW_FAKE_OAUTH");
    if (service.isEmpty() || vkId.isEmpty() || oauth.isEmpty())
        GTEST_SKIP() << "no fake VK services given (PEERGLOW_FAKE_VK, PEERGLOW_FAKE_VK_ID, PEERGLOW_FAKE_OAUTH)";
    ASSERT_TRUE(TrustAuthority(qEnvironmentVariable("PEERGLOW_FAKE_VK_CA")));
    const struct {
        const char* Case;
        QString Deployment;
        QString Caption; // of the main window before the login
        QStringList Stored; // in Auth.ini
        std::map<QString, QByteArray> Kept; // in the Credential Manager: the entries' first bytes
    } cases[] = {
        {"VK ID", "ApiVersion=5.199\nIdHost=" + vkId + "\nAppID=51234\nRedirectUri=https://peerglow.invalid/vkid\n",
         "Нет ключа доступа: подключите аккаунт или укажите сервисный ключ в настройках",
         {"ProfileID=2", "DeviceID=device-7"}, {{"Token", "access-"}, {"RefreshToken", "refresh-"}}},
        {"the old OAuth pages", "OAuthHost=" + oauth + "\n", "2 пользователя онлайн", {"ProfileID=2"},
         {{"Token", "tok"}, {"Secret", "sec"}}},
    };
    const TBrowserProbe browser;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        ForgetStoredSecrets();
        TWindowsProgram program;
        // The account panel unfolded: its connect button is the window's first control.
        const QByteArray settings = QByteArray(QuietSettings).replace("[General]\n", "[General]\nAuthInfoPanelHidden=0\n");
        program.WriteSettings(settings + ("[Deployment]\nApiHost=" + service + "\n" + c.Deployment).toUtf8());
        for (int uid : {1, 2, 3})
            ASSERT_TRUE(WriteTestFile(program.PersonPath(uid), QString("[User]\nProfileID=%1\nPageID=id%1\n").arg(uid).toUtf8()));
        QProcess& running = program.Start();
        void* window = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (window = TWindowsProgram::VisibleWindow(running.processId(), c.Caption)); }, 30000))
            << TWindowsProgram::VisibleCaptions(running.processId()).join(" | ").toStdString();
        const int opened = browser.Opened().size();

        // The window comes with the list focused; the connect button is three Tabs on (the buttons
        // under the list, then the panel over it). While the login is open the window takes no
        // keys, so pressing again does nothing more.
        SetForegroundWindow(HWND(window));
        void* dialog = nullptr;
        QThread::msleep(500);
        for (int i = 0; i < 3; ++i)
            PressKey(window, VK_TAB);
        ASSERT_TRUE(WaitFor([&] {
            PressKey(window, VK_SPACE);
            QThread::msleep(500);
            return (dialog = TWindowsProgram::VisibleWindow(running.processId(), LoginTitle)) != nullptr;
        }, 10000)) << TWindowsProgram::VisibleCaptions(running.processId()).join(" | ").toStdString();
        ASSERT_TRUE(WaitFor([&] { return browser.Opened().size() > opened; }, 10000))
            << TWindowsProgram::VisibleCaptions(running.processId()).join(" | ").toStdString();
        const QString end = BrowseToTheEnd(browser.Opened().last());
        ASSERT_FALSE(end.isEmpty()) << browser.Opened().last().toStdString();
        ASSERT_TRUE(CopyToClipboard(end));
        // The dialog takes the copied address when the clipboard tells it; Enter then connects.
        EXPECT_TRUE(WaitFor([&] {
            PressKey(dialog, VK_RETURN);
            QThread::msleep(500);
            return !IsWindowVisible(HWND(dialog));
        }, 10000));

        const QString auth = program.Root() + "/UserData/Auth.ini";
        EXPECT_TRUE(WaitFor([&] {
            const QString stored = QString::fromUtf8(ReadTestFile(auth));
            return std::all_of(c.Stored.begin(), c.Stored.end(), [&](const QString& line) { return stored.contains(line); });
        }, 20000)) << ReadTestFile(auth).toStdString();
        // The file keeps a key until the store has confirmed it.
        for (const auto& [name, start] : c.Kept)
            EXPECT_TRUE(WaitFor([&, name = name, start = start] {
                return StoredSecret(name).startsWith(start) && !ReadTestFile(auth).contains(StoredSecret(name));
            }, 20000)) << name.toStdString();
        EXPECT_TRUE(WaitFor([&] { return TWindowsProgram::VisibleCaptions(running.processId()).contains("2 пользователя онлайн"); },
                            20000))
            << TWindowsProgram::VisibleCaptions(running.processId()).join(" | ").toStdString();
        ASSERT_TRUE(TSingleInstance::Send("exit"));
        EXPECT_TRUE(running.waitForFinished(20000));
    }
}
