#include "ui/QtTexts.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

// Qt's own texts in Russian: an edit box's context menu as Qt builds it.
TEST(QtTextsTest, AnEditBoxContextMenuSpeaksRussian)
{
    InstallQtTexts();
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    ASSERT_FALSE(menu->actions().isEmpty());
    const QString undo = menu->actions().first()->text();
    EXPECT_TRUE(undo.contains(QRegularExpression(QStringLiteral("[А-Яа-я]")))) << undo.toStdString();
}
