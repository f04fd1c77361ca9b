#include "FitToFont.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {
constexpr int Air = 4; // between a grown text and what it pushed away
constexpr int FrameRoom = 4; // a framed box around one line of text

using TWidgets = std::vector<QWidget*>;

TWidgets Children(QWidget* container)
{
    TWidgets children;
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            children.push_back(child);
    return children;
}

// Group boxes and plain panels whose children are placed by position, not by a layout.
bool HoldsPlacedChildren(QWidget* widget)
{
    const QMetaObject* type = widget->metaObject();
    const bool plain = type == &QGroupBox::staticMetaObject || type == &QFrame::staticMetaObject
                       || type == &QWidget::staticMetaObject;
    return plain && !widget->layout() && !Children(widget).empty();
}

int NeededWidth(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->wordWrap() || label->text().isEmpty() ? 0 : label->sizeHint().width();
    if (auto* button = qobject_cast<QPushButton*>(widget)) // its size hint holds a minimum width besides
        return button->text().isEmpty() ? 0 : button->fontMetrics().horizontalAdvance(button->text()) + 3 * FrameRoom;
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text().isEmpty() ? 0 : button->sizeHint().width();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) // only what shows a text of the program's
        return edit->isReadOnly() ? edit->fontMetrics().horizontalAdvance(edit->text()) + 2 * FrameRoom : 0;
    if (qobject_cast<QAbstractSpinBox*>(widget))
        return widget->minimumSizeHint().width();
    return 0;
}

// The height its text needs; 0 for what shows no text.
int NeededHeight(QWidget* widget)
{
    const int line = widget->fontMetrics().height();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text().isEmpty() ? 0 : label->wordWrap() ? label->heightForWidth(label->width()) : line;
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return line + (edit->hasFrame() ? FrameRoom : 0);
    if (qobject_cast<QPushButton*>(widget) || qobject_cast<QAbstractSpinBox*>(widget))
        return line + FrameRoom;
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text().isEmpty() ? 0 : line;
    return 0;
}

// The columns a control's content takes: a short label's text may sit at either end of its box.
std::pair<int, int> Columns(const QWidget* w)
{
    auto* label = qobject_cast<const QLabel*>(w);
    if (!label || label->wordWrap() || label->text().isEmpty())
        return {w->x(), w->x() + w->width()};
    const int textWidth = std::min(label->sizeHint().width(), w->width());
    const int left = label->alignment() & Qt::AlignRight ? w->x() + w->width() - textWidth : w->x();
    return {left, left + textWidth};
}

bool OverlapVertically(const QWidget* a, const QWidget* b)
{
    return a->y() < b->y() + b->height() && b->y() < a->y() + a->height();
}

bool OverlapHorizontally(const QWidget* a, const QWidget* b)
{
    const auto [aLeft, aRight] = Columns(a);
    const auto [bLeft, bRight] = Columns(b);
    return aLeft < bRight && bLeft < aRight;
}

// Siblings on the widened control's line that start within its new width move right, and so
// does the rest of their column.
void PushRight(const TWidgets& children, const QWidget* grown, int oldRight, int newRight)
{
    int firstHit = INT_MAX;
    for (QWidget* s : children)
        if (s != grown && OverlapVertically(s, grown) && s->x() >= oldRight && s->x() < newRight + Air)
            firstHit = std::min(firstHit, s->x());
    if (firstHit == INT_MAX)
        return;
    const int shift = newRight + Air - firstHit;
    for (QWidget* s : children)
        if (s != grown && ((OverlapVertically(s, grown) && s->x() >= firstHit) || s->x() == firstHit))
            s->move(s->x() + shift, s->y());
}

// Everything from the first sibling that the text now reaches downwards moves down.
void PushDown(const TWidgets& children, const QWidget* grown, int textBottom)
{
    int firstHit = INT_MAX;
    for (QWidget* s : children)
        if (s != grown && s->y() > grown->y() && OverlapHorizontally(s, grown) && s->y() < textBottom)
            firstHit = std::min(firstHit, s->y());
    if (firstHit == INT_MAX)
        return;
    const int shift = textBottom + Air - firstHit;
    for (QWidget* s : children)
        if (s != grown && s->y() >= firstHit)
            s->move(s->x(), s->y() + shift);
}

QRect Extent(const TWidgets& children)
{
    QRect extent;
    for (QWidget* child : children)
        extent |= child->geometry();
    return extent;
}
}

void FitToFont(QWidget* container)
{
    TWidgets children = Children(container);
    const QRect before = Extent(children);
    for (QWidget* child : children) {
        if (!HoldsPlacedChildren(child))
            continue;
        const QRect old = child->geometry();
        FitToFont(child);
        if (child->width() > old.width())
            PushRight(children, child, old.x() + old.width(), child->x() + child->width());
        if (child->height() > old.height())
            PushDown(children, child, child->y() + child->height());
    }

    std::stable_sort(children.begin(), children.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    for (QWidget* child : children) {
        const int need = NeededWidth(child);
        if (need <= child->width())
            continue;
        const int oldRight = child->x() + child->width();
        child->resize(need, child->height());
        PushRight(children, child, oldRight, child->x() + need);
    }

    std::stable_sort(children.begin(), children.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    for (QWidget* child : children) {
        // A label's box may reach over what is below it; only its text counts. Other controls
        // push only when they grow.
        const int need = NeededHeight(child);
        const bool grows = need > child->height();
        if (grows)
            child->resize(child->width(), need);
        if (grows || (qobject_cast<QLabel*>(child) && need > 0))
            PushDown(children, child, child->y() + need);
    }

    const QRect after = Extent(children);
    container->resize(container->width() + std::max(0, after.right() - before.right()),
                      container->height() + std::max(0, after.bottom() - before.bottom()));
}
