#pragma once
// Plain text (never markup) that wraps at word ends and, for a word wider than
// its line, anywhere, so a long text from a document or the teacher never asks
// for more width than it is given. With a line limit the last line ends in an
// ellipsis and the whole text becomes the tooltip.

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

namespace korvane::toolkit {

// The lines of the text at the width; "\n" starts a line. With maxLines > 0
// the last kept line is elided when more would follow.
QStringList wrapText(const QString &text, const QFont &font, int width, int maxLines = 0, bool *elided = nullptr);

class WrappingText : public QWidget {
    Q_OBJECT
public:
    WrappingText(const QString &text, const QFont &font, const QColor &color, int maxLines = 0,
                 QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);
    QColor color() const { return color_; }
    void setAlignment(Qt::Alignment alignment);
    // The lines as shown at the current width.
    QStringList shownLines() const { return linesAt(width()); }
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QStringList linesAt(int width) const;

    QString text_;
    QColor color_;
    int maxLines_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    mutable int cachedWidth_ = -1;
    mutable QStringList cached_;
    mutable bool cachedElided_ = false;
};

}  // namespace korvane::toolkit
