#pragma once
// The saved activity sets as cards in one painted widget.

#include "scheduling/custom_activity_set.h"

#include <QFontMetrics>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

namespace korvane::scheduling {

// A width that a text on one line in the font does not exceed, from the
// advances of its characters with room to spare, so without shaping the text;
// -1 when that cannot tell (line breaks, characters outside the basic plane).
class LineBound {
public:
    explicit LineBound(const QFont &font);
    int operator()(const QString &text) const;

private:
    QFontMetrics metrics_;
    int spare_;
    mutable QHash<char16_t, int> advances_;
};

// The saved sets as cards, painted in one widget (a teacher may keep hundreds):
// the title in bold ("N/A" when missing), the class line and a delete button.
class ActivitySetList : public QWidget {
    Q_OBJECT
public:
    explicit ActivitySetList(QWidget *parent = nullptr);

    void setSets(QList<StoredActivitySet> sets);
    const QList<StoredActivitySet> &sets() const { return sets_; }
    int count() const { return int(sets_.size()); }
    // Where the card and its delete button are, at the current width.
    QRect cardRect(int index) const;
    QRect deleteRect(int index) const;
    // The card's texts as shown.
    static QString titleText(const StoredActivitySet &set);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void opened(const StoredActivitySet &set);
    void deleteAsked(const StoredActivitySet &set);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Row {
        int top = 0;
        int height = 0;
        QStringList title;
        QStringList line;
    };
    const QList<Row> &rowsAt(int width) const { return layoutAt(width).rows; }
    int indexAt(const QPoint &pos) const;

    QList<StoredActivitySet> sets_;
    QList<QString> lines_;
    // Bounds of the title's and the line's widths on one line (-1: unknown).
    QList<std::pair<int, int>> bounds_;
    // The rows at the last few widths a layout asked for, newest first.
    struct Layout {
        int width = -1;
        int height = 0;
        QList<Row> rows;
    };
    const Layout &layoutAt(int width) const;
    mutable QList<Layout> layouts_;
    int hovered_ = -1;
    bool hoveredDelete_ = false;
};

}  // namespace korvane::scheduling
