#pragma once

#include "support/OnlineSessions.h"

#include <QDialog>
#include <functional>

class QPushButton;
class THistoryChart;

// A person's online history: the chart of their week and usual hours, and their sessions saved
// as CSV. The sessions are read off the main thread.
class THistoryForm : public QDialog {
    Q_OBJECT
public:
    THistoryForm(const QString& name, qint64 profileId, const QString& historyFile, QWidget* parent);

    bool Loaded() const { return FLoaded; }
    // Writes the sessions as CSV, queued; a file that cannot be written is told in a box.
    void ExportCsv(const QString& path);

    // Called when the dialog is shown, to place it.
    std::function<void(QWidget&)> OnShow;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Delivered(const TOnlineSessions& sessions);
    void ExportClick();

    QString FName;
    THistoryChart* FChart;
    QPushButton* FExport;
    TOnlineSessions FSessions;
    bool FLoaded = false;
};
