/*
 * Lists the given timetables as buttons and closes with the clicked one, which selectTimetable
 * unpacks for its awaiting caller; an empty list leaves just the cancel button.
 */
#include "timetable/select_timetable_dialog.h"

#include "toolkit/theme.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

SelectTimetableDialog::SelectTimetableDialog(QList<Timetable> timetables, QWidget *parent)
    : Dialog(QStringLiteral("කාලසටහන තෝරන්න"), parent)
{
    if (!timetables.isEmpty()) {
        auto *list = new QWidget;
        auto *column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        for (const Timetable &t : timetables) {
            auto *row = toolkit::makeButton(t.name, toolkit::ButtonVariant::Text);
            row->setObjectName(QStringLiteral("timetableChoice"));
            row->setStyleSheet(QStringLiteral("text-align: left; padding: 10px 12px;"));
            // Captures its own copy of the timetable, since the loop reference is gone by the time
            // of a click.
            connect(row, &QPushButton::clicked, this, [this, t] { close(t); });
            column->addWidget(row);
        }
        setContent(list);
    }
    addButton(QStringLiteral("අවලංගු කරන්න"), {});
}

QCoro::Task<std::optional<Timetable>> selectTimetable(QWidget *context, QList<Timetable> timetables)
{
    const std::any result = co_await toolkit::showDialog(context, new SelectTimetableDialog(std::move(timetables)));
    // Closing without a choice leaves no Timetable in the any, so the cast gives null and the
    // caller gets nullopt.
    if (const auto *t = std::any_cast<Timetable>(&result))
        co_return *t;
    co_return std::nullopt;
}

}  // namespace korvane
