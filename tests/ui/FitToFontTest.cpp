/*
 * Checks that FitToFont moves and grows widgets laid out for a small font so that their texts fit.
 * Nothing moves when the texts already fit. A label that wraps onto more lines shifts everything
 * below it, and the container grows by the same amount. A wider caption pushes its line and the
 * column under it to the right, and a group box that grows pushes its siblings down. TPanel's
 * fixed starting geometry is what the expected numbers are taken from, and every check ends by
 * expecting TTextFits::Problems to report nothing.
 */
#include "MainFormFixture.h"
#include "TextFits.h"

#include "ui/AddForm.h"
#include "ui/FitToFont.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {
// A panel laid out for a small font: a wrapped text over a button, a label and a box beside it
// on one line, and a second box in the same column below.
struct TPanel {
    QWidget Panel;
    QLabel* Text = new QLabel(&Panel);
    QPushButton* Button = new QPushButton("Кнопка", &Panel);
    QLabel* Caption = new QLabel(&Panel);
    QLineEdit* Box = new QLineEdit(&Panel);
    QLineEdit* BoxBelow = new QLineEdit(&Panel);

    TPanel(const QString& text, const QString& caption)
    {
        Panel.resize(300, 200);
        Text->setWordWrap(true);
        Text->setText(text);
        Text->setGeometry(8, 6, 200, 30);
        Button->setGeometry(8, 30, 100, 26);
        Caption->setText(caption);
        Caption->setGeometry(8, 80, 60, 16);
        Box->setGeometry(80, 78, 50, 21);
        BoxBelow->setGeometry(80, 120, 50, 21);
    }
    // Works out the number of lines as the height the label needs at its own width divided by its
    // line spacing. For example, a need of 30 at a spacing of 15 gives 2; integer division drops
    // any part line.
    int Lines() const { return Text->heightForWidth(Text->width()) / Text->fontMetrics().lineSpacing(); }
};
}

TEST(FitToFont, TextThatFitsMovesNothing)
{
    TPanel panel("Коротко", "Имя");
    ASSERT_EQ(panel.Lines(), 1);
    // The geometries are kept by index, so each widget is compared with its own rectangle, in
    // findChildren order.
    const auto before = panel.Panel.findChildren<QWidget*>();
    QList<QRect> places;
    for (QWidget* w : before)
        places << w->geometry();
    FitToFont(&panel.Panel);
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i]->geometry(), places[i]) << i;
    EXPECT_EQ(panel.Panel.size(), QSize(300, 200));
}

TEST(FitToFont, LongerTextPushesWhatIsBelowAndTheContainerGrowsAsMuch)
{
    TPanel panel("Подключение аккаунта ВКонтакте позволяет видеть статусы скрытых пользователей.", "Имя");
    ASSERT_GE(panel.Lines(), 2);
    FitToFont(&panel.Panel);
    // The button started at y 30, so this is how far it was pushed down. Everything below must
    // move by exactly this much, and the panel must grow by it too: a shift of 15 expects 93, 135
    // and a height of 215.
    const int shift = panel.Button->y() - 30;
    EXPECT_GE(panel.Button->y(), panel.Text->y() + panel.Text->heightForWidth(panel.Text->width()));
    EXPECT_EQ(panel.Box->y(), 78 + shift); // everything below moves with it
    EXPECT_EQ(panel.BoxBelow->y(), 120 + shift);
    EXPECT_EQ(panel.Panel.height(), 200 + shift);
    EXPECT_EQ(TTextFits::Problems(&panel.Panel), "");
}

TEST(FitToFont, WiderCaptionPushesItsLineAndColumnRight)
{
    TPanel panel("Коротко", "Интервал опроса сайта, сек");
    // The caption starts at x 8 and the box at 80, leaving 72 pixels. A hint wider than that would
    // run into the box, which is the case this test needs.
    ASSERT_GT(panel.Caption->sizeHint().width(), 72);
    FitToFont(&panel.Panel);
    EXPECT_GE(panel.Box->x(), panel.Caption->x() + panel.Caption->sizeHint().width());
    EXPECT_EQ(panel.BoxBelow->x(), panel.Box->x());
    // The button is on another line, so it keeps its x.
    EXPECT_EQ(panel.Button->x(), 8);
    EXPECT_EQ(TTextFits::Problems(&panel.Panel), "");
}

TEST(FitToFont, GroupThatGrowsPushesWhatIsBelowIt)
{
    QWidget outer;
    outer.resize(300, 120);
    auto* group = new QGroupBox("Группа", &outer);
    group->setGeometry(8, 8, 200, 60);
    auto* text = new QLabel("Подключение аккаунта ВКонтакте позволяет видеть статусы скрытых пользователей.", group);
    text->setWordWrap(true);
    text->setGeometry(10, 24, 180, 20);
    auto* button = new QPushButton("Кнопка", &outer);
    button->setGeometry(8, 80, 100, 26);
    FitToFont(&outer);
    EXPECT_GT(group->height(), 60);
    EXPECT_GT(button->y(), group->y() + group->height());
    // The bottom gap under the button stays 40, as before, so the window grew by as much as the
    // button moved.
    EXPECT_EQ(outer.height() - button->y(), 120 - 80);
    EXPECT_EQ(TTextFits::Problems(&outer), "");
}

using WindowTextTest = MainFormFixture;

TEST_F(WindowTextTest, MainWindowWithTheAccountPanelUnfoldedAndTheAddDialogShowWholeTexts)
{
    // Unfolds the account panel, so its texts are part of the check.
    Start("AuthInfoPanelHidden=0\n");
    FForm->show();
    EXPECT_EQ(TTextFits::Problems(FForm.get()), "");
    {
        // The dialog is scoped so that it is destroyed before the window is ended and started
        // again.
        TAddForm dialog(FForm->UserList(), FForm.get());
        dialog.show();
        EXPECT_EQ(TTextFits::Problems(&dialog), "");
    }
    // The panel saying that today's API has no key.
    EndWindow();
    Start("[Service]\nApiVersion=5.199\n");
    FForm->show();
    EXPECT_EQ(TTextFits::Problems(FForm.get()), "");
}
