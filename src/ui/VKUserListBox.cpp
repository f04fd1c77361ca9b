/*
 * A QListWidget whose items hold no display text: a delegate paints each row straight from the
 * shared person objects in FUsers. The items and FUsers must therefore stay in the same order and
 * count, and AddUser and DeleteUser keep them paired. Sorting reorders FUsers only, repaints, and
 * puts the selection back on the same person. Focus, Enter and the menu key are routed so that the
 * selected row is the one acted on, and accessible texts are written into the items only while an
 * assistive client is active.
 */
#include "VKUserListBox.h"

#include "WindowLook.h"
#include "app/ProgramObjects.h"
#include "support/LastSeen.h"
#include "support/ProgramSettings.h"
#include "vk/InstanceCounter.h"

#include <QAbstractItemDelegate>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <stdexcept>

namespace {
// Painted in the viewport when the list has no rows.
QString EmptyListHint()
{
    return TVKUserListBox::tr("Добавьте хотя бы одного пользователя в список.");
}

class TUserRowDelegate : public QAbstractItemDelegate {
public:
    explicit TUserRowDelegate(TVKUserListBox& list) : QAbstractItemDelegate(&list), FList(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // With no Settings object the normal layout is used.
        const bool small = Settings && Settings->SmallUI();
        // GetUser throws for a row outside FUsers, which is why each item must have its person.
        DrawUserRow(*painter, option.rect, *FList.GetUser(index.row()), option.state & QStyle::State_Selected,
                    option.state & QStyle::State_HasFocus, small, FList.Icons(), FList.font(), option.palette);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The width follows the view and the height is fixed for the whole list; with uniform item
        // sizes the view uses this for every row.
        return {option.rect.width(), FList.RowHeight()};
    }
    // Where the person last came from, when the service told it.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem&,
                   const QModelIndex& index) override
    {
        // Anything other than a tooltip, or a point that is on no row, is left to the default
        // handling.
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return false;
        const QString text = PlatformText(FList.GetUser(index.row())->Platform());
        if (text.isEmpty()) {
            // Hides a tooltip still showing from another row, so it does not linger over a row
            // that has none.
            QToolTip::hideText();
            return false;
        }
        QToolTip::showText(event->globalPos(), text, view);
        return true;
    }

private:
    TVKUserListBox& FList;
};
}

bool UserComesBefore(const TVKUser& a, const TVKUser& b)
{
    // Online first: if a is online and b is offline this returns true, and the reverse returns
    // false; equal flags fall through to the names.
    if (a.Online() != b.Online())
        return a.Online();
    return a.Name() < b.Name();
}

TVKUserListBox::TVKUserListBox(QWidget* parent) : QListWidget(parent)
{
    // The delegate is parented to the list and holds a reference back to it, so it never outlives
    // the list.
    setItemDelegate(new TUserRowDelegate(*this));
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    QFont tahoma(QStringLiteral("Tahoma"), 9);
    setFont(tahoma);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAccessibleName(tr("Список пользователей"));
    // Paired with the removal in the destructor; while installed, accessibilityActiveChanged is
    // called when a screen reader appears.
    QAccessible::installActivationObserver(this);
    // Where the keyboard moves the focus frame (a removed row's neighbour too), the selection follows.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        // Acts only while focused, so current-row changes made without focus do not select; the
        // SelectedIndex check stops a loop, since SelectIndex itself sets the current row.
        if (row >= 0 && hasFocus() && SelectedIndex() != row)
            SelectIndex(row);
    });
}

TVKUserListBox::~TVKUserListBox()
{
    QAccessible::removeActivationObserver(this);
}

void TVKUserListBox::AddUser(std::shared_ptr<TVKStoredUser> user)
{
    // The person goes into FUsers and an empty item is appended, so both share the same index.
    FUsers.Add(std::move(user));
    addItem(QString());
}

std::shared_ptr<TVKStoredUser> TVKUserListBox::GetUser(int index) const
{
    if (index < 0 || index >= FUsers.Count())
        throw std::out_of_range("List index out of bounds");
    // FUsers hands out base-class pointers; the cast relies on AddUser being the only way people
    // are added.
    return std::static_pointer_cast<TVKStoredUser>(FUsers.GetUser(index));
}

void TVKUserListBox::DeleteUser(int index)
{
    // Held as a shared pointer so the person stays alive through the file removals, even after its
    // entry is dropped.
    const std::shared_ptr<TVKStoredUser> user = GetUser(index);
    std::exception_ptr failure;
    try {
        user->DeleteUserFile();
        // A count of 1 means this object is the only live one for that profile, so no other row
        // still needs the picture file.
        if (InstanceCounter && InstanceCounter->Count(user->ProfileID()) == 1)
            user->Avatar().EraseFile();
    } catch (...) {
        // The failure is held so the item and the entry are still removed together, and it is
        // rethrown afterwards.
        failure = std::current_exception();
    }
    delete takeItem(index);
    FUsers.Delete(index);
    if (failure)
        std::rethrow_exception(failure);
}

void TVKUserListBox::SortUsers()
{
    const int selected = SelectedIndex();
    // Remembered by pointer, because the sort changes its index.
    const std::shared_ptr<TVKUser> selectedUser = selected >= 0 ? FUsers.GetUser(selected) : nullptr;
    if (FUsers.Count() > 0)
        QuickSort(0, FUsers.Count() - 1);
    if (selectedUser) {
        // Matches by pointer, so the person is found again even when two people share a name.
        for (int i = 0; i < FUsers.Count(); ++i)
            if (FUsers.GetUser(i) == selectedUser)
                SelectIndex(i);
    }
    UpdateRowTexts();
    viewport()->update();
}

