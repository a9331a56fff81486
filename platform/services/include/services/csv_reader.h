#pragma once
// A reader of comma-separated text.
//
// - Fields are separated by "," and may be enclosed in double quotes; a quoted
//   field may hold commas and line breaks, and "" inside it stands for one ".
// - Rows end at a line feed. A carriage return before it is not special: it
//   stays at the end of the row's last field (trim it away).
// - Bad quoting is read, not refused: a quote inside an unquoted field is an
//   ordinary character, text after a closing quote joins the field, and an
//   unclosed quote runs to the end of the text.
// - A line feed at the end of the text makes no extra row; an empty line is a
//   row with one empty field; empty text has no rows.
// - Fields stay text. Every field is a part of the input (less the quoting), so
//   valid UTF-16 in gives valid UTF-16 out.

#include <QList>
#include <QStringList>
#include <QStringView>

namespace korvane::csv {

QList<QStringList> readRows(QStringView text);

}  // namespace korvane::csv
