#pragma once
// Labels the screens share.

#include <QLabel>

namespace korvane::toolkit {

// A label that never reads its text as rich text: for every text that comes
// from a document or from the teacher.
QLabel *plainLabel(const QString &text, QWidget *parent = nullptr);

// A centred, word-wrapped message in place of a list or a page body (plain text).
QLabel *centredText(const QString &text, QWidget *parent = nullptr);

}  // namespace korvane::toolkit
