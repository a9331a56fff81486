#pragma once
// The application's assets (data/veyra_assets) and the installed fonts that
// stand in for a web font service.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace korvane::assets {

inline constexpr const char *kAboutAppImage = "assets/about_app.png";
inline constexpr const char *kReportFontRegular = "assets/fonts/AbhayaLibre-Regular.ttf";
inline constexpr const char *kReportFontBold = "assets/fonts/AbhayaLibre-Bold.ttf";

// The assets folder: the one the engine was started with, else
// data/veyra_assets beside the program.
QString folder();
void setFolder(const QString &path);

// The full path of an asset name such as "assets/about_app.png".
QString path(const QString &name);
// The asset's bytes, or nothing when it is missing.
std::optional<QByteArray> read(const QString &name);
// The default avatar image ("assets/about_app.png"); a plain disc when the asset is missing.
QImage defaultAvatar();

}  // namespace korvane::assets

namespace korvane::fonts {

// Whether the font family is installed (for widgets).
bool hasFamily(const QString &family);
// The TrueType file of an installed family ("Noto Sans", "Noto Sans Sinhala",
// "Noto Serif Sinhala") in the regular or bold weight; nothing when that
// family is not installed.
std::optional<QString> installedFontFile(const QString &family, bool bold);
// That file's bytes.
std::optional<QByteArray> installedFontBytes(const QString &family, bool bold);

}  // namespace korvane::fonts
