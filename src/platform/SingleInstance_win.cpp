/*
 * Keeps one instance per session on Windows with a named mutex, and carries messages as registered
 * window messages broadcast to top-level windows. Acquire creates or opens the mutex. Listen
 * registers the message ids and creates a hidden window; its procedure, TSession::Receive, queues
 * Take on the event loop. Release destroys the window and closes the mutex.
 */
#include "SingleInstance.h"

#include <QMetaObject>

#include <windows.h>

namespace {
const wchar_t* const MutexName = L"Peerglow";
const wchar_t* const WindowClass = L"PeerglowInstance";

UINT MessageId(const QByteArray& message)
{
    if (message == "activate")
        return RegisterWindowMessageW(L"WM_PEERGLOW_ACTIVATE");
    if (message == "exit")
        return RegisterWindowMessageW(L"WM_PEERGLOW_EXIT");
    // Zero marks a text with no message, and Send then refuses it.
    return 0;
}
}

// The window that receives the broadcasts is a hidden top-level window of our own: the main
// window may never get a native window at all when the program starts hidden.
struct TSingleInstance::TSession {
    HANDLE Mutex = nullptr;
    HWND Window = nullptr;
    UINT Activate = 0;
    UINT Exit = 0;

    static LRESULT CALLBACK Receive(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The user data is zero until Listen stores this object, so messages sent while the window
        // is being created fall through to DefWindowProcW.
        auto* owner = reinterpret_cast<TSingleInstance*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (owner && (message == owner->FSession->Activate || message == owner->FSession->Exit)) {
            const QByteArray text = message == owner->FSession->Activate ? "activate" : "exit";
            // Handled from the event loop, not inside the system's dispatch of this message.
            QMetaObject::invokeMethod(owner, [owner, text] { owner->Take(text); }, Qt::QueuedConnection);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
};

TSingleInstance::TSingleInstance(QObject* parent) : QObject(parent), FSession(std::make_unique<TSession>()) {}

TSingleInstance::~TSingleInstance()
{
    Release();
}

bool TSingleInstance::Acquire()
{
    HANDLE mutex = CreateMutexW(nullptr, FALSE, MutexName);
    // An existing name opens the other instance's mutex. Closing this handle at once keeps this
    // process from holding it alive.
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return false;
    }
    FSession->Mutex = mutex; // without a mutex the program still runs, only unguarded
    return true;
}

void TSingleInstance::Listen()
{
    // The ids are set before the window exists, so Receive never compares against zero once it can
    // be reached.
    FSession->Activate = MessageId("activate");
    FSession->Exit = MessageId("exit");
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = TSession::Receive;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = WindowClass;
    RegisterClassW(&windowClass);
    // The window has no parent, which makes it top-level so that broadcasts reach it. It has no
    // WS_VISIBLE and zero size, so it is never seen.
    FSession->Window = CreateWindowExW(0, WindowClass, L"Peerglow", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                                       windowClass.hInstance, nullptr);
    if (FSession->Window)
        SetWindowLongPtrW(FSession->Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void TSingleInstance::Release()
{
    if (FSession->Window) {
        DestroyWindow(FSession->Window);
        FSession->Window = nullptr;
    }
    if (FSession->Mutex) {
        CloseHandle(FSession->Mutex);
        FSession->Mutex = nullptr;
    }
}

bool TSingleInstance::Send(const QByteArray& message)
{
    const UINT id = MessageId(message);
    // A broadcast post returns without knowing whether anyone took it, so no retry loop like the
    // Linux one is possible here.
    return id != 0 && PostMessageW(HWND_BROADCAST, id, 0, 0);
}
