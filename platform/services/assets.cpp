/*
 * Resolves asset names against one process-wide folder, reads asset bytes, supplies the default
 * avatar and looks up installed fonts. Asset lookups go through path() and folder() on each call,
 * so setFolder() affects the calls after it, not results already returned. The font half asks
 * fontconfig when its header was present at build time; otherwise the file and byte lookups answer
 * nothing.
 */
#include "services/assets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>

#if __has_include(<fontconfig/fontconfig.h>)
#include <fontconfig/fontconfig.h>
#define KORVANE_HAVE_FONTCONFIG 1
#endif

namespace korvane::assets {

namespace {
QString &folderSlot()
{
    static QString f;
    return f;
}
}  // namespace

QString folder()
{
    // An empty slot stands for the default, so setFolder() with an empty string goes back to it.
    // The default is worked out per call and needs the application object to exist.
    if (!folderSlot().isEmpty())
        return folderSlot();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/veyra_assets"));
}

void setFolder(const QString &path) { folderSlot() = path; }

QString path(const QString &name) { return QDir(folder()).filePath(name); }

std::optional<QByteArray> read(const QString &name)
{
    QFile f(path(name));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

QImage defaultAvatar()
{
    QImage image(path(QString::fromLatin1(kAboutAppImage)));
    if (!image.isNull())
        return image;
    image = QImage(128, 128, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so this fill must come before the disc is drawn; the
    // corners outside it stay clear.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3F, 0x51, 0xB5));
    p.drawEllipse(image.rect());
    return image;
}

}  // namespace korvane::assets

namespace korvane::fonts {

bool hasFamily(const QString &family) { return QFontDatabase::families().contains(family); }

std::optional<QString> installedFontFile(const QString &family, bool bold)
{
#ifdef KORVANE_HAVE_FONTCONFIG
    if (!FcInit())
        return std::nullopt;
    const QByteArray name = family.toUtf8();
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8 *>("TrueType"));
    // FcFontMatch needs both substitutions first: the configuration's rules, then defaults for the
    // properties left unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::optional<QString> out;
    if (match) {
        FcChar8 *matchedFamily = nullptr;
        FcChar8 *file = nullptr;
        // On fontconfig's scale regular is 80, semibold 180 and bold 200, so a regular request
        // accepts medium (100) but not semibold, and a bold one needs 200 or more.
        int weight = 0;
        // Fontconfig always answers with some font: keep it only when it is
        // the family and weight asked for.
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
            QString::fromUtf8(reinterpret_cast<const char *>(matchedFamily)) == family &&
            FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
            (bold ? weight >= FC_WEIGHT_BOLD : weight < FC_WEIGHT_SEMIBOLD) &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            out = QString::fromUtf8(reinterpret_cast<const char *>(file));
        // The matched strings belong to this pattern, so the file name is copied into out before
        // the pattern is destroyed.
        FcPatternDestroy(match);
    }
    return out;
#else
    Q_UNUSED(family);
    Q_UNUSED(bold);
    return std::nullopt;
#endif
}

std::optional<QByteArray> installedFontBytes(const QString &family, bool bold)
{
    const auto file = installedFontFile(family, bold);
    if (!file)
        return std::nullopt;
    QFile f(*file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

}  // namespace korvane::fonts
