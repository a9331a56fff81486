/*
 * A table of texts, each with the rows that readRows must return, which pins down how the reader
 * treats line ends, quotes and empty fields.
 */
#include "services/csv_reader.h"

#include <gtest/gtest.h>

using korvane::csv::readRows;

namespace {

using Rows = QList<QStringList>;

TEST(CsvReaderTest, RowsAndFields)
{
    struct Case {
        const char *name;
        QString text;
        Rows rows;
    };
    // Only \n ends a row, so a\r\n keeps the \r in its field. A quote opens quoting only at the
    // very start of a field: ab"c keeps its quote, and so does a field that begins with a blank.
    // Text after a closing quote is appended, so "ab"cd gives abcd. Empty text has no rows, but a
    // single \n is one row with one empty field.
    const std::vector<Case> cases = {
        {"empty text", QString(), {}},
        {"one field", QStringLiteral("a"), {{"a"}}},
        {"final line end makes no row", QStringLiteral("a,b\n"), {{"a", "b"}}},
        {"no final line end", QStringLiteral("a,b\nc,d"), {{"a", "b"}, {"c", "d"}}},
        {"CR stays in the last field", QStringLiteral("a,b\r\nc\r\n"), {{"a", "b\r"}, {"c\r"}}},
        {"blank line inside", QStringLiteral("a\n\nb\n"), {{"a"}, {""}, {"b"}}},
        {"blank line alone", QStringLiteral("\n"), {{""}}},
        {"empty fields", QStringLiteral(",,\n"), {{"", "", ""}}},
        {"quoted separators", QStringLiteral("\"x,y\",z"), {{"x,y", "z"}}},
        {"doubled quotes", QStringLiteral("\"he said \"\"hi\"\"\",b"), {{"he said \"hi\"", "b"}}},
        {"line break in quotes", QStringLiteral("\"line 1\nline 2\",b\nc"), {{"line 1\nline 2", "b"}, {"c"}}},
        {"quoted empty", QStringLiteral("\"\",\"\""), {{"", ""}}},
        {"quoted last field before CRLF", QStringLiteral("\"a\"\r\n"), {{"a\r"}}},
        {"quote inside plain text", QStringLiteral("ab\"c,d"), {{"ab\"c", "d"}}},
        {"text after closing quote", QStringLiteral("\"ab\"cd,e"), {{"abcd", "e"}}},
        {"unclosed quote runs to the end", QStringLiteral("\"open,x\ny"), {{"open,x\ny"}}},
        {"blank before a quote", QStringLiteral(" \"a\",b"), {{" \"a\"", "b"}}},
        {"Sinhala and emoji",
         QStringLiteral("ශ්‍රී ලංකා,\"😀, ok\"\n"),
         {{"ශ්‍රී ලංකා", "😀, ok"}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readRows(c.text), c.rows) << c.name;
}

}  // namespace
