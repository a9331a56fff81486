#pragma once
// Pieces the scheduling screen and its dialogs share: a plain-text label that
// wraps anywhere, and a tappable row with a title, a subtitle and an icon.

#include "toolkit/icons.h"
#include "toolkit/theme.h"

#include <QFrame>
#include <QTextLayout>

#include <functional>

class QLabel;
class QHBoxLayout;

namespace korvane::scheduling {

// Text shown as typed: never markup, wrapped at word ends and, for a word wider
// than the line, anywhere, so it never asks for more width than it is given.
// "\n" starts a new line. With a line limit the last line ends in an ellipsis
// and the whole text becomes the tooltip.
class PlainTextLabel : public QWidget {
    Q_OBJECT
public:
    explicit PlainTextLabel(const QString &text = {}, QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const { return text_; }
    void setColor(const QColor &color);
    QColor color() const { return color_; }
    // 0: no limit.
    void setMaximumLines(int lines);
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int layoutFor(QTextLayout &layout, int width) const;
    int layoutText(QTextLayout &layout, const QString &text, int width, bool *overflow) const;
    QString text_;
    QColor color_ = toolkit::colors::text;
    int maxLines_ = 0;
};

PlainTextLabel *plainText(const QString &text, toolkit::TextRole role, const QColor &color = toolkit::colors::text,
                          bool bold = false);

// A row with a title and a subtitle and an icon at its end; tapping it anywhere
// runs onTap.
class TapRow : public QFrame {
    Q_OBJECT
public:
    TapRow(const QString &title, toolkit::Icon icon, std::function<void()> onTap, QWidget *parent = nullptr);
    void setSubtitle(const QString &text, const QColor &color = toolkit::colors::label);
    QString title() const;
    QString subtitle() const;
    QColor subtitleColor() const;
    // A background tint; an invalid colour removes it.
    void setTint(const QColor &color);
    QColor tint() const { return tint_; }
    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    PlainTextLabel *title_;
    PlainTextLabel *subtitle_;
    std::function<void()> onTap_;
    QColor tint_;
};

}  // namespace korvane::scheduling
