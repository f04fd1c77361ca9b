#include "Platform.h"

#include "base/Exception.h"

#include <QDir>

#include <malloc.h>
#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <vector>

QString ProgramFilePath()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size())
            return QDir::fromNativeSeparators(QString::fromWCharArray(buffer.data(), int(length)));
        buffer.resize(buffer.size() * 2);
    }
}

QStringList CommandLineArguments()
{
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!words)
        return {};
    QStringList arguments;
    for (int i = 1; i < count; ++i)
        arguments.append(QString::fromWCharArray(words[i]));
    LocalFree(words);
    return arguments;
}

namespace {
using TRtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);

enum class TOsFamily { Any, NT, NotNT };
struct TOsRow {
    DWORD Major, Minor;
    TOsFamily Family;
    const char* Name;
};
}

// The system's own version: GetVersionExW reports Windows 8 to a program that does not declare
// the newer systems in a manifest, which would name every Windows 10 and 11 wrongly.
QString GetOSName()
{
    OSVERSIONINFOW info {};
    info.dwOSVersionInfoSize = sizeof(info);
    const auto getVersion = reinterpret_cast<TRtlGetVersion>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    if (!getVersion || getVersion(&info) != 0)
        return QStringLiteral("Unknown");
    if (info.dwMajorVersion == 10)
        return info.dwBuildNumber >= 22000 ? QStringLiteral("Windows 11") : QStringLiteral("Windows 10");
    if (info.dwMajorVersion == 3)
        return QStringLiteral("Windows NT 3");
    using enum TOsFamily;
    static const TOsRow rows[] = {
        {4, 0, NotNT, "Windows 95"}, {4, 10, Any, "Windows 98"}, {4, 90, Any, "Windows ME"},
        {4, 0, NT, "Windows NT 4"}, {5, 0, Any, "Windows 2000"}, {5, 1, Any, "Windows XP"},
        {5, 2, Any, "Windows 2003"}, {6, 0, Any, "Windows Vista"}, {6, 1, Any, "Windows 7"},
        {6, 2, Any, "Windows 8"}, {6, 3, Any, "Windows Blue"}};
    const TOsFamily family = info.dwPlatformId == VER_PLATFORM_WIN32_NT ? NT : NotNT;
    for (const TOsRow& row : rows) {
        if (row.Major == info.dwMajorVersion && row.Minor == info.dwMinorVersion && (row.Family == Any || row.Family == family))
            return QString::fromLatin1(row.Name);
    }
    return QStringLiteral("Unknown");
}

QString GetFileVersionText(const QString& path)
{
    const std::wstring file = QDir::toNativeSeparators(path).toStdWString();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0)
        return {};
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data()))
        return {};
    struct TTranslation {
        WORD Language, CodePage;
    };
    TTranslation* translation = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length)
        || length < sizeof(TTranslation))
        return {};
    const QString language = QString::number(quint32(translation->Language) << 16 | translation->CodePage, 16);
    const QString key = QStringLiteral("\\StringFileInfo\\%1\\FileVersion").arg(language.rightJustified(8, QLatin1Char('0')).toUpper());
    wchar_t* value = nullptr;
    if (!VerQueryValueW(data.data(), key.toStdWString().c_str(), reinterpret_cast<void**>(&value), &length) || !value)
        return {};
    return QString::fromWCharArray(value, int(wcsnlen(value, length)));
}

QString GetInternetCookie(const QString& url)
{
    using TGetCookie = BOOL(WINAPI*)(LPCWSTR, LPCWSTR, LPWSTR, LPDWORD, DWORD, LPVOID);
    HMODULE wininet = LoadLibraryW(L"wininet.dll");
    if (!wininet)
        return {};
    const auto getCookie =
        reinterpret_cast<TGetCookie>(reinterpret_cast<void*>(GetProcAddress(wininet, "InternetGetCookieExW")));
    wchar_t buffer[512] = {};
    DWORD size = DWORD(std::size(buffer)); // 511 characters and the closing zero at the most
    constexpr DWORD HttpOnlyToo = 0x2000;
    const bool got = getCookie && getCookie(url.toStdWString().c_str(), nullptr, buffer, &size, HttpOnlyToo, nullptr);
    FreeLibrary(wininet);
    return got ? QString::fromWCharArray(buffer, int(wcsnlen(buffer, std::size(buffer)))) : QString();
}

namespace {
// One argument as the C runtime's parser reads it back: quoted when it holds blanks or quotes,
// with backslashes doubled where they precede a quote.
QString QuotedArgument(const QString& argument)
{
    const auto special = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('"'); };
    if (!argument.isEmpty() && std::none_of(argument.begin(), argument.end(), special))
        return argument;
    QString quoted = QStringLiteral("\"");
    int backslashes = 0;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        quoted += QString(c == QLatin1Char('"') ? backslashes * 2 + 1 : backslashes, QLatin1Char('\\'));
        backslashes = 0;
        quoted += c;
    }
    return quoted + QString(backslashes * 2, QLatin1Char('\\')) + QLatin1Char('"');
}
}

bool MoveFileOver(const QString& source, const QString& target)
{
    return MoveFileExW(QDir::toNativeSeparators(source).toStdWString().c_str(),
                       QDir::toNativeSeparators(target).toStdWString().c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool RunProcess(const QString& path, const QStringList& arguments)
{
    QString commandLine = QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
    for (const QString& argument : arguments)
        commandLine += QLatin1Char(' ') + QuotedArgument(argument);
    std::wstring text = commandLine.toStdWString();
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

void ShellOpen(const QString& url)
{
    // The shell may hand the address to a COM handler: this thread needs an apartment.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", url.toStdWString().c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    const DWORD error = GetLastError();
    if (SUCCEEDED(com))
        CoUninitialize();
    if (result > 32)
        return;
    if (error == 0)
        throw Exception(QStringLiteral("A call to an OS function failed"));
    wchar_t* description = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<LPWSTR>(&description), 0, nullptr);
    const QString text = description ? QString::fromWCharArray(description).trimmed() : QString();
    LocalFree(description);
    throw Exception(QStringLiteral("System Error.  Code: %1.\n%2").arg(error).arg(text));
}

void SetAutoRunEntry(bool enabled, const QString& programPath)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                      KEY_SET_VALUE | KEY_QUERY_VALUE, &key)
        != ERROR_SUCCESS)
        return; // like a file that cannot be written: the program simply does not start by itself
    RegDeleteValueW(key, L"Peerglow");
    if (enabled) {
        QString path = QDir::toNativeSeparators(programPath);
        path.remove(QLatin1Char('"'));
        const std::wstring value = (QLatin1Char('"') + path + QStringLiteral("\" -hidden")).toStdWString();
        RegSetValueExW(key, L"Peerglow", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       DWORD((value.size() + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(key);
}

// Qt 6.4 gives a dark palette to windows only when asked (darkmode=2); the user's choice of the
// platform wins.
bool FollowSystemDarkMode()
{
    DWORD light = 1;
    DWORD size = sizeof(light);
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size)
            != ERROR_SUCCESS
        || light != 0)
        return false;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:darkmode=2");
    return true;
}

void ReturnFreeMemory()
{
    _heapmin();
}

// The system's heap already gives the largest blocks memory of their own, returned when freed.
void ReturnLargeBlocksWhenFreed() {}

// The session's end reaches the program as Qt's commitDataRequest, which the window handles.
void SetTerminationHandler(std::function<void()>) {}
