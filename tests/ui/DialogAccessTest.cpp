#include "MainFormFixture.h"

#include "ui/AboutForm.h"
#include "ui/AddForm.h"
#include "ui/LoginPasteForm.h"
#include "ui/SettingsForm.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QTest>

namespace {
// The boxes and buttons of a dialog that a screen reader would find without a name (a spin box's
// own edit line is read as the spin box).
std::string Unnamed(QDialog& dialog)
{
    QStringList unnamed;
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractSpinBox*>(widget)
            || qobject_cast<QAbstractButton*>(widget);
        if (!control || !widget->isVisibleTo(&dialog) || qobject_cast<QAbstractSpinBox*>(widget->parentWidget()))
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        if (accessible && accessible->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName();
    }
    return unnamed.join(", ").toStdString();
}

using DialogAccessTest = MainFormFixture;
}

// Each dialog: every box named (by its label where it has one) and every button; Escape cancels.
TEST_F(DialogAccessTest, EveryBoxAndButtonIsNamedAndEscapeCancels)
{
    Start();
    TSettingsForm settings;
    TAboutForm about;
    TAddForm add(FForm->UserList(), FForm.get());
    TLoginPasteForm paste("https://oauth.test/authorize", "https://oauth.test/blank.html");
    for (QDialog* dialog : std::initializer_list<QDialog*> {&settings, &about, &add, &paste}) {
        SCOPED_TRACE(dialog->metaObject()->className());
        EXPECT_EQ(Unnamed(*dialog), "");
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(settings.findChild<QLineEdit*>("edtProxyHost"))->text(QAccessible::Name),
              "Сервер");
}
