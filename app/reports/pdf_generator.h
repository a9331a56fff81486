#pragma once
// The PDF reports. Each generator builds the report's HTML, has a headless
// browser print it, and builds the document directly when no browser gives a
// PDF. The bytes are never empty; an error comes only from building the HTML
// or from the direct road, and the caller shows it.

#include "main/records/timetable_records.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QString>

namespace korvane {

class PdfGenerator {
public:
    PdfGenerator() = delete;

    // entries: weekday name "-" slot number -> cell; slotTimes: slot number -> time text.
    static QCoro::Task<QByteArray> generateFullTimetablePdf(Timetable timetable, QHash<QString, TimetableEntry> entries,
                                                            QMap<QString, QString> slotTimes);
};

}  // namespace korvane
