/*
 * Splits text into rows of fields in one forward pass, copying whole runs of text into the current
 * field. fieldStarted tells a quote that opens a field from one inside it, and endField() resets
 * it for the next field.
 */
#include "services/csv_reader.h"

namespace korvane::csv {

QList<QStringList> readRows(QStringView text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool fieldStarted = false;  // anything read since the last separator or line end
    const qsizetype n = text.size();
    qsizetype i = 0;

    auto endField = [&] {
        row.append(field);
        field.clear();
        fieldStarted = false;
    };

    while (i < n) {
        const QChar c = text[i];
        if (c == u',') {
            endField();
            ++i;
        } else if (c == u'\n') {
            endField();
            rows.append(row);
            row.clear();
            ++i;
        } else if (c == u'"' && !fieldStarted) {
            // Quoted: runs of text between quotes, "" standing for one quote.
            fieldStarted = true;
            ++i;
            while (i < n) {
                const qsizetype quote = text.indexOf(u'"', i);
                if (quote < 0) {
                    field += text.sliced(i);
                    i = n;
                    break;
                }
                field += text.sliced(i, quote - i);
                i = quote + 1;
                // With "a""b" the first run adds a, the doubled quote adds one quote, and the next
                // run adds b.
                if (i < n && text[i] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    break;
                }
            }
        } else {
            // Plain text up to the next separator or line end.
            fieldStarted = true;
            qsizetype end = i;
            while (end < n && text[end] != u',' && text[end] != u'\n')
                ++end;
            field += text.sliced(i, end - i);
            i = end;
        }
    }
    // A last row without a line feed is added here: "a," leaves a in row and gives a second, empty
    // field, while "a\n" leaves nothing over.
    if (fieldStarted || !row.isEmpty()) {
        endField();
        rows.append(row);
    }
    return rows;
}

}  // namespace korvane::csv
