/*
 * Joins record, key and problem into the one text that what() returns, and keeps the three parts
 * for handlers that need them singly.
 */
#include "main/records/record_error.h"

namespace korvane {

namespace {
std::string message(const QString &record, const QString &key, const QString &problem)
{
    if (key.isEmpty())
        return (record + QStringLiteral(": ") + problem).toStdString();
    // Example: "ChatMessage: 'timestamp' is outside the date-time range".
    return (record + QStringLiteral(": '") + key + QStringLiteral("' ") + problem).toStdString();
}
}  // namespace

RecordError::RecordError(const QString &record, const QString &key, const QString &problem)
    : std::runtime_error(message(record, key, problem)),
      record_(record),
      key_(key),
      problem_(problem)
{}

}  // namespace korvane
