/*
 * Turns the texts "activate" and "exit" from other processes into signals, and hands the instance
 * lock over to a program started in this instance's place.
 */
#include "SingleInstance.h"

#include "Platform.h"

TSingleInstance* ProgramInstance = nullptr;

void TSingleInstance::Take(const QByteArray& message)
{
    // Any other text is dropped without a signal.
    if (message == "activate")
        emit ActivateRequested();
    else if (message == "exit")
        emit ExitRequested();
}

bool TSingleInstance::HandOverTo(const QString& program, const QStringList& arguments)
{
    Release();
    if (RunProcess(program, arguments))
        return true;
    Acquire(); // nobody took over: this instance goes on
    return false;
}
