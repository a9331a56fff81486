#pragma once
// What a screen shows of stored texts: markup stays characters (no label,
// button or tooltip reads it), and no long text makes a page wider than the
// window or scroll sideways.

#include "test_loop.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

namespace korvane::test {

// A stored text that shows bold, with an image fetched, wherever it is read as markup.
inline const QString kMarkup = QStringLiteral("<b>x</b><img src=https://example.org/a.png>");

// A tooltip as the reader sees it.
inline QString tooltipText(const QString &tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText().remove(QChar(0x200B));
}

// Every label under `root` that holds the markup shows it as characters, and
// at least one does; buttons and tooltips carry no markup that Qt would read.
inline void expectMarkupShownAsText(QWidget *root, const QString &markup = kMarkup)
{
    int shown = 0;
    for (QLabel *label : root->findChildren<QLabel *>()) {
        const QString text = label->text();
        if (!text.contains(QStringLiteral("<b>")))
            continue;
        ++shown;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString() << ": " << text.toStdString();
        if (!text.contains(QChar(0x2026))) {  // a cut text shows its start only
            EXPECT_TRUE(text.contains(markup)) << text.toStdString();
        }
    }
    EXPECT_GT(shown, 0) << "no label shows the stored text";
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->toolTip().isEmpty() && w->toolTip().contains(QStringLiteral("<b>")))
            ADD_FAILURE() << "tooltip read as markup: " << w->toolTip().toStdString();
    }
}

// The window keeps its width and no scrolling area under it scrolls sideways,
// but those named in `sideways` (a grid that scrolls both ways).
inline void expectFitsWindow(QWidget *window, const QStringList &sideways = {})
{
    spin(50);
    EXPECT_LE(window->minimumSizeHint().width(), window->width());
    for (QScrollArea *area : window->findChildren<QScrollArea *>()) {
        if (!area->isVisible() || sideways.contains(area->objectName()))
            continue;
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0)
            << "scrolls sideways: " << area->objectName().toStdString();
    }
    const QRect bounds = window->rect();
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->isWindow())
            continue;
        bool scrolled = false;
        for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
            if (qobject_cast<QScrollArea *>(p) && sideways.contains(p->objectName()))
                scrolled = true;
        }
        if (scrolled)
            continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (r.right() > bounds.right() + 1)
            ADD_FAILURE() << "wider than the window: " << w->metaObject()->className() << " "
                          << w->objectName().toStdString() << " right edge " << r.right();
    }
}

}  // namespace korvane::test
