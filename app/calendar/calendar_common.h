#pragma once
// Small pieces the calendar editors share: chosen day ranges, dates and the
// editors' writes. User collections and year bounds come from the working-day
// inputs.

#include "calendar/working_day_inputs.h"
#include "cloud/firestore.h"
#include "cloud/types.h"
#include "main/signed_in_user.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace korvane {

namespace toolkit {
class Screen;
}

// Updates the document with the id, or adds one at an automatic id.
QCoro::Task<> addOrUpdate(cloud::CollectionReference collection, std::optional<QString> id, cloud::ValueMap data);

// An editor's write: on success the message bar shows `done` and the screen
// closes; on failure it shows `failure` and the error and the screen stays.
// Answers whether the screen is still open afterwards.
QCoro::Task<bool> writeAndClose(toolkit::Screen *screen, std::function<QCoro::Task<>()> write, QString done,
                                QString failure);

// The first and last day of a term or vacation being chosen.
struct ChosenDays {
    std::optional<QDate> start;
    std::optional<QDate> end;
    // A picked day: a new start after the chosen end clears the end.
    enum class Side { Start, End };
    void pick(Side side, const QDate &day);
};

// The calendar date at 00:00 UTC as a stored value.
cloud::Value utcDateTimestamp(const QDate &date);

// A date with an ICU pattern or skeleton in en_US ("yMMMd", "yMd", ...).
QString formatDate(const QDateTime &dateTime, const QString &pattern);

}  // namespace korvane
