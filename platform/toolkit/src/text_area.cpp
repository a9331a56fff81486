/*
 * Wraps a plain-text editor whose height follows its content between a minimum and a maximum
 * number of lines. The height is worked out in fit(), which runs at construction and whenever the
 * document reports a new size. It also runs when the viewport is resized, since a new width
 * rewraps the text.
 */
#include "toolkit/text_area.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace korvane::toolkit {

// Makes the limits usable for std::clamp in fit(): the minimum is at least 1 and the maximum at
// least the minimum, so 3 and 2 become 3 and 3.
TextArea::TextArea(const QString &label, int minLines, int maxLines, QWidget *parent)
    : FieldBox(label, new QTextEdit, parent),
      edit_(static_cast<QTextEdit *>(editor())),
      minLines_(std::max(1, minLines)),
      maxLines_(std::max(std::max(1, minLines), maxLines))
{
    edit_->setAcceptRichText(false);
    edit_->setTabChangesFocus(true);
    edit_->setLineWrapMode(QTextEdit::WidgetWidth);
    edit_->setFrameShape(QFrame::NoFrame);
    edit_->document()->setDocumentMargin(2);
    edit_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    edit_->viewport()->installEventFilter(this);
    connect(edit_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &TextArea::fit);
    fit();
}

QString TextArea::text() const { return edit_->toPlainText(); }

void TextArea::setText(const QString &text) { edit_->setPlainText(text); }

bool TextArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edit_->viewport() && event->type() == QEvent::Resize)
        fit();
    return FieldBox::eventFilter(watched, event);
}

void TextArea::fit()
{
    const qreal lineHeight = edit_->fontMetrics().lineSpacing();
    const qreal margins = 2 * edit_->document()->documentMargin();
    const qreal content = edit_->document()->size().height() - margins;
    // The 0.01 absorbs rounding: content of 40.1 at a line height of 20 is 2.005 lines and still
    // counts as 2, not 3.
    const int lines = std::clamp(int(std::ceil(content / lineHeight - 0.01)), minLines_, maxLines_);
    const int height = int(std::ceil(lines * lineHeight + margins)) + 2;
    if (lines == shownLines_ && edit_->height() == height)
        return;
    shownLines_ = lines;
    // Can re-enter fit() through the viewport's resize event; shownLines_ is already set, so that
    // call finds nothing to change.
    edit_->setFixedHeight(height);
    edit_->setVerticalScrollBarPolicy(content > maxLines_ * lineHeight + 0.5 ? Qt::ScrollBarAsNeeded
                                                                             : Qt::ScrollBarAlwaysOff);
}

}  // namespace korvane::toolkit
