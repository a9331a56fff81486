/*
 * Takes a bulk lesson upload from file name and raw bytes to trimmed rows, then to the documents
 * and lessons built from them, and words the messages about the outcome. A fault in the name, the
 * encoding or the header throws and ends the upload, while a short or empty row is only counted as
 * skipped. The column order in bulkHeader() ties the parts together: the template, the header
 * check, the stored document and the lesson builder all depend on it.
 */
#include "planning/bulk_upload_rows.h"

#include "services/csv_reader.h"
#include "main/app_exception.h"

#include <QStringDecoder>

namespace korvane::planning {

namespace {

const QString kInvalidFormat = QStringLiteral("වලංගු නොවන CSV වින්යාසයකි. ");

// QChar::isSpace() is false for U+FEFF, so it is named here. This is what removes the byte-order
// mark that decodeBulkFile leaves in front of "Subject".
bool isTrimmed(QChar c) { return c.isSpace() || c.unicode() == 0xFEFF; }

}  // namespace

const QStringList &bulkHeader()
{
    static const QStringList names = {
        QStringLiteral("Subject"),
        QStringLiteral("Grade"),
        QStringLiteral("Term"),
        QStringLiteral("Competency_No"),
        QStringLiteral("Competency"),
        QStringLiteral("Competency_Level"),
        QStringLiteral("Main_Lesson_Title"),
        QStringLiteral("Sub_Lesson_Topic"),
        QStringLiteral("Periods"),
    };
    return names;
}

QString bulkTemplateText()
{
    return bulkHeader().join(QLatin1Char(',')) +
           QStringLiteral("\nSinhala,1,1,1,Sample Competency,Level 1,Main Lesson,Sub Lesson,1\n");
}

namespace {

// The bounds of the text left after trimming.
std::pair<qsizetype, qsizetype> trimmedBounds(QStringView text)
{
    // For " a " the bounds are {1, 2}. In an all-blank text begin runs up to the size and the
    // second loop never starts, giving {size, size}, the case isBlank tests for.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text[begin]))
        ++begin;
    while (end > begin && isTrimmed(text[end - 1]))
        --end;
    return {begin, end};
}

bool isBlank(QStringView text) { return trimmedBounds(text).first == text.size(); }

// Shares the field's text when there is nothing to trim.
QString trimmed(const QString &field)
{
    const auto [begin, end] = trimmedBounds(field);
    return begin == 0 && end == field.size() ? field : field.sliced(begin, end - begin);
}

}  // namespace

QString trimBulkField(QStringView text)
{
    const auto [begin, end] = trimmedBounds(text);
    return text.sliced(begin, end - begin).toString();
}

void checkBulkFileName(const QString &fileName)
{
    if (!fileName.toLower().endsWith(QLatin1String(".csv")))
        throw BulkFormatError(QStringLiteral("වලංගු නොවන ගොනු වින්යාසයකි. කරුණාකර CSV (.csv) ගොනුවක් ඉවත කරන්න."));
}

QString decodeBulkFile(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error; a stateful decoder
    // would hold it back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // decode() converts only on assignment to a QString, so hasError() has to be asked after this
    // line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw AppException(kBulkUnreadableMessage);
    return text;
}

veyra::ValueMap BulkRow::document() const
{
    veyra::ValueMap map;
    // value(i) is an empty string past the end of the fields, so the map gets all nine names even
    // for a row filled in short.
    for (qsizetype i = 0; i < bulkHeader().size(); ++i)
        map.insert(bulkHeader()[i], fields.value(i));
    return map;
}

BulkRows checkBulkRows(const QString &text)
{
    const QString emptyMessage = QStringLiteral("CSV ගොනුව හිස්ය. කරුණාකර පාඩම් දත්ත එකතු කරන්න.");
    if (isBlank(text))
        throw BulkFormatError(emptyMessage);
    const QList<QStringList> rows = csv::readRows(text);
    if (rows.isEmpty())
        throw BulkFormatError(emptyMessage);

    const QStringList &names = bulkHeader();
    const QStringList &header = rows.first();
    if (header.size() < names.size())
        throw BulkFormatError(kInvalidFormat + QStringLiteral("පේළි ") + QString::number(names.size()) +
                              QStringLiteral("ක් අපේක්ෂා කළත් පේළි ") + QString::number(header.size()) +
                              QStringLiteral("ක් සාපුණි.\n\nඅවශ්ය පේළි:\n") + names.join(QStringLiteral(", ")));
    // Compared position by position after trimming: " Grade " passes, "grade" does not. The
    // message counts columns from 1.
    for (qsizetype c = 0; c < names.size(); ++c) {
        const QString found = trimmed(header[c]);
        if (found != names[c])
            throw BulkFormatError(kInvalidFormat + QStringLiteral("පේළිය ") + QString::number(c + 1) +
                                  QStringLiteral(" \"") + names[c] + QStringLiteral("\" විය යුතුය, \"") + QChar(0x200D) +
                                  found + QStringLiteral("\" සාපුණි."));
    }

    BulkRows out;
    // Skipped rows count too: with a header and 5 rows, 2 of them short, this is 5 while rows ends
    // with 3.
    out.rowCount = int(rows.size() - 1);
    out.rows.reserve(out.rowCount);
    for (qsizetype k = 1; k < rows.size(); ++k) {
        const QStringList &row = rows[k];
        bool allEmpty = true;
        for (const QString &field : row) {
            if (!isBlank(field)) {
                allEmpty = false;
                break;
            }
        }
        if (row.size() < names.size() || allEmpty) {
            ++out.skipped;
            continue;
        }
        BulkRow accepted;
        // The position in the file's rows, not in out.rows, so skipping row 2 gives the indexes 1,
        // 3.
        accepted.index = int(k);
        accepted.fields.reserve(names.size());
        for (qsizetype i = 0; i < names.size(); ++i)
            accepted.fields.append(trimmed(row[i]));
        out.rows.append(std::move(accepted));
    }
    return out;
}

qint64 bulkPeriods(const QString &field)
{
    // "3" gives 3 and "-2" gives -2; "2.5", an empty field or a number beyond 64 bits gives 1.
    bool ok = false;
    const qint64 n = field.toLongLong(&ok, 10);
    // toLongLong also takes surrounding blanks; the field is trimmed already.
    return ok && !field.isEmpty() && !field.front().isSpace() && !field.back().isSpace() ? n : 1;
}

UserLesson lessonFromBulkRow(const BulkRow &row, qint64 nowMs)
{
    UserLesson lesson;
    // The index keeps ids apart within an upload that uses one nowMs: row 3 at 5000 becomes
    // "5000_3".
    lesson.id = QString::number(nowMs) + QLatin1Char('_') + QString::number(row.index);
    // Positions count from 0 in bulkHeader(); a new order there means changing 7, 5 and 8 here.
    lesson.title = row.fields.value(7);
    lesson.description = row.fields.value(5);
    lesson.requiredPeriods = bulkPeriods(row.fields.value(8));
    return lesson;
}

QString noBulkLessonsMessage(int rowCount, int skipped)
{
    return QStringLiteral("CSV ගොනුවේ වලංගු පාඩම් හමු නොවීය. සියලු අවශ්ය පේළි පුරවන ලද ඇති බවත් සතයාපන්න. "
                          "කැරලි පේළි: ") +
           QString::number(rowCount) + QStringLiteral(", මඟ හරින ලද පේළි: ") + QString::number(skipped);
}

QString bulkSuccessText(int lessons, int skipped)
{
    QString text = QStringLiteral("සාර්ථකව ") + QString::number(lessons) + QStringLiteral(" පාඩම") +
                   (lessons == 1 ? QString() : QStringLiteral("්")) + QStringLiteral(" විග්රහ කර සුරකින ලදී");
    if (skipped > 0)
        text += QStringLiteral("\n(පේළි ") + QString::number(skipped) + QStringLiteral("ක් මඟ හරින ලදී)");
    return text;
}

QString bulkRowErrorLine(int rowIndex, const QString &error)
{
    // Index 1, the first row after the header, is reported as row 2.
    return QStringLiteral("Error parsing/saving row ") + QString::number(rowIndex + 1) + QStringLiteral(": ") + error;
}

}  // namespace korvane::planning
