#pragma once
// Labels the screens share.

#include "toolkit/palette.h"
#include "toolkit/theme.h"

#include <QLabel>

namespace korvane::toolkit {

// A label that never reads its text as rich text: for every text that comes
// from a document or from the teacher.
QLabel *plainLabel(const QString &text, QWidget *parent = nullptr);

// A word-wrapped plain label in the text role and colour that never asks for
// more width than it is given: a word longer than a line breaks anywhere.
QLabel *plainTextLabel(const QString &text, TextRole role = TextRole::BodyMedium, const QColor &color = colors::text,
                       bool bold = false);
// The text with break opportunities inside runs too long for any line.
QString breakableText(const QString &text);

// A centred, word-wrapped message in place of a list or a page body (plain text).
QLabel *centredText(const QString &text, QWidget *parent = nullptr);

}  // namespace korvane::toolkit
