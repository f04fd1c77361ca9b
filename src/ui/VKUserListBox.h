#pragma once

#include "UserRowPainter.h"
#include "vk/VKStoredUser.h"
#include "vk/VKUsers.h"

#include <QAccessible>
#include <QListWidget>
#include <memory>

// The list of watched people: one painted row per person, online people first, then by name.
class TVKUserListBox : public QListWidget, private QAccessible::ActivationObserver {
    Q_OBJECT
public:
    explicit TVKUserListBox(QWidget* parent = nullptr);
    ~TVKUserListBox() override;

    void AddUser(std::shared_ptr<TVKStoredUser> user);
    // Removes the row and the person's file; the cached picture only when no other live person
    // object has the same profile id. The row goes even when a file cannot be removed.
    void DeleteUser(int index);
    // Raises std::out_of_range outside the list.
    std::shared_ptr<TVKStoredUser> GetUser(int index) const;
    const TVKUsers& GetUsers() const { return FUsers; }
    int IndexOfPageID(const QString& pageId) const { return FUsers.IndexOfPageID(pageId); }
    int IndexOfProfileID(qint64 profileId) const { return FUsers.IndexOfProfileID(profileId); }
    // The selected row stays with its person. Also tells a screen reader what the rows now say.
    void SortUsers();
    // The selected row, -1 when none.
    int SelectedIndex() const;
    // Selects a row; -1 clears the selection.
    void SelectIndex(int index);

    void SetIcons(const TUserRowIcons& icons) { FIcons = icons; }
    const TUserRowIcons& Icons() const { return FIcons; }
    void SetRowHeight(int height);
    int RowHeight() const { return FRowHeight; }

signals:
    // Positions are on the viewport. A click or double click anywhere, also below the last row;
    // Enter on the current row comes as a double click on it.
    void Clicked(QPoint pos);
    void DoubleClicked(QPoint pos, Qt::KeyboardModifiers modifiers);
    void ContextPopup(QPoint pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void QuickSort(int left, int right);
    void accessibilityActiveChanged(bool active) override;
    void UpdateRowTexts();
    void SetRowText(int row, Qt::ItemDataRole role, const QString& text);

    TVKUsers FUsers;
    TUserRowIcons FIcons;
    int FRowHeight = 66;
};

// Online before offline, then the VK names compared code unit by code unit.
bool UserComesBefore(const TVKUser& a, const TVKUser& b);
