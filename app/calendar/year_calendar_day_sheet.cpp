/*
 * Lays out the sheet for one day in its constructor: date and description beside a report button,
 * a thin line, and the embedded report preview, which takes the height that is left. The day,
 * description and timetable id are kept as members for the accessors and the button's handler. The
 * button opens no report itself; it emits fullReportRequested() and leaves the rest to whoever
 * listens.
 */
#include "calendar/year_calendar_day_sheet.h"

#include "main/routes.h"
#include "toolkit/labels.h"
#include "toolkit/icons.h"
#include "services/dates.h"
#include "toolkit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace korvane {

YearCalendarDaySheet::YearCalendarDaySheet(DayNumber day, const QString &description,
                                           std::optional<QString> timetableId, QWidget *parent)
    : toolkit::BottomSheet(parent),
      day_(day),
      description_(description),
      timetableId_(std::move(timetableId))
{
    setDraggable(0.6, 0.3, 0.9);
    setCornerRadius(20);
    setBackground(toolkit::colors::screen);
    setDragHandleVisible(true);

    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(20, 8, 20, 12);
    v->setSpacing(10);

    auto *row = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    auto *date = toolkit::plainLabel(dates::format(dateOf(day), QStringLiteral("yMMMMEEEEd")));
    date->setObjectName(QStringLiteral("sheetDate"));
    date->setFont(toolkit::font(toolkit::TextRole::TitleLarge, true));
    texts->addWidget(date);
    auto *desc = toolkit::plainLabel(description);
    desc->setObjectName(QStringLiteral("sheetDescription"));
    QFont small = toolkit::font(toolkit::TextRole::BodySmall);
    // The pixel size overrides the size that came with the text role; the rest of the font stays.
    small.setPixelSize(13);
    desc->setFont(small);
    desc->setStyleSheet(toolkit::withPalette(QStringLiteral("color: @grey;")));
    texts->addWidget(desc);
    row->addLayout(texts, 1);
    auto *full = toolkit::makeButton(QStringLiteral("Full Report"), toolkit::ButtonVariant::Filled);
    full->setObjectName(QStringLiteral("fullReport"));
    full->setIcon(toolkit::glyphIcon(toolkit::glyphs::openInNew, Qt::black));
    // dismiss() comes first, so the sheet has been told to close before a listener opens the
    // report. day_ is read after it, so dismiss() must not delete the sheet on the spot.
    connect(full, &QPushButton::clicked, this, [this] {
        dismiss();
        emit fullReportRequested(day_);
    });
    row->addWidget(full, 0, Qt::AlignTop);
    v->addLayout(row);

    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(toolkit::withPalette(QStringLiteral("background: @surfaceHighest;")));
    v->addWidget(line);

    // The daily report preview of the day, from the reports.
    auto *preview = new QWidget;
    preview->setObjectName(QStringLiteral("dailyReportPreview"));
    auto *previewLayout = new QVBoxLayout(preview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    // Uses the member timetableId_ because the parameter was moved from in the initialiser list.
    // It is empty when the caller has no timetable to give.
    previewLayout->addWidget(
        routes::embed(routes::kDailyReportPreview,
                      {{QStringLiteral("date"), dateOf(day)}, {QStringLiteral("timetableId"), timetableId_}}));
    v->addWidget(preview, 1);
    setContent(content);
}

}  // namespace korvane
