#pragma once
// The year calendar's summary card: the year's days, its working days in total,
// per term and per weekday, the non-working days by reason and the leave taken.

#include "calendar/year_summary_model.h"

#include <QFrame>

#include <optional>

class QVBoxLayout;

namespace korvane {

struct YearSummaryCardInputs {
    int year = 0;
    // Name and school days of the selected timetable, when one is selected.
    std::optional<std::pair<QString, QStringList>> timetable;
    WorkingWeekdays weekdays;
    YearSummary summary;
};

class YearSummaryCard : public QFrame {
    Q_OBJECT
public:
    explicit YearSummaryCard(const YearSummaryCardInputs &inputs, QWidget *parent = nullptr);

private:
    void sectionRow(const QString &glyph, const QColor &colour, const QString &label, int count, bool bold = false,
                    const QString &trailing = {});
    QWidget *expandableRow(const QString &label, int count, const QColor &colour, const QStringList &lines,
                           const QStringList &rightTexts);
    void divider();

    QVBoxLayout *layout_;
};

// A count followed by " දින", bold, in the colour on a light tint of it.
QWidget *dayCountBadge(int count, const QColor &colour, QWidget *parent = nullptr);

}  // namespace korvane