void TVKUserListBox::accessibilityActiveChanged(bool active)
{
    if (active)
        UpdateRowTexts();
}

// The rows are painted from the people; the items carry only what a screen reader reads of them,
// and only while one reads: a refresh of a long list costs nothing more without one.
void TVKUserListBox::UpdateRowTexts()
{
    // Without an assistive client the items keep whatever they held; accessibilityActiveChanged
    // fills them in when one appears.
    if (!QAccessible::isActive())
        return;
    for (int row = 0; row < count(); ++row) {
        const std::shared_ptr<TVKStoredUser> user = GetUser(row);
        SetRowText(row, Qt::AccessibleTextRole, UserRowName(*user));
        SetRowText(row, Qt::AccessibleDescriptionRole, UserRowDescription(*user));
    }
}

void TVKUserListBox::SetRowText(int row, Qt::ItemDataRole role, const QString& text)
{
    QListWidgetItem* rowItem = item(row);
    // An unchanged text sends no event, so a refresh announces only the rows that changed.
    if (rowItem->data(role).toString() == text)
        return;
    rowItem->setData(role, text);
    QAccessibleEvent changed(this, role == Qt::AccessibleTextRole ? QAccessible::NameChanged : QAccessible::DescriptionChanged);
    // Names the row as a child of the list, so the reader knows which item changed.
    changed.setChild(row);
    QAccessible::updateAccessibility(&changed);
}

int TVKUserListBox::SelectedIndex() const
{
    const QList<QListWidgetItem*> items = selectedItems();
    // Single selection mode allows at most one item; the first is taken.
    return items.isEmpty() ? -1 : row(items.first());
}

void TVKUserListBox::SelectIndex(int index)
{
    if (index < 0 || index >= count()) {
        clearSelection();
        return;
    }
    // Also moves the current row, so the focus frame and the selection stay on the same row.
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

void TVKUserListBox::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class handles selection first, so a handler of Clicked sees the clicked row already
    // selected.
    QListWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit Clicked(event->position().toPoint());
}

void TVKUserListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit DoubleClicked(event->position().toPoint(), event->modifiers());
}

void TVKUserListBox::contextMenuEvent(QContextMenuEvent* event)
{
    QPoint pos = event->pos();
    // From the keyboard the menu belongs to the selected row, wherever the pointer is.
    if (event->reason() == QContextMenuEvent::Keyboard && SelectedIndex() >= 0)
        pos = visualItemRect(item(SelectedIndex())).center();
    // When no row is selected, a keyboard event keeps its own position; for the one keyPressEvent
    // builds, that is (0, 0).
    emit ContextPopup(pos);
    event->accept();
}

void TVKUserListBox::keyPressEvent(QKeyEvent* event)
{
    const QListWidgetItem* current = currentItem();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && current) {
        // Enter is not passed to the base class, so the view does not also run its own activation.
        emit DoubleClicked(visualItemRect(current).center(), event->modifiers());
        return;
    }
    // Shift+F10 is the menu key of keyboards without one.
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        // A keyboard-reason event, which contextMenuEvent then moves onto the selected row.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        contextMenuEvent(&menu);
        return;
    }
    QListWidget::keyPressEvent(event);
}

// The row the keyboard's focus is on is the selected row, the one Return, Delete and the menu
// act on and a screen reader announces. A click chooses its own row, and a closed menu leaves the
// choice as its command left it.
void TVKUserListBox::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    // These reasons are taken as not being a click: a mouse press gives MouseFocusReason and
    // selects its own row, and a closed popup gives PopupFocusReason, which leaves the selection
    // alone.
    const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::ActiveWindowFocusReason || reason == Qt::OtherFocusReason;
    if (byKeyboard && SelectedIndex() < 0 && count() > 0)
        SelectIndex(qMax(currentRow(), 0));
}

void TVKUserListBox::QuickSort(int left, int right)
{
    // Compares FUsers entries by index, so it always sees the exchanges made below.
    const auto before = [this](int a, int b) { return UserComesBefore(*FUsers.GetUser(a), *FUsers.GetUser(b)); };
    int l = left;
    int i = 0;
    do {
        i = l;
        int j = right;
        // p is the pivot's index; when an exchange moves the pivot element, the branches below
        // follow it, so comparisons keep using the same person.
        int p = (l + right) / 2;
        do {
            while (before(i, p))
                ++i;
            while (before(p, j))
                --j;
            if (i <= j) {
                if (i != j)
                    FUsers.Exchange(i, j);
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        } while (i <= j);
        // The left part is sorted by recursion and the right part by the outer loop, which
        // restarts from l = i.
        if (l < j)
            QuickSort(l, j);
        l = i;
    } while (i < right);
}

void TVKUserListBox::SetRowHeight(int height)
{
    FRowHeight = height;
    // The view caches row sizes, so a layout is scheduled to apply the new height.
    scheduleDelayedItemsLayout();
}

void TVKUserListBox::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    if (count() > 0)
        return;
    QPainter painter(viewport());
    painter.setFont(QFont(QStringLiteral("Tahoma"), 9));
    // The designed grey is lightened on a dark base colour so the hint stays readable.
    painter.setPen(ReadableOn(QColor(102, 102, 102), palette().color(QPalette::Base)));
    painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                     EmptyListHint());
}
