/*
 * Turns report texts into HTML fragments and a page head, and can add embedded font rules to the
 * finished page. The builders take raw text and escape it themselves, so text escaped beforehand
 * would show its entities on paper. A page starts with htmlHead, which leaves the body open for
 * the fragments and closing tags that follow. withFontRules looks for the style tag that htmlHead
 * writes, so the two must agree on its exact spelling.
 */
#include "reports/pdf_html.h"

namespace korvane::pdf {

QString clean(const QString &text)
{
    QString out = text;
    out.remove(QChar(0xFEFF));
    return out;
}

// Replacing & first keeps the later entities whole: < becomes &lt;, which would turn into &amp;lt;
// if & came last. The single quote is left as it is, so in an attribute the result belongs between
// double quotes.
QString esc(const QString &text)
{
    QString out = clean(text);
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    out.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return out;
}

// The breaks go in after escaping; the other way round, esc would turn them into visible text.
QString nl2br(const QString &text) { return esc(text).replace(QLatin1Char('\n'), QStringLiteral("<br>")); }

QString sr(const QString &label, const QString &value)
{
    // A line feed in the value stays a plain character here, which a browser shows as a space; blk
    // keeps the lines.
    return QStringLiteral("<div class=\"sr\"><b>") + esc(label) + QStringLiteral("</b> ") + esc(value) +
           QStringLiteral("</div>\n");
}

QString sh(const QString &title)
{
    return QStringLiteral("<div class=\"sh\">") + esc(title) + QStringLiteral("</div>\n");
}

QString blk(const QString &label, const QString &value)
{
    return QStringLiteral("<div class=\"blk\"><b>") + esc(label) + QStringLiteral("</b><span>") + nl2br(value) +
           QStringLiteral("</span></div>\n");
}

QString htmlHead(const QString &title, bool landscape)
{
    const QString size = landscape ? QStringLiteral("A4 landscape") : QStringLiteral("A4");
    // The title is escaped, so a title holding "<style>" cannot become the first match that
    // withFontRules finds.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"si\">\n<head>\n<meta charset=\"UTF-8\">\n") +
           kContentSecurity + QStringLiteral("\n<title>") + esc(title) +
           QStringLiteral("</title>\n<style>\n@page { size: ") + size +
           QStringLiteral("; margin: 15mm 18mm 15mm 22mm; }\n"
                          "body { font-family: ") +
           kFamilies +
           QStringLiteral("; font-size: 10pt; line-height: 1.55; margin: 0; color: #000;"
                          " font-feature-settings: \"liga\" 1, \"clig\" 1, \"calt\" 1, \"kern\" 1;"
                          " -webkit-print-color-adjust: exact; print-color-adjust: exact; }\n"
                          "h1 { font-size: 18pt; font-weight: bold; margin: 0 0 8px; }\n"
                          "h2 { font-size: 14pt; font-weight: bold; margin: 14px 0 6px; }\n"
                          "table { width: 100%; border-collapse: collapse; }\n"
                          "th, td { border: 1px solid #999; font-size: 9pt; vertical-align: top; padding: 4px 6px; }\n"
                          "th { font-weight: bold; background: #e0e0e0; }\n"
                          "hr { border: 0; border-top: 1px solid #999; margin: 10px 0; }\n"
                          ".sr { margin: 2px 0; }\n"
                          ".sr b { margin-right: 4px; }\n"
                          ".sh { background: #e0e0e0; font-weight: bold; font-size: 11pt; padding: 4px 8px;"
                          " margin: 12px 0 6px; }\n"
                          ".blk { margin: 6px 0; font-size: 10pt; }\n"
                          ".blk b { display: block; font-size: 10pt; }\n"
                          ".blk > b + br { display: none; }\n"
                          ".blk span { font-size: 10pt; }\n"
                          ".fr { display: flex; justify-content: space-between; align-items: flex-start; }\n"
                          ".sig { display: flex; justify-content: space-around; margin-top: 50px; }\n"
                          ".sig-line { width: 150px; border-top: 1px solid #000; margin: 0 auto 4px; }\n"
                          ".tc { text-align: center; }\n"
                          ".tr { text-align: right; }\n"
                          ".brk td { background: #f0f0f0; }\n"
                          ".sm { font-size: 8pt; color: #666; }\n"
                          "</style>\n</head>\n<body>\n");
}

QString withFontRules(const QString &html, const QByteArray &regularBase64, const std::optional<QByteArray> &boldBase64)
{
    const qsizetype at = html.indexOf(QStringLiteral("<style>"));
    if (at < 0)
        return html;
    auto face = [](const char *weight, const QByteArray &b64) {
        return QStringLiteral("@font-face { font-family: 'ZvkSinhala'; font-weight: ") + QLatin1String(weight) +
               QStringLiteral("; font-style: normal; font-display: block;"
                              " src: url(data:font/truetype;base64,") +
               QString::fromLatin1(b64) + QStringLiteral(") format('truetype'); }\n");
    };
    // The page's own style element follows this one, so !important is what lets this font family
    // hold against later rules. Without a bold font the regular bytes are embedded twice, once
    // under each weight.
    const QString rules =
        QStringLiteral("<style>\n") + face("normal", regularBase64) + face("bold", boldBase64.value_or(regularBase64)) +
        QStringLiteral("body, table, th, td, div, span, b, h1, h2, h3, p { font-family: ") + kFamilies +
        QStringLiteral(" !important; text-rendering: optimizeLegibility;"
                       " font-feature-settings: \"liga\" 1, \"clig\" 1, \"calt\" 1, \"kern\" 1; }\n"
                       "</style>\n");
    QString out = html;
    // 7 is the length of "<style>", which is put back after the rules. With at = 120, characters
    // 120 to 126 are replaced.
    out.replace(at, 7, rules + QStringLiteral("<style>"));
    return out;
}

}  // namespace korvane::pdf
