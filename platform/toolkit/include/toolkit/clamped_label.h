#pragma once
// Plain text in at most a few lines: wrapped at word ends and, for a word
// wider than the line, anywhere, so it never asks for more width than it is
// given; the last line ends in an ellipsis when the text goes on, and the
// whole text is then the tooltip.

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

namespace korvane::toolkit {

struct WrappedLines {
    QStringList lines;
    bool elided = false;
};
// The lines of the text at the width ("\n" starts a line); with a line limit
// the last kept line ends in an ellipsis.
WrappedLines wrapPlainText(const QString &text, const QFont &font, int width, int maxLines = 0);

class ClampedLabel : public QWidget {
    Q_OBJECT
public:
    ClampedLabel(const QString &text, const QFont &font, const QColor &color, int maxLines, QWidget *parent = nullptr);
    QString text() const { return text_; }
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    const WrappedLines &linesAt(int width) const;
    QString text_;
    QColor color_;
    int maxLines_;
    mutable int cachedWidth_ = -1;
    mutable WrappedLines cached_;
};

}  // namespace korvane::toolkit
