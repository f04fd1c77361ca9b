#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Ui {
class TSettingsForm;
}
class TProgramSettings;

// The preferences that have controls. The dialog only keeps its controls consistent: the sound
// option is available while some notice is on, the proxy fields show while the proxy is on.
class TSettingsForm : public QDialog {
    Q_OBJECT
public:
    explicit TSettingsForm(QWidget* parent = nullptr);
    ~TSettingsForm() override;

    void CopyFrom(const TProgramSettings& settings);
    void CopyTo(TProgramSettings& settings) const;

    // Called when the dialog is shown, to place it.
    std::function<void(QWidget&)> OnShow;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cbShowNotificationsClick();
    void UpdateProxyGroup();
    void PlaceAnchoredControls();

    std::unique_ptr<Ui::TSettingsForm> FUi;
    int FSavedHeight = 0;
    // Where the controls at the bottom edge are at the full height.
    std::vector<std::pair<QWidget*, QPoint>> FBottomAnchored;
};
