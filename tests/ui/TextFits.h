/*
 * Walks a window's visible widgets and reports layout faults as one string: a control's text
 * leaving its parent, a button or line edit too small for its font, and text running into a
 * sibling. Problems collects the messages from Check and joins them with "; ", so an empty string
 * means none was found. Check looks at a parent's direct, visible, non-window children, computing
 * each one's text rectangle with TextRect and each sibling's covered area with Ink, and descends
 * only into children that have no layout of their own.
 */
#pragma once

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>
#include <string>

// Every shown text of a window in full: inside its control, the control inside its parent, and
// no text over a sibling. Answers what is clipped or covered; empty when nothing is.
class TTextFits {
public:
    static std::string Problems(const QWidget* window)
    {
        QStringList problems;
        Check(window, problems);
        return problems.join("; ").toStdString();
    }

private:
    // Where a control's text is drawn; an empty rectangle for what shows none.
    static QRect TextRect(const QWidget* w)
    {
        // A word-wrapped label is measured at its own width with heightForWidth, any other by its
        // size hint; a right-aligned label's text ends at its right edge, so a label at x 10, 200
        // wide, needing 80 starts its text at 130.
        if (auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->text().isEmpty())
                return {};
            const QSize need = label->wordWrap() ? QSize(label->width(), label->heightForWidth(label->width()))
                                                 : label->sizeHint();
            const int left = label->alignment() & Qt::AlignRight ? w->x() + w->width() - need.width() : w->x();
            return {left, w->y(), need.width(), need.height()};
        }
        if (auto* button = qobject_cast<const QAbstractButton*>(w))
            return button->text().isEmpty() ? QRect() : w->geometry();
        // Line edits and spin boxes count their whole area, even when empty.
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
            return w->geometry();
        return {};
    }

    // What a control covers: its text, or the whole of it when it shows none.
    static QRect Ink(const QWidget* w)
    {
        const QRect text = TextRect(w);
        // A control with no text, such as a frame, still covers its whole area, so text running
        // over it is caught.
        return text.isEmpty() ? w->geometry() : text;
    }

    static bool TextFitsInside(const QWidget* w)
    {
        const QFontMetrics metrics = w->fontMetrics();
        if (auto* button = qobject_cast<const QAbstractButton*>(w))
            return metrics.horizontalAdvance(button->text()) < w->width() && metrics.height() <= w->height();
        if (auto* edit = qobject_cast<const QLineEdit*>(w))
            return metrics.height() < w->height() && (!edit->isReadOnly() || metrics.horizontalAdvance(edit->text()) < w->width());
        return true;
    }

    // Falls back to the class name when the widget has no object name.
    static QString Name(const QWidget* w) { return w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName(); }

    static void Check(const QWidget* parent, QStringList& problems)
    {
        QList<const QWidget*> shown;
        // Only direct children count here, skipping separate windows and those hidden relative to
        // the parent.
        for (const QWidget* child : parent->findChildren<const QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow() && child->isVisibleTo(parent))
                shown << child;
        for (const QWidget* child : shown) {
            const QRect text = TextRect(child);
            // The text rectangle is in the parent's coordinates, so it is compared with the
            // parent's own rectangle.
            if (!text.isEmpty() && !parent->rect().contains(text))
                problems << Name(child) + " reaches outside " + Name(parent) + QString(" (%1,%2 %3x%4 in %5x%6)")
                                                                                  .arg(text.x()).arg(text.y()).arg(text.width())
                                                                                  .arg(text.height()).arg(parent->width())
                                                                                  .arg(parent->height());
            if (!TextFitsInside(child))
                problems << Name(child) + " is too small for its text";
            // Every pair is seen from both sides, so two overlapping texts give two messages.
            for (const QWidget* other : shown)
                if (other != child && !text.isEmpty() && text.intersects(Ink(other)))
                    problems << Name(child) + " runs into " + Name(other);
            // Descends only into children without a layout.
            if (!child->layout())
                Check(child, problems);
        }
    }
};
