#pragma once
// Records of the academic calendars and terms, holidays, vacations and school events.
// Holidays, vacations and events hold calendar dates (00:00 UTC of the local day);
// terms and their breaks hold local date-times.

#include "cloud/types.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace korvane {

struct MidTermBreak {
    QDateTime start;
    QDateTime end;
    bool operator==(const MidTermBreak &) const = default;
};

// users/{uid}/academic_calendars/{calendarId}/terms/{id} (the document id is not kept).
struct SchoolTerm {
    QString termName = QStringLiteral("Unnamed Term");
    QDateTime startDate;
    QDateTime endDate;
    QList<MidTermBreak> midTermBreaks;

    static SchoolTerm fromFirestore(const cloud::DocumentSnapshot &doc);
    bool operator==(const SchoolTerm &) const = default;
};

// users/{uid}/academic_calendars/{id}; the terms are read by the caller.
struct SchoolCalendar {
    QString id;
    QString name = QStringLiteral("Unnamed Calendar");
    qint64 year = 0;
    QString timetableId;
    QString timetableName;
    QList<SchoolTerm> terms;

    // A missing year is the current year of the local clock.
    static SchoolCalendar fromFirestore(const cloud::DocumentSnapshot &doc, const QList<SchoolTerm> &terms);
    bool operator==(const SchoolCalendar &) const = default;
};

// users/{uid}/holidays/{id}
struct Holiday {
    QString id;
    QDateTime date;
    QString name;

    static Holiday fromFirestore(const cloud::DocumentSnapshot &doc);
    bool operator==(const Holiday &) const = default;
};

// users/{uid}/vacations/{id}
struct VacationPeriod {
    QString id;
    QDateTime startDate;
    QDateTime endDate;
    QString name;
    QString timetableId;
    QString timetableName;

    static VacationPeriod fromFirestore(const cloud::DocumentSnapshot &doc);
    bool operator==(const VacationPeriod &) const = default;
};

// users/{uid}/school_events/{id}
struct SchoolEvent {
    QString id;
    QString eventName;
    QDateTime eventDate;
    QString eventType = QStringLiteral("Other");
    bool canTeach = false;
    std::optional<QString> description;

    static SchoolEvent fromFirestore(const cloud::DocumentSnapshot &doc);
    bool operator==(const SchoolEvent &) const = default;
};

}  // namespace korvane
