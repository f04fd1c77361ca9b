#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Ui {
class TSettingsForm;
}
class QLineEdit;
class TProgramSettings;
class TVKUser;

// The preferences that have controls. The dialog only keeps its controls consistent: the sound
// option is available while some notice is on, the proxy fields show while the proxy is on, the
// API's fields while today's API is chosen. What the deployment fixes shows greyed.
class TSettingsForm : public QDialog {
    Q_OBJECT
public:
    explicit TSettingsForm(QWidget* parent = nullptr);
    ~TSettingsForm() override;

    void CopyFrom(const TProgramSettings& settings);
    void CopyTo(TProgramSettings& settings) const;
    // The focus starts in the API's parameters, at the first field the user may fill.
    void FocusApiParameters();

    // Called when the dialog is shown, to place it.
    std::function<void(QWidget&)> OnShow;

protected:
    void showEvent(QShowEvent* event) override;

private:
    using TPlaces = std::vector<std::pair<QWidget*, QPoint>>;

    std::vector<QWidget*> BottomControls() const;
    void ShowSecretsPlace();
    void cbShowNotificationsClick();
    void UpdateGroups();
    void CopyServiceFrom(const TProgramSettings& settings);
    void CopyServiceTo(TProgramSettings& settings) const;
    // One users.get with the typed key, on a worker; the group says what came back.
    void BtnCheckClick();
    void ShowCheckResult(const QString& text, bool failed);
    void StopCheck();

    std::unique_ptr<Ui::TSettingsForm> FUi;
    int FSavedHeight = 0;
    // Where the controls below the proxy group, and those at the bottom edge, are at the full height.
    TPlaces FBelowProxy;
    TPlaces FBottomAnchored;
    std::shared_ptr<TVKUser> FCheckedUser;
};
