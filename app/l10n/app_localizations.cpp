/*
 * Maps a locale to its localisations object by language code alone; the country code plays no part
 * in the choice. The delegate's load passes on to lookupAppLocalizations, which throws for a
 * language that isSupported refuses, so callers should ask isSupported first. The codes in
 * isSupported, supportedLocales and the lookup must agree when a language is added.
 */
#include "l10n/app_localizations.h"

#include "toolkit/error.h"

namespace korvane {
namespace {

class AppLocalizationsDelegate : public AppLocalizations::Delegate {
public:
    bool isSupported(const Locale &locale) const override
    {
        return locale.languageCode == QLatin1String("en") || locale.languageCode == QLatin1String("si");
    }

    std::shared_ptr<const AppLocalizations> load(const Locale &locale) const override
    {
        return lookupAppLocalizations(locale);
    }

    // The delegate holds no state, so another instance could not give other results.
    bool shouldReload(const Delegate &) const override { return false; }
};

}  // namespace

QString Locale::toString() const
{
    return countryCode.isEmpty() ? languageCode : languageCode + QLatin1Char('_') + countryCode;
}

const AppLocalizations::Delegate &AppLocalizations::delegate()
{
    // Built on first use and kept until the program exits, so callers may hold the reference.
    static const AppLocalizationsDelegate instance;
    return instance;
}

const QList<Locale> &AppLocalizations::supportedLocales()
{
    static const QList<Locale> locales{{QStringLiteral("en"), {}}, {QStringLiteral("si"), {}}};
    return locales;
}

std::shared_ptr<const AppLocalizations> lookupAppLocalizations(const Locale &locale)
{
    if (locale.languageCode == QLatin1String("en"))
        return std::make_shared<AppLocalizationsEn>();
    if (locale.languageCode == QLatin1String("si"))
        return std::make_shared<AppLocalizationsSi>();
    throw toolkit::ToolkitError(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". "
                       "The localisation set-up does not cover this language; please report this problem "
                       "together with the steps that led to it.")
            .arg(locale.toString()));
}

}  // namespace korvane
