#pragma once
// The HTML road's texts: escaping, the common head with its style classes,
// the small builders, and the report font's rules.

#include <QByteArray>
#include <QString>

#include <optional>

namespace korvane::pdf {

// The family list the report font heads.
inline const QString kFamilies =
    QStringLiteral("'ZvkSinhala', 'Noto Sans Sinhala', 'Nirmala UI', 'Iskoola Pota', 'Abhaya Libre', sans-serif");
// Neither scripts nor loads from outside: inline styles and data fonts only.
inline const QString kContentSecurity =
    QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                   "style-src 'unsafe-inline'; font-src data:\">");

// The text without U+FEFF.
QString clean(const QString &text);
// clean, then &, <, > and the double quote as entities (& first).
QString esc(const QString &text);
// esc, then each line feed as <br>.
QString nl2br(const QString &text);

// <div class="sr"><b>label</b> value</div>
QString sr(const QString &label, const QString &value);
// <div class="sh">title</div>
QString sh(const QString &title);
// <div class="blk"><b>label</b><span>value with breaks</span></div>
QString blk(const QString &label, const QString &value);

// Document type, head with the title, the page rule and the style classes,
// and the opening of the body.
QString htmlHead(const QString &title, bool landscape = false);

// The font rules' own style element put before the first "<style>"; the bold
// rule takes the regular font when there is no bold one. No "<style>": unchanged.
QString withFontRules(const QString &html, const QByteArray &regularBase64,
                      const std::optional<QByteArray> &boldBase64);

}  // namespace korvane::pdf
