#include "reports/pdf_generator.h"

#include "reports/pdf_conversion.h"
#include "reports/timetable_report.h"

// The tasks are made in statements of their own: g++ 12 destroys the
// temporaries of a co_await expression twice.

namespace korvane {

QCoro::Task<QByteArray> PdfGenerator::generateFullTimetablePdf(Timetable timetable,
                                                               QHash<QString, TimetableEntry> entries,
                                                               QMap<QString, QString> slotTimes)
{
    auto rows = pdf::timetableRows(timetable, entries, slotTimes);
    QString html = pdf::timetableHtml(timetable, rows);
    auto task = pdf::toPdf(std::move(html), [timetable, rows] { return pdf::timetableFallback(timetable, rows); });
    co_return co_await std::move(task);
}

}  // namespace korvane
