#pragma once
// The direct road of the reports: the process-wide font set, text cleaning,
// the small builders the report layouts share, and building a document.

#include "reports/pdf_document.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>

namespace korvane::pdf {

// A TrueType font registered with the font database (or Qt's Helvetica
// substitute), by family; `origin` says where it came from.
struct PdfFont {
    QString family;
    bool bold = false;
    QString origin;
    bool operator==(const PdfFont &) const = default;
};

struct FontSet {
    PdfFont base;
    PdfFont bold;
    QList<PdfFont> fallbacks;
    bool operator==(const FontSet &) const = default;
};

// Origins.
inline const QString kInstalledOrigin = QStringLiteral("installed");
inline const QString kAssetOrigin = QStringLiteral("asset");
inline const QString kBuiltInOrigin = QStringLiteral("built-in");

// The font set, built once per process: base and bold Noto Sans (installed),
// else the two report font assets, else Helvetica; Sinhala fallbacks from the
// assets, else the installed Noto Sans Sinhala.
QCoro::Task<FontSet> loadFonts();
Theme themeOf(const FontSet &fonts);
// Tests: forget the font set.
void resetFontSetForTesting();

// Text for the direct road. U+FEFF goes; the joiners U+200D and U+200C stay,
// as Qt's writer shapes the conjuncts they form.
QString cleanPdf(const QString &text);

// Bold label, 8 of room, the value in the default style; 4 below.
Row summaryRow(const QString &label, const QString &value);
// Bold label (10) over the value (10); 8 below.
Stack block(const QString &label, const QString &value);
// A light grey full-width band, 10 above and 5 below, with the title in bold 11.
Band sectionHeader(const QString &title);
// A grey hairline in the middle of the given height.
Stack divider(double height = 16);
// A table cell of the given width, the text at 9, vertically centred.
Cell cell(const QString &text, double width, Align align = Align::Left);
// A header cell of the given width, the text in bold 10, vertically centred.
Cell headerCell(const QString &text, double width, Align align = Align::Center);

inline const QColor kGreyText{0x75, 0x75, 0x75};
inline const QColor kLightGrey{0xE0, 0xE0, 0xE0};
inline const QColor kLighterGrey{0xF2, 0xF2, 0xF2};

// One flowing document with the font set, built and saved.
QCoro::Task<QByteArray> buildDocument(PageFormat format, std::function<void(Document &)> content);

}  // namespace korvane::pdf
