#pragma once
// Pieces the scheduling screen and its dialogs share: a plain-text label that
// wraps anywhere, and a tappable row with a title, a subtitle and an icon.

#include "toolkit/icons.h"
#include "toolkit/theme.h"

#include <QPixmap>
#include <QTextLayout>
#include <QWidget>

#include <functional>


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
    void invalidate();
    QString text_;
    QColor color_ = toolkit::colors::text;
    int maxLines_ = 0;
    mutable QList<std::pair<int, int>> heights_;  // width -> height, the last few asked
    mutable int naturalWidth_ = -1;
};

PlainTextLabel *plainText(const QString &text, toolkit::TextRole role, const QColor &color = toolkit::colors::text,
                          bool bold = false);

// A row with a title and a subtitle and an icon at its end, painted as one
// widget (a long list holds many); tapping it anywhere runs onTap. Texts that
// do not fit end in an ellipsis.
class TapRow : public QWidget {
    Q_OBJECT
public:
    TapRow(const QString &title, toolkit::Icon icon, std::function<void()> onTap, QWidget *parent = nullptr);
    void setSubtitle(const QString &text, const QColor &color = toolkit::colors::label);
    QString title() const { return title_; }
    QString subtitle() const { return subtitle_; }
    QColor subtitleColor() const { return subtitleColor_; }
    // A background tint; an invalid colour removes it.
    void setTint(const QColor &color);
    QColor tint() const { return tint_; }
    void tap();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString title_;
    QString subtitle_;
    QColor subtitleColor_ = toolkit::colors::label;
    QPixmap icon_;
    QFont titleFont_;
    QFont subtitleFont_;
    std::function<void()> onTap_;
    QColor tint_;
};

// A one-pixel horizontal line.
QWidget *divider(const QColor &color);

// A number in a filled circle.
class NumberBadge : public QWidget {
    Q_OBJECT
public:
    explicit NumberBadge(int number, QWidget *parent = nullptr);
    QString text() const { return text_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
};

}  // namespace korvane::scheduling
