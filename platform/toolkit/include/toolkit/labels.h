#pragma once
// Labels the screens share.

#include "toolkit/palette.h"
#include "toolkit/theme.h"

#include <QLabel>

namespace korvane::toolkit {

class ElidedLabel;

// A label that never reads its text as rich text: for every text that comes
// from a document or from the teacher.
QLabel *plainLabel(const QString &text, QWidget *parent = nullptr);
// A plain label in the font and colour on no background, word-wrapped unless
// wrap is false.
QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color = colors::text, bool wrap = true);

// A word-wrapped plain label in the text role and colour that never asks for
// more width than it is given: a word longer than a line breaks anywhere.
QLabel *plainTextLabel(const QString &text, TextRole role = TextRole::BodyMedium, const QColor &color = colors::text,
                       bool bold = false);
// A plain label in the text role and colour that wraps onto at most
// `maxLines` lines and cuts the rest with an ellipsis, the whole text in its
// tooltip: for names and titles in rows, cards, headers and tiles.
ElidedLabel *clampedLabel(const QString &text, int maxLines = 2, TextRole role = TextRole::BodyMedium,
                          const QColor &color = colors::text, bool bold = false);
// The text with break opportunities inside runs too long for any line.
QString breakableText(const QString &text);

// A tooltip that shows the text as it is (tooltips read markup otherwise),
// wrapped at the tooltip's width.
QString plainToolTip(const QString &text);

// A centred, word-wrapped message in place of a list or a page body (plain text).
QLabel *centredText(const QString &text, QWidget *parent = nullptr);

}  // namespace korvane::toolkit
