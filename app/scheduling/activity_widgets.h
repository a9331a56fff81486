#pragma once
// Pieces of the activity-set screens: drawn icons, text that wraps anywhere
// and small tinted labels.

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QList>
#include <QWidget>

namespace korvane::scheduling {

enum class ActivityGlyph {
    // The activity types.
    Person,
    People,
    Palette,
    SpeechBubbles,
    QuizSheet,
    // Actions and headings.
    Save,
    Edit,
    Delete,
    Add,
    Handle,
    Info,
    List,
};

QIcon activityGlyph(ActivityGlyph glyph, const QColor &color, int size = 24);

// The lines of a text at the width: wrapped at word ends and, for a word wider
// than the line, anywhere; "\n" starts a line. With a line limit the last
// kept line ends in an ellipsis.
struct WrappedLines {
    QStringList lines;
    bool elided = false;
};
WrappedLines wrapPlainText(const QString &text, const QFont &font, int width, int maxLines = 0);
// A width a text on one line in the font does not exceed, from the advances
// of its characters with room to spare, so without shaping the text; -1 when
// that cannot tell (line breaks, characters outside the basic plane).
class LineBound {
public:
    explicit LineBound(const QFont &font);
    int operator()(const QString &text) const;

private:
    QFontMetrics metrics_;
    int spare_;
    mutable QHash<char16_t, int> advances_;
};

// Text shown as typed (never markup), wrapped at word ends and, for a word
// wider than the line, anywhere, so it never asks for more width than it is
// given. With a line limit the last line ends in an ellipsis and the whole
// text becomes the tooltip.
class ActivityText : public QWidget {
    Q_OBJECT
public:
    ActivityText(const QString &text, const QFont &font, const QColor &color, int maxLines = 0,
                 QWidget *parent = nullptr);
    QString text() const { return text_; }
    QColor color() const { return color_; }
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

// A small tinted label in the colour; with a maximum width the text is one
// line, cut with an ellipsis at that width (the whole text is the tooltip).
QLabel *miniChip(const QString &text, const QColor &color, int maxWidth = 0);

// A circle in a tint of the colour with the icon in the colour.
QLabel *iconBadge(const QIcon &icon, const QColor &color, int diameter = 40);

}  // namespace korvane::scheduling
