/*
 * Checks the autostart desktop entry. SetAutoRunEntry writes it under XDG_CONFIG_HOME/autostart
 * when enabled and deletes it when disabled. The writes go through the program's file writer, so
 * FinishFileWrites must run before each look at the disk. The test points XDG_CONFIG_HOME at a
 * temporary folder and restores it at the end.
 */
#include "base/FileWriter.h"
#include "platform/Platform.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(AutoRun, EntryExistsExactlyWhileEnabled)
{
    QTemporaryDir config;
    // A null value means the variable was unset, and the end of the test unsets it again rather
    // than setting it empty.
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const QString entry = config.path() + "/autostart/peerglow.desktop";

    // Written by the program's file writer: waited for before a look.
    SetAutoRunEntry(true, "\"/opt/My Apps/peer$glow\"");
    FinishFileWrites();
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    file.close();
    // The space is kept inside the quotes. In the file, two backslashes come before the $, and
    // -hidden is appended as the argument.
    EXPECT_TRUE(text.contains("\nExec=\"/opt/My Apps/peer\\\\$glow\" -hidden\n")) << text.toStdString();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));

    // An unquoted path is quoted in the entry.
    SetAutoRunEntry(true, "/usr/bin/peerglow"); // rewritten: it follows a moved program
    FinishFileWrites();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\nExec=\"/usr/bin/peerglow\" -hidden\n"));
    file.close();

    SetAutoRunEntry(false, "/usr/bin/peerglow");
    FinishFileWrites();
    EXPECT_FALSE(QFile::exists(entry));
    // Disabling again when there is no entry must not fail. Nothing is checked after it.
    SetAutoRunEntry(false, "/usr/bin/peerglow");
    if (old.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", old);
}
