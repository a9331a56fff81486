#pragma once
// Reading the bulk lesson upload file: the file name, the UTF-8 text, the
// nine-column header, the rows to store and the lessons built from them, with
// the messages of every outcome. No screen, no writes.
//
// The upload screen runs, off the UI loop where it reads the file:
//   checkBulkFileName(name);                  // BulkFormatError
//   QString text = decodeBulkFile(bytes);     // AppException (general failure)
//   BulkRows rows = checkBulkRows(text);      // BulkFormatError
//   then per row: add row.document() to uploaded_lessons, awaited, and append
//   lessonFromBulkRow(row, now); a failed add logs bulkRowErrorLine and counts as skipped;
//   no lesson at all: BulkFormatError(noBulkLessonsMessage(rows.rowCount, skipped)).

#include "main/records/plan_records.h"
#include "veyra/value.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace korvane::planning {

// The file's fault: shown in the "invalid file format" dialog as message().
class BulkFormatError : public std::runtime_error {
public:
    explicit BulkFormatError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }

private:
    QString message_;
};

// The nine header names, in order.
const QStringList &bulkHeader();

inline const QString kBulkTemplateFileName = QStringLiteral("bulk_lessons_template.csv");
// The template's whole text: the header line and one sample line, each ended by "\n".
QString bulkTemplateText();

// Messages of the general failures the screen raises (shown after "Exception: ").
inline const QString kBulkUnreadableMessage = QStringLiteral("ගොනුව කියවීමට නොහෑකි විය. ගොනු අවසර පරීක්ෂා කර නැවත ඉතා කරන්න.");
inline const QString kBulkNoUserMessage = QStringLiteral("පරිශීලකයා ලොග් වී නැත.");

// Leading and trailing Unicode white space and U+FEFF removed.
QString trimBulkField(QStringView text);

// A name not ending in ".csv" (in any case) throws BulkFormatError.
void checkBulkFileName(const QString &fileName);

// The file's bytes as UTF-8 text, a leading byte-order mark kept; bytes that
// are not UTF-8 throw AppException(kBulkUnreadableMessage).
QString decodeBulkFile(const QByteArray &bytes);

// One row to store: its index in the file (the header is 0) and its first
// nine fields, trimmed.
struct BulkRow {
    int index = 0;
    QStringList fields;
    // The uploaded_lessons document: the nine header names to the fields.
    veyra::ValueMap document() const;
};

struct BulkRows {
    QList<BulkRow> rows;  // in file order
    int rowCount = 0;     // rows after the header
    int skipped = 0;      // fewer than nine fields, or every field empty
};

// Empty text, a header of fewer than nine fields or one that differs from
// bulkHeader() (case-sensitive; further columns allowed) throw BulkFormatError.
BulkRows checkBulkRows(const QString &text);

// id "<nowMs>_<index>", title Sub_Lesson_Topic, description Competency_Level,
// required periods the Periods field as a decimal integer (sign allowed), else 1.
UserLesson lessonFromBulkRow(const BulkRow &row, qint64 nowMs);
qint64 bulkPeriods(const QString &field);

QString noBulkLessonsMessage(int rowCount, int skipped);
// "සාර්ථකව <n> පාඩම්..." with the skipped rows on a second line when there are any.
QString bulkSuccessText(int lessons, int skipped);
// The debug line of a row that could not be stored or built (rowIndex as in BulkRow).
QString bulkRowErrorLine(int rowIndex, const QString &error);

}  // namespace korvane::planning
