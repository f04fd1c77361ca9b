#include "WindowsProgram.h"
#include "fakes/TestFiles.h"
#include "platform/SingleInstance.h"
#include "support/IniFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <windows.h>
// after windows.h, which they build on
#include <tlhelp32.h>
#include <wincred.h>
#include <wincrypt.h>

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

bool TrustAuthority(const QString& pemFile)
{
    QFile file(pemFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pem = file.readAll();
    DWORD size = 0;
    if (!CryptStringToBinaryA(pem.constData(), DWORD(pem.size()), CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr))
        return false;
    QByteArray der(int(size), 0);
    CryptStringToBinaryA(pem.constData(), DWORD(pem.size()), CRYPT_STRING_BASE64HEADER,
                         reinterpret_cast<BYTE*>(der.data()), &size, nullptr, nullptr);
    HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"ROOT");
    if (!store)
        return false;
    const bool added = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.constData()),
                                                        size, CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    CertCloseStore(store, 0);
    return added;
}

namespace {
QString SecretTarget(const QString& name)
{
    return "Peerglow/{KEEP}/" + name;
}
}

QByteArray StoredSecret(const QString& name)
{
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(reinterpret_cast<LPCWSTR>(SecretTarget(name).utf16()), CRED_TYPE_GENERIC, 0, &credential))
        return {};
    const QByteArray blob(reinterpret_cast<const char*>(credential->CredentialBlob), int(credential->CredentialBlobSize));
    CredFree(credential);
    return blob;
}

void ForgetStoredSecrets()
{
    for (const char* name : {"Token", "Secret", "RefreshToken", "ServiceKey", "ProxyPassword"})
        CredDeleteW(reinterpret_cast<LPCWSTR>(SecretTarget(name).utf16()), CRED_TYPE_GENERIC, 0);
}

namespace {
// The process's visible top-level windows with their captions.
std::vector<std::pair<HWND, QString>> VisibleWindows(qint64 processId)
{
    struct TSearch {
        DWORD ProcessId;
        std::vector<std::pair<HWND, QString>> Windows;
    } search {DWORD(processId), {}};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto& search = *reinterpret_cast<TSearch*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == search.ProcessId && IsWindowVisible(window)) {
                wchar_t caption[256] = {};
                GetWindowTextW(window, caption, 256);
                search.Windows.emplace_back(window, QString::fromWCharArray(caption));
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Windows;
}

// The program and the libraries and plugins it loads; the tests' own programs stay behind.
bool BelongsToTheProgram(const QString& relative)
{
    return relative == "peerglow.exe" || relative.endsWith(".dll");
}
}

TWindowsProgram::TWindowsProgram() : FCopy(std::make_unique<QTemporaryDir>()), FRoot(FCopy->path())
{
    const QDir from(QCoreApplication::applicationDirPath());
    QDirIterator files(from.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString relative = from.relativeFilePath(file);
        if (!BelongsToTheProgram(relative))
            continue;
        const QString target = Root() + "/bin/" + relative;
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

TWindowsProgram::TWindowsProgram(const QString& installedRoot) : FRoot(installedRoot) {}

TWindowsProgram::~TWindowsProgram()
{
    for (auto& process : FProcesses) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished();
        }
    }
}

void TWindowsProgram::WriteSettings(const QByteArray& bytes) const
{
    QDir().mkpath(Root() + "/UserData");
    QFile file(SettingsPath());
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray TWindowsProgram::ReadSettings() const
{
    QFile file(SettingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString TWindowsProgram::PersonPath(int uid) const
{
    return QString("%1/UserData/Users/%2.ini").arg(Root()).arg(uid);
}

QProcess& TWindowsProgram::Start(const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(Environment());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(Root() + "/bin/peerglow.exe", arguments);
    process->waitForStarted();
    FProcesses.push_back(std::move(process));
    return *FProcesses.back();
}

QProcessEnvironment TWindowsProgram::Environment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "windows");
    return environment;
}

bool TWindowsProgram::Listening()
{
    return FindWindowW(L"PeerglowInstance", nullptr) != nullptr;
}

bool TWindowsProgram::AnyRunning()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry {};
    entry.dwSize = sizeof entry;
    bool found = false;
    for (bool more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry))
        found = _wcsicmp(entry.szExeFile, L"peerglow.exe") == 0;
    CloseHandle(snapshot);
    return found;
}

QStringList TWindowsProgram::VisibleCaptions(qint64 processId)
{
    QStringList captions;
    for (const auto& [window, caption] : VisibleWindows(processId))
        captions.append(caption);
    return captions;
}

void* TWindowsProgram::VisibleWindow(qint64 processId, const QString& caption)
{
    for (const auto& [window, title] : VisibleWindows(processId))
        if (title == caption)
            return window;
    return nullptr;
}

void TWindowsProgram::ExpectInstalledAtTheNextStart(const QByteArray& newProgram)
{
    QProcess& installing = Start({"-hidden"});
    ASSERT_TRUE(installing.waitForFinished(30000)); // handed over to the new program
    EXPECT_EQ(installing.exitCode(), 0);
    ASSERT_TRUE(WaitUntilListening());
    EXPECT_EQ(ReadTestFile(Root() + "/bin/peerglow.exe"), newProgram);
    EXPECT_TRUE(QFile::exists(Root() + "/bin/audio/new.mp3"));
    EXPECT_FALSE(QFile::exists(Root() + "/bin/peerglow.exe.minisig")); // checked, never installed
    EXPECT_FALSE(QFile::exists(Root() + "/Updates/peerglow.exe"));

    // Ended for good: Wine's fault at the end of a process that played a sound may come later.
    ASSERT_TRUE(TSingleInstance::Send("exit"));
    ASSERT_TRUE(WaitFor([] { return !AnyRunning(); }, 30000));
    EXPECT_FALSE(TIniFile(ReadSettings()).ReadBool("State", "UpdateOnNextLoad", true));
}
