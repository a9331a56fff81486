/*
 * Picks the fonts for PDF reports and supplies the small layout pieces and the coroutine that
 * turns them into PDF bytes. buildDocument waits for loadFonts, reduces the result to family names
 * with themeOf, lets the caller's callback fill the document, then saves it. The chosen fonts are
 * kept in a function-local static and the registered files in another; neither is locked, so calls
 * belong on one thread. The layout helpers pass their strings through cleanPdf and return plain
 * values for the callback to add.
 */
#include "reports/pdf_fallback.h"

#include "services/assets.h"
#include "services/background.h"
#include "services/files.h"

#include <QFontDatabase>
#include <QHash>

#include <optional>

namespace korvane::pdf {

namespace {

std::optional<FontSet> &fontSet()
{
    static std::optional<FontSet> set;
    return set;
}

// Registered fonts by file, so a second filling of the set registers nothing twice.
QHash<QString, QString> &registered()
{
    static QHash<QString, QString> families;
    return families;
}

std::optional<PdfFont> registerFont(const QString &key, const std::optional<QByteArray> &bytes, bool bold,
                                    const QString &origin)
{
    // Looked up before the bytes are checked, because assetFont passes none for a known file. It
    // also catches a file that another call registered while this one was still reading.
    if (const auto it = registered().constFind(key); it != registered().constEnd())
        return PdfFont{*it, bold, origin};
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    const int id = QFontDatabase::addApplicationFontFromData(*bytes);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (id < 0 || families.isEmpty())
        return std::nullopt;
    registered().insert(key, families.first());
    return PdfFont{families.first(), bold, origin};
}

// An installed family (the stand-in for the web font service): being
// installed, it is used by its name.
QCoro::Task<std::optional<PdfFont>> installedFont(QString family, bool bold)
{
    auto find = onWorker([family, bold] { return fonts::installedFontFile(family, bold); });
    const std::optional<QString> file = co_await std::move(find);
    if (!file)
        co_return std::nullopt;
    co_return PdfFont{family, bold, kInstalledOrigin};
}

QCoro::Task<std::optional<PdfFont>> assetFont(QString name, bool bold)
{
    // The path is the key for both the check here and the insert in registerFont, so they must use
    // the same string.
    const QString path = assets::path(name);
    std::optional<QByteArray> bytes;
    if (!registered().contains(path))
        bytes = co_await files::readAll(path);
    co_return registerFont(path, bytes, bold, kAssetOrigin);
}

}  // namespace

QCoro::Task<FontSet> loadFonts()
{
    if (fontSet()) {
        // A copy: g++ 12 moves from the expression of a co_return.
        FontSet set = *fontSet();
        co_return set;
    }
    const QString regularAsset = QString::fromLatin1(assets::kReportFontRegular);
    const QString boldAsset = QString::fromLatin1(assets::kReportFontBold);

    std::optional<PdfFont> base = co_await installedFont(QStringLiteral("Noto Sans"), false);
    std::optional<PdfFont> bold;
    if (base)
        bold = co_await installedFont(QStringLiteral("Noto Sans"), true);
    // Regular and bold are replaced as a pair: an installed regular without its bold is dropped,
    // so both weights come from one source.
    if (!base || !bold) {
        base = co_await assetFont(regularAsset, false);
        bold.reset();
        if (base)
            bold = co_await assetFont(boldAsset, true);
    }
    if (!base || !bold) {
        base = PdfFont{QStringLiteral("Helvetica"), false, kBuiltInOrigin};
        bold = PdfFont{QStringLiteral("Helvetica"), true, kBuiltInOrigin};
    }

    std::optional<PdfFont> sinhala = co_await assetFont(regularAsset, false);
    std::optional<PdfFont> sinhalaBold;
    if (sinhala)
        sinhalaBold = co_await assetFont(boldAsset, true);
    // If the bundled regular loads but its bold does not, an installed regular takes its place;
    // with none installed, the bundled regular stays as the sole fallback.
    if (!sinhala || !sinhalaBold) {
        if (auto r = co_await installedFont(QStringLiteral("Noto Sans Sinhala"), false)) {
            sinhala = r;
            if (auto b = co_await installedFont(QStringLiteral("Noto Sans Sinhala"), true))
                sinhalaBold = b;
        }
    }

    FontSet set{*base, *bold, {}};
    if (sinhala)
        set.fallbacks.append(*sinhala);
    if (sinhalaBold)
        set.fallbacks.append(*sinhalaBold);
    // Stored once complete, so a call arriving during the awaits above never sees a partial set. A
    // built-in result is kept too, and later calls do not search again.
    fontSet() = set;
    co_return set;
}

Theme themeOf(const FontSet &fonts)
{
    Theme theme{fonts.base.family, fonts.bold.family, {}};
    // Regular and bold files often share one family name, which is then listed once, in order of
    // first appearance.
    for (const PdfFont &f : fonts.fallbacks)
        if (!theme.fallbackFamilies.contains(f.family))
            theme.fallbackFamilies.append(f.family);
    return theme;
}

// Registered files stay known, so the next loadFonts repeats the search but reuses their families.
void resetFontSetForTesting() { fontSet().reset(); }

// Drops U+FEFF wherever it occurs, not just at the start.
QString cleanPdf(const QString &text)
{
    QString out = text;
    out.remove(QChar(0xFEFF));
    return out;
}

// The label takes its natural width, then 8 points of space, and the value gets the rest: a
// 60-point label in a 500-point row leaves 432.
Row summaryRow(const QString &label, const QString &value)
{
    Row row;
    row.cells = {Cell{{text(cleanPdf(label), {10, true})}, Width::intrinsic()}, Cell{{}, Width::fixed(8)},
                 Cell{{text(cleanPdf(value), {10, false})}, Width::flex()}};
    row.below = 4;
    return row;
}

Stack block(const QString &label, const QString &value)
{
    return {text(cleanPdf(label), {10, true}), text(cleanPdf(value), {10, false}), gap(8)};
}

Band sectionHeader(const QString &title)
{
    Band band;
    band.content = {text(cleanPdf(title), {11, true})};
    band.background = kLightGrey;
    band.padding = 5;
    band.above = 10;
    band.below = 5;
    return band;
}

Stack divider(double height)
{
    // Height 10 gives 4.75 above and below the 0.5 line. Below 0.5 the gaps are zero and the line
    // keeps its thickness.
    const double room = std::max(height - 0.5, 0.0) / 2;
    return {gap(room), rule(0, 0.5, QColor(0xBD, 0xBD, 0xBD)), gap(room)};
}

Cell cell(const QString &value, double width, Align align)
{
    return Cell{{text(cleanPdf(value), {9, false}, align)}, Width::fixed(width), VAlign::Center};
}

// Right alignment falls back to left here, unlike in cell; center is kept.
Cell headerCell(const QString &value, double width, Align align)
{
    return Cell{{text(cleanPdf(value), {10, true}, align == Align::Center ? Align::Center : Align::Left)},
                Width::fixed(width),
                VAlign::Center};
}

// The callback runs after the font wait, so anything it captures by reference must still be alive
// then.
QCoro::Task<QByteArray> buildDocument(PageFormat format, std::function<void(Document &)> content)
{
    const FontSet fonts = co_await loadFonts();
    // On this thread: Qt's font engines for application fonts are not safe
    // to share with a worker thread.
    Document document(format, themeOf(fonts));
    content(document);
    co_return document.save();
}

}  // namespace korvane::pdf
