#pragma once
// Pieces the lesson lists share: a tappable card, a round badge, a one-line
// plain text, a labelled filter drop-down with the choice it shows, and a
// rebuild put off to the next turn of the event loop.

#include "main/records/plan_records.h"
#include "main/routes.h"
#include "toolkit/theme.h"

#include <QFrame>
#include <QPair>

#include <functional>

class QLabel;

namespace korvane::toolkit {
class DropDown;
class ElidedLabel;
class FieldBox;
}  // namespace korvane::toolkit

namespace korvane::scheduling {

// A card that runs onTap when clicked; without onTap it takes no taps.
class TapCard : public QFrame {
    Q_OBJECT
public:
    explicit TapCard(std::function<void()> onTap, QWidget *parent = nullptr);
    bool tappable() const { return bool(onTap_); }
    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> onTap_;
};

// A round badge with a short plain text.
QLabel *roundBadge(const QString &text, int diameter, const QColor &background, const QColor &color);
// One line of plain text, cut with an ellipsis.
toolkit::ElidedLabel *oneLine(const QString &text, toolkit::TextRole role, const QColor &color, bool bold = false);

// A labelled drop-down over (value, label) choices, showing `value`.
toolkit::FieldBox *filterDropDown(const QString &label, const QList<QPair<QString, QString>> &choices,
                                  const QString &value, std::function<void(const QString &)> chosen,
                                  const QString &objectName);
// The choice a filter drop-down shows for `selected`: itself when it is among
// the (value, label) choices, else "All".
QString shownChoice(const QString &selected, const QList<QPair<QString, QString>> &choices);

// Runs rebuild once on the next turn of the event loop, however often it is
// asked for before then; `queued` is the page's flag for it, and nothing runs
// once the page is gone.
void rebuildLater(QObject *page, bool &queued, std::function<void()> rebuild);

// The period log's inputs for a row: its date, period, lesson part, cell and
// term plan, and the teacher's profile; no timetable id.
routes::Args periodLogArgs(const CombinedLessonEntry &entry, const std::optional<UserProfile> &profile);

}  // namespace korvane::scheduling
