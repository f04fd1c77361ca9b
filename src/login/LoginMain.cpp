// peerglow-login: the account login in a process of its own, so that the program that runs all
// day never loads the web engine. It prints the login's result on its standard output when the
// login succeeded, and nothing when the window was closed.

#include "BrowserForm.h"
#include "support/ProgramLanguage.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QSocketNotifier>

#include <cstdio>

namespace {
// The program holds the other end of standard input: when it goes, so does the login.
void EndWithStandardInput(QApplication& app)
{
    auto* input = new QFile(&app);
    if (!input->open(0, QIODevice::ReadOnly | QIODevice::Unbuffered))
        return;
    auto* notifier = new QSocketNotifier(0, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, input, notifier] {
        char buffer[256];
        if (input->read(buffer, sizeof buffer) <= 0) {
            notifier->setEnabled(false);
            app.exit(1);
        }
    });
}
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.addPositionalArgument(QStringLiteral("authorize-url"), QStringLiteral("the page to log in on"));
    options.addPositionalArgument(QStringLiteral("stop-at"), QStringLiteral("the redirect that ends the login"));
    options.addOption({QStringLiteral("ca-file"), QStringLiteral("Authorities trusted besides the system's."),
                       QStringLiteral("file")});
    options.addOption({QStringLiteral("end-with-stdin"), QStringLiteral("End when standard input closes.")});
    options.addOption({QStringLiteral("hand-back-address"),
                       QStringLiteral("Print the redirect's whole address (a VK ID sign-in).")});
    options.addOption({QStringLiteral("language"), QStringLiteral("The language of the window, by its code (ru, en, ...)."),
                       QStringLiteral("code")});
    options.addHelpOption();
    options.process(app);
    const QStringList arguments = options.positionalArguments();
    if (arguments.size() != 2)
        options.showHelp(2);
    if (options.isSet(QStringLiteral("language")))
        InstallLanguage(options.value(QStringLiteral("language")));
    if (options.isSet(QStringLiteral("end-with-stdin")))
        EndWithStandardInput(app);

    const TLoginEnd end =
        options.isSet(QStringLiteral("hand-back-address")) ? TLoginEnd::RedirectAddress : TLoginEnd::BlankPage;
    TBrowserForm form(arguments[1], end, options.value(QStringLiteral("ca-file")));
    form.Navigate(arguments[0]);
    QObject::connect(&form, &QDialog::finished, &app, [&app](int) { app.quit(); });
    form.show();
    const int status = app.exec();
    if (status == 0 && form.result() == QDialog::Accepted) {
        const QByteArray& handBack = form.HandBack();
        std::fwrite(handBack.constData(), 1, handBack.size(), stdout);
        std::fflush(stdout);
    }
    return status;
}
