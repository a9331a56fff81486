#pragma once
// Pieces the scheduling screen and its dialogs share: plain text in the
// toolkit's wrapping text, and a tappable row with a title, a subtitle and an icon.

#include "toolkit/icons.h"
#include "toolkit/theme.h"
#include "toolkit/wrapping_text.h"

#include <QPixmap>
#include <QWidget>

#include <functional>


namespace korvane::scheduling {

// Text shown as typed, wrapped anywhere; with maxLines > 0 cut with an ellipsis.
toolkit::WrappingText *plainText(const QString &text, toolkit::TextRole role,
                                 const QColor &color = toolkit::colors::text, bool bold = false, int maxLines = 0);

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
