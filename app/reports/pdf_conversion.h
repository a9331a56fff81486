#pragma once
// HTML to PDF: a Chromium-family browser run headless on the report in a
// private temporary folder, two tries, and the direct road when neither
// gives a PDF.

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace korvane::pdf {

using FallbackRoad = std::function<QCoro::Task<QByteArray>()>;

// The browser's PDF of the HTML, else the fallback's bytes. Errors come only
// from the fallback; empty bytes from it are an error too.
QCoro::Task<QByteArray> toPdf(QString html, FallbackRoad fallback);

// The PDF printed by the browser, or nothing (no browser, or no try gave a
// PDF). The conversion folder is gone when this completes or throws.
QCoro::Task<std::optional<QByteArray>> convertWithBrowser(QString html);

// The deployment setting extra.pdfBrowserPath when it names an existing file
// by an absolute path, then the first existing path of the fixed list.
std::optional<QString> findBrowser();
QStringList defaultBrowserPaths();

// The HTML with the report font's rules, after the font cache is filled.
QCoro::Task<QString> embedFont(QString html);
// Reads the report font assets into the cache once (the regular one decides).
QCoro::Task<> ensureFontsLoaded();

// The browser's arguments for one try, as handed to it (no shell).
QStringList browserArguments(const QString &profileDir, const QString &pdfPath, const QString &htmlPath);
// Whether the bytes are a whole PDF file: its header and, near the end, its trailer mark.
bool isCompletePdf(const QByteArray &bytes);

// Tests: a browser list in place of the fixed one and a shorter limit per try.
struct BrowserSearch {
    QStringList paths;
    std::chrono::milliseconds limit{60000};
};
void setBrowserSearchForTesting(std::optional<BrowserSearch> search);
// Tests: forget the font cache of the HTML road.
void resetFontCacheForTesting();

}  // namespace korvane::pdf
