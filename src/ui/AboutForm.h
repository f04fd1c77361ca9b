#pragma once

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TAboutForm;
}

// The logo, the version, the installation ID (a click selects it whole) and the program's links.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);
    ~TAboutForm() override;

    // Called when the dialog is shown, to place it.
    std::function<void(QWidget&)> OnShow;

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowLogo();

    std::unique_ptr<Ui::TAboutForm> FUi;
    bool FGuidWasSelected = false;
};
