#pragma once
// The leave register: the official teachers' leave form of one year, a row
// per leave record, filler rows, totals, allowances and remaining days.

#include "main/records/staff_community_records.h"
#include "reports/pdf_document.h"

#include <QCoroTask>
#include <QDateTime>

#include <functional>

namespace korvane::pdf {

struct LeaveRowValues {
    QString from, to;                      // "yyyy.MM.dd"
    QString casual, sick, halfPay, noPay;  // the days in the record's own column
    QString reason;                        // without the duty prefix
    bool duty = false;
    bool operator==(const LeaveRowValues &) const = default;
};

struct LeaveRegisterValues {
    QString name;
    int year = 0;
    QList<LeaveRowValues> rows;  // by first day of leave
    qint64 casual = 0, sick = 0, duty = 0, halfPay = 0, noPay = 0;
    // Totals as printed: empty below 1.
    QString casualTotal, sickTotal, halfPayTotal, noPayTotal;
    qint64 casualRemaining = 0, sickRemaining = 0;  // clamped to 0..allowance
};

inline constexpr qint64 kCasualAllowance = 21;
inline constexpr qint64 kSickAllowance = 20;
inline constexpr int kRegisterRows = 20;

// The records sorted by leaveDateFrom (the given list is left as it is).
LeaveRegisterValues leaveRegisterValues(const QList<LeaveRecord> &records, const QString &fullName, int year);

// printedAt: the local time of the footer.
QString leaveRegisterHtml(const LeaveRegisterValues &values, const QDateTime &printedAt);

inline constexpr PageFormat kLeaveRegisterPage{true, 36, 28.8, 36, 28.8};
void layoutLeaveRegister(Document &document, const LeaveRegisterValues &values);
QCoro::Task<QByteArray> leaveRegisterFallback(LeaveRegisterValues values);

// The clock of the footer; tests set their own (empty restores the system's).
using Clock = std::function<QDateTime()>;
void setLeaveRegisterClockForTesting(Clock clock);
QDateTime leaveRegisterNow();

}  // namespace korvane::pdf
