/*
 * Prints report HTML to PDF through an installed headless browser, with a builder supplied by the
 * caller as the last resort. toPdf embeds the report font, then convertWithBrowser finds a
 * browser, writes the page into a temporary folder and runs the browser up to twice. The file left
 * behind, not the exit code, decides success. A missing browser, a failed step or an incomplete
 * file leads to the fallback. The font data and the test overrides live in function-local statics
 * shared by the whole process.
 */
#include "reports/pdf_conversion.h"

#include "reports/pdf_html.h"

#include "services/assets.h"
#include "deployment/deployment_settings.h"
#include "services/files.h"
#include "services/process.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <memory>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace korvane::pdf {

namespace {

void log(const QString &line) { qDebug().noquote() << line; }

// Base64 text of the two font files. Bold is set only after regular, so a filled bold implies a
// filled regular.
struct FontCache {
    std::optional<QByteArray> regular;
    std::optional<QByteArray> bold;
};

FontCache &fontCache()
{
    static FontCache cache;
    return cache;
}

std::optional<BrowserSearch> &browserSearch()
{
    static std::optional<BrowserSearch> search;
    return search;
}

// The limit is handed to one browser run at a time, so two tries can take twice as long together.
std::chrono::milliseconds tryLimit() { return browserSearch() ? browserSearch()->limit : std::chrono::seconds(60); }

bool runningAsRoot()
{
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

// Gives the bytes only when they form a complete PDF, so a file that the browser began but did not
// finish counts as no result.
QCoro::Task<std::optional<QByteArray>> readPdf(QString path)
{
    auto bytes = co_await files::readAll(path);
    if (bytes && isCompletePdf(*bytes))
        co_return bytes;
    co_return std::nullopt;
}

// Cut to 500 characters after decoding, so that no UTF-8 sequence is split.
void logErrorOutput(const QByteArray &errorOutput)
{
    const QString text = QString::fromUtf8(errorOutput).trimmed();
    if (!text.isEmpty())
        log(QStringLiteral("PdfGenerator: stderr: ") + text.left(500));
}

}  // namespace

QStringList defaultBrowserPaths()
{
#ifdef Q_OS_WIN
    return {QStringLiteral("C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe"),
            QStringLiteral("C:\\Program Files (x86)\\Google\\Chrome\\Application\\chrome.exe"),
            QStringLiteral("C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe"),
            QStringLiteral("C:\\Program Files\\Microsoft\\Edge\\Application\\msedge.exe")};
#else
    return {QStringLiteral("/usr/bin/chromium"), QStringLiteral("/usr/bin/chromium-browser"),
            QStringLiteral("/usr/bin/google-chrome"), QStringLiteral("/usr/bin/google-chrome-stable"),
            QStringLiteral("/usr/bin/microsoft-edge")};
#endif
}

// An unusable configured path is logged and passed over, and the search goes on with the list, so
// a wrong setting does not stop the conversion by itself. When several browsers are installed, the
// order of the list decides.
std::optional<QString> findBrowser()
{
    const QString configured = deploymentSettings().extraString(QStringLiteral("pdfBrowserPath"));
    if (!configured.isEmpty()) {
        if (QDir::isAbsolutePath(configured) && QFileInfo(configured).isFile()) {
            log(QStringLiteral("PdfGenerator: found browser: ") + configured);
            return configured;
        }
        log(QStringLiteral("PdfGenerator: extra.pdfBrowserPath is not an absolute path of an existing file, "
                           "ignored: ") +
            configured);
    }
    const QStringList paths = browserSearch() ? browserSearch()->paths : defaultBrowserPaths();
    for (const QString &path : paths) {
        if (QFileInfo(path).isFile()) {
            log(QStringLiteral("PdfGenerator: found browser: ") + path);
            return path;
        }
    }
    return std::nullopt;
}

QStringList browserArguments(const QString &profileDir, const QString &pdfPath, const QString &htmlPath)
{
    QStringList args{QStringLiteral("--headless"), QStringLiteral("--disable-gpu")};
    // Chromium refuses to start as root while its sandbox is on.
    if (runningAsRoot())
        args << QStringLiteral("--no-sandbox");
    // The separate profile keeps this run apart from a browser the user has open, which could
    // otherwise take over the request. The two header switches are an older and a newer spelling
    // of one option; both leave out the browser's own date and address lines.
    args << QStringLiteral("--no-first-run") << QStringLiteral("--disable-extensions")
         << QStringLiteral("--user-data-dir=") + profileDir << QStringLiteral("--run-all-compositor-stages-before-draw")
         << QStringLiteral("--virtual-time-budget=20000") << QStringLiteral("--print-to-pdf=") + pdfPath
         << QStringLiteral("--print-to-pdf-no-header")
         << QStringLiteral("--no-pdf-header-footer")
         // A file address: its characters are escaped, so none of them is read as an option or a URL part.
         << QString::fromLatin1(QUrl::fromLocalFile(htmlPath).toEncoded());
    return args;
}

// The end mark is looked for in the last 1024 bytes because a few bytes may follow it. A file cut
// off halfway still starts with %PDF- but fails on the mark.
bool isCompletePdf(const QByteArray &bytes) { return bytes.startsWith("%PDF-") && bytes.right(1024).contains("%%EOF"); }

// Without the regular font nothing is stored, and the next call tries again. Once it is stored,
// later calls return at once, so a bold file that could not be read stays absent until the cache
// is reset.
QCoro::Task<> ensureFontsLoaded()
{
    FontCache &cache = fontCache();
    if (cache.regular)
        co_return;
    const auto regular = co_await files::readAll(assets::path(QString::fromLatin1(assets::kReportFontRegular)));
    if (!regular || regular->isEmpty())
        co_return;
    cache.regular = regular->toBase64();
    const auto bold = co_await files::readAll(assets::path(QString::fromLatin1(assets::kReportFontBold)));
    if (!bold || bold->isEmpty())
        co_return;
    cache.bold = bold->toBase64();
}

// A missing font is no error: the HTML goes back unchanged and is printed with the fonts the
// browser finds.
QCoro::Task<QString> embedFont(QString html)
{
    co_await ensureFontsLoaded();
    const FontCache &cache = fontCache();
    if (!cache.regular)
        co_return html;
    co_return withFontRules(html, *cache.regular, cache.bold);
}

// Returns nothing when there is no browser or no PDF, and throws when the folder, a profile or the
// HTML file cannot be made; toPdf goes on to the fallback in both cases.
QCoro::Task<std::optional<QByteArray>> convertWithBrowser(QString html)
{
    const auto browser = findBrowser();
    if (!browser) {
        log(QStringLiteral("PdfGenerator: no browser found on this system"));
        co_return std::nullopt;
    }
    log(QStringLiteral("PdfGenerator: using browser: ") + *browser);

    // Removed with everything in it when this ends, on every path.
    const auto folder = std::make_unique<files::PrivateTempFolder>(QStringLiteral("zvk_pdf_"));
    if (!folder->isValid())
        throw std::runtime_error("The conversion folder could not be created");
    const QString profile = folder->filePath(QStringLiteral("browser_profile"));
    const QString htmlPath = folder->filePath(QStringLiteral("report.html"));
    const QString pdfPath = folder->filePath(QStringLiteral("report.pdf"));
    if (!QDir().mkdir(profile))
        throw std::runtime_error("The browser profile folder could not be created");
    auto write = files::writeAll(htmlPath, html.toUtf8());
    if (!co_await std::move(write))
        throw std::runtime_error("The report could not be written for the browser");
    log(QStringLiteral("PdfGenerator: wrote HTML (%1 chars) to %2").arg(html.size()).arg(htmlPath));

    log(QStringLiteral("PdfGenerator: running the browser (first try)…"));
    auto firstTry = process::run(*browser, browserArguments(profile, pdfPath, htmlPath), tryLimit());
    const process::Result first = co_await std::move(firstTry);
    log(QStringLiteral("PdfGenerator: first try exit code: %1").arg(first.exitCode));
    logErrorOutput(first.errorOutput);
    // The file alone decides: a non-zero exit code with a complete PDF is a success, and a zero
    // one without it leads to the second try.
    if (auto bytes = co_await readPdf(pdfPath)) {
        log(QStringLiteral("PdfGenerator: PDF created by the first try (%1 bytes)").arg(bytes->size()));
        co_return bytes;
    }

    log(QStringLiteral("PdfGenerator: the first try gave no PDF; trying again with a fresh profile"));
    // The second try shares the HTML but gets its own output name besides the profile, so a
    // partial file from the first run cannot pass for its result.
    const QString profile2 = folder->filePath(QStringLiteral("browser_profile2"));
    const QString pdfPath2 = folder->filePath(QStringLiteral("report2.pdf"));
    if (!QDir().mkdir(profile2))
        throw std::runtime_error("The second browser profile folder could not be created");
    auto secondTry = process::run(*browser, browserArguments(profile2, pdfPath2, htmlPath), tryLimit());
    const process::Result second = co_await std::move(secondTry);
    log(QStringLiteral("PdfGenerator: second try exit code: %1").arg(second.exitCode));
    if (auto bytes = co_await readPdf(pdfPath2)) {
        log(QStringLiteral("PdfGenerator: PDF created by the second try (%1 bytes)").arg(bytes->size()));
        co_return bytes;
    }
    log(QStringLiteral("PdfGenerator: PDF was NOT created by any method"));
    co_return std::nullopt;
}

QCoro::Task<QByteArray> toPdf(QString html, FallbackRoad fallback)
{
    // Takes out every U+FEFF, not just one at the start.
    html.remove(QChar(0xFEFF));
    log(QStringLiteral("PdfGenerator: trying headless browser…"));
    try {
        const QString embedded = co_await embedFont(html);
        const auto bytes = co_await convertWithBrowser(embedded);
        if (bytes && !bytes->isEmpty()) {
            log(QStringLiteral("PdfGenerator: headless browser succeeded"));
            co_return *bytes;
        }
    } catch (const std::exception &e) {
        log(QStringLiteral("PdfGenerator: headless browser failed — ") + QString::fromUtf8(e.what()));
    }
    log(QStringLiteral("PdfGenerator: falling back to the direct PDF builder "
                       "(Sinhala complex-script shaping will be imperfect)"));
    // Runs after the catch block, as co_await is not allowed inside a handler, and outside the
    // try, so that the fallback's own exception goes to the caller. The builder is called only
    // here, so its work is spared when the browser succeeds.
    const QByteArray bytes = co_await fallback();
    if (bytes.isEmpty())
        throw std::runtime_error("The PDF document could not be built");
    co_return bytes;
}

// An empty optional brings back the fixed list and the usual limit.
void setBrowserSearchForTesting(std::optional<BrowserSearch> search) { browserSearch() = std::move(search); }

void resetFontCacheForTesting() { fontCache() = {}; }

}  // namespace korvane::pdf
