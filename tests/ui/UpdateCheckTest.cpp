#include "MainFormFixture.h"
#include "app/UpdateOffers.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMessageBox>

namespace {
// The window's command "Проверить обновления": a busy cursor while it runs, then a box.
class UpdateCommandTest : public MainFormFixture, public TUpdateOffers {
protected:
    void StartWithService() { Start(General(), Deployment(Maker.PublicKey())); }
    // Runs the user's command and answers the box it ends with; its text, or "" when none came.
    QString CheckByHand(QMessageBox::StandardButton answer = QMessageBox::No)
    {
        QString text;
        OnNextModal([&](QWidget& window) {
            auto& box = static_cast<QMessageBox&>(window);
            text = box.text();
            box.button(box.buttons().contains(box.button(answer)) ? answer : QMessageBox::Ok)->click();
        });
        Action("Проверить обновления")->trigger();
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        WaitUntil([&] { return !text.isEmpty(); });
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        return text;
    }
};
}

TEST_F(UpdateCommandTest, EachOutcomeHasItsBox)
{
    StartWithService();
    Service.SetAnswer("");
    EXPECT_EQ(CheckByHand(), "Вы используете последнюю версию программы");
    Service.SetStatus(404);
    EXPECT_EQ(CheckByHand(), "Не удалось проверить обновления программы :(\r\nТакая страница не найдена на "
                             "сайте\r\n\r\nПопробуйте повторить попытку позже.");
    Service.SetStatus(0);
    Service.SetAnswer(Offer("peerglow"));
    SetSignedFile("peerglow", "new program");
    EXPECT_EQ(CheckByHand(QMessageBox::No), "Новая версия программы загружена и установлена!\r\nДля применения "
                                            "изменений требуется перезапуск программы.\r\n\r\nПерезапустить программу сейчас?");
    EXPECT_TRUE(FForm->TrayIcon().Visible()); // "No" keeps the program running
}

TEST_F(UpdateCommandTest, CheckInFlightDoesNotDelayTheExit)
{
    Service.SetDelay(20000);
    StartWithService();
    Action("Проверить обновления")->trigger();
    ASSERT_TRUE(WaitUntil([&] { return Service.Checks().size() == 1; }));
    QElapsedTimer elapsed;
    elapsed.start();
    FForm->CloseForGood();
    EXPECT_LT(elapsed.elapsed(), 10000); // well short of the check's 20 s
    EXPECT_FALSE(FForm->isVisible());
}
